/*
 * Finds the folder or archive that holds the resources by building an ordered list of candidates
 * and taking the first that qualifies. missingResources() is a separate check that asks the
 * engine's file lookup.
 */
#include "desktop/ResourceLocator.h"

#include "engine/file/FileUtils.h"
#include "engine/file/ResourceArchive.h"

#include <filesystem>

namespace fs = std::filesystem;

std::vector<std::string> resourceCandidates(const std::string& given, const std::string& programDir)
{
    // A given path is the sole candidate, so a wrong one is reported rather than replaced by a
    // default.
    if (!given.empty()) return {given};
    std::vector<std::string> out;
    if (!programDir.empty()) {
        fs::path bin(programDir);
        // For a program in /usr/bin these are /usr/bin/res, /usr/res and /usr/share/hookly/res.
        out.push_back((bin / "res").string());
        out.push_back((bin.parent_path() / "res").string());
        out.push_back((bin.parent_path() / "share" / "hookly" / "res").string());
    }
#ifdef HOOKLY_INSTALL_RES_DIR
    out.push_back(HOOKLY_INSTALL_RES_DIR);
#endif
    return out;
}

std::vector<std::string> missingResources(const std::vector<std::string>& names)
{
    std::vector<std::string> missing;
    for (const std::string& name : names)
        if (!eng::FileUtils::getInstance()->isFileExist(name)) missing.push_back(name);
    return missing;
}

std::string programDirectory()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // On failure the empty result makes resourceCandidates() leave out the places beside the
    // program.
    return ec ? std::string() : exe.parent_path().string();
}

std::string findResourceDir(const std::string& given, std::vector<std::string>* tried)
{
    std::vector<std::string> all = resourceCandidates(given, programDirectory());
    // Filled before the search, so the caller has the list when nothing is found.
    if (tried) *tried = all;
    std::error_code ec;
    // A folder, or a zip archive with a folder in it ("hookly-res.zip/assets/res").
    for (const std::string& dir : all)
        if (fs::is_directory(dir, ec) || eng::ResourceArchive::looksLikeArchive(dir)) return dir;
    return {};
}
