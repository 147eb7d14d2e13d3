/*
 * Turns resource names into full paths and reads their bytes, from disk or from one mounted
 * archive. setResourceLocation chooses between the two by setting archive_ and archiveMount_
 * together; the readers resolve a name with fullPathForFilename and then ask archiveEntry whether
 * the result lies under the mount. Changes to the search paths or the root raise
 * searchGeneration_, so outside caches of resolved names can notice. The writable and cache
 * directories are kept apart from this lookup.
 */
#include "engine/file/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/file/ResourceArchive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace eng {
namespace fs = std::filesystem;

FileUtils* FileUtils::getInstance()
{
    static FileUtils f;
    return &f;
}

FileUtils::~FileUtils() = default;

// An empty string stays empty: adding a slash would turn "no directory" into the filesystem root.
static std::string withSlash(std::string d)
{
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

// With the root "/data/game/", "res" becomes "/data/game/res/"; an absolute directory is kept as
// it is.
std::string FileUtils::resolve(const std::string& dir) const
{
    if (dir.empty() || dir[0] == '/' || root_.empty()) return withSlash(dir);
    return withSlash(root_ + dir);
}

void FileUtils::addSearchPath(const std::string& dir, bool front)
{
    std::string d = resolve(dir);
    // A directory already listed keeps its place, even with `front` set, and the generation stays
    // the same because no lookup changes.
    for (auto& s : searchPaths_)
        if (s == d) return;
    ++searchGeneration_;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), d);
    else
        searchPaths_.push_back(d);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs)
{
    searchPaths_.clear();
    // Raised here as well as in addSearchPath, so that setting an empty list also counts as a
    // change.
    ++searchGeneration_;
    for (auto& d : dirs)
        addSearchPath(d);
}

void FileUtils::setDefaultResourceRootPath(const std::string& dir)
{
    root_ = withSlash(dir);
    // Search paths already in the list were resolved against the earlier root and are not
    // recomputed.
    ++searchGeneration_;
}

bool FileUtils::setResourceLocation(const std::string& location)
{
    std::error_code ec;
    if (location.empty()) return false;
    std::string abs = fs::absolute(location, ec).lexically_normal().string();
    if (ec) return false;
    while (abs.size() > 1 && abs.back() == '/')
        abs.pop_back();
    if (fs::is_directory(abs, ec)) {
        archive_.reset();
        archiveMount_.clear();
    } else {
        // Opened into a local first: on failure the previous archive, root and search paths all
        // stay in force.
        std::unique_ptr<ResourceArchive> a = ResourceArchive::open(abs);
        if (!a) return false;
        logAt(LogLevel::Info, "resources: %zu files in the archive at '%s'", a->entryCount(), abs.c_str());
        archive_ = std::move(a);
        archiveMount_ = withSlash(abs);
    }
    setDefaultResourceRootPath(abs);
    addSearchPath(abs);
    return true;
}

std::string FileUtils::archiveEntry(const std::string& path) const
{
    if (!archive_ || path.compare(0, archiveMount_.size(), archiveMount_) != 0) return {};
    // Normalising makes the name match the index: below the mount, "fish/../a.png" becomes
    // "a.png". A result that starts with ".." would climb out of the mount and counts as no entry.
    std::string rel = fs::path(path.substr(archiveMount_.size())).lexically_normal().generic_string();
    if (rel.empty() || rel == "." || rel.compare(0, 2, "..") == 0) return {};
    return rel;
}

bool FileUtils::isRegularFile(const std::string& path) const
{
    // A path under the mount is answered by the archive alone, since on disk it would run through
    // a file as if it were a folder.
    if (archive_ && path.compare(0, archiveMount_.size(), archiveMount_) == 0) {
        std::string entry = archiveEntry(path);
        return !entry.empty() && archive_->contains(entry);
    }
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty()) return {};
    if (name[0] == '/') return isRegularFile(name) ? name : std::string();
    for (auto& dir : searchPaths_) {
        std::string p = dir + name;
        if (isRegularFile(p)) return p;
    }
    std::string p = root_ + name;
    if (isRegularFile(p)) return p;
    // Some names spell out the resource folder ("res/fish_map/…"); the
    // resource directory may live anywhere, so they are also looked up
    // without it.
    static const std::string kResPrefix = "res/";
    // Each call drops four characters, so the recursion ends: "res/a.png" is tried as written
    // first, then as "a.png".
    if (name.compare(0, kResPrefix.size(), kResPrefix) == 0) return fullPathForFilename(name.substr(kResPrefix.size()));
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const
{
    return !fullPathForFilename(name).empty();
}

static bool readWholeFile(const std::string& path, std::vector<unsigned char>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Sized once from the file's length and read in one go; a read that
    // comes up short (the file shrank meanwhile) keeps what arrived. Where
    // the length cannot be asked, it is read as a stream.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size >= 0 && in) {
        out.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
        out.resize(static_cast<size_t>(in.gcount()));
    } else {
        // A failed seek or tell leaves the stream in a failed state in which reads deliver
        // nothing, so it is cleared first.
        in.clear();
        in.seekg(0, std::ios::beg);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return true;
}

FileData FileUtils::getFileData(const std::string& name) const
{
    std::string path = fullPathForFilename(name);
    if (path.empty()) return {};
    std::string entry = archiveEntry(path);
    if (!entry.empty()) return archive_->read(entry);
    auto bytes = std::make_shared<std::vector<unsigned char>>();
    if (!readWholeFile(path, *bytes)) return {};
    // Moving the shared_ptr below does not move the vector's buffer, so this pointer stays valid
    // for as long as the owner lives.
    const unsigned char* data = bytes->data();
    return FileData{data, bytes->size(), std::move(bytes), true};
}

// Returns a copy the caller owns, also for archive entries. `ok` is what tells an empty file from
// a missing one.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name, bool* ok) const
{
    std::vector<unsigned char> out;
    std::string path = fullPathForFilename(name);
    std::string entry = archiveEntry(path);
    bool found = false;
    if (!entry.empty()) {
        FileData d = archive_->read(entry);
        if (d.ok) out.assign(d.data, d.data + d.size);
        found = d.ok;
    } else {
        found = !path.empty() && readWholeFile(path, out);
    }
    if (ok) *ok = found;
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& name) const
{
    auto d = getDataFromFile(name);
    return std::string(d.begin(), d.end());
}

// Made absolute once: a relative name would later be searched for in the
// resource paths, and the working directory may change.
static std::string absoluteDir(const std::string& dir)
{
    std::error_code ec;
    fs::path abs = dir.empty() ? fs::path() : fs::absolute(dir, ec).lexically_normal();
    // If the absolute form cannot be found, the directory is kept as given.
    return withSlash(ec ? dir : abs.string());
}

// Order of choice: the directory set by setWritablePath, XDG_DATA_HOME, HOME, then the working
// directory. A failure to create it is not reported; the path is returned either way.
std::string FileUtils::getWritablePath() const
{
    std::string dir = writable_;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            dir = std::string(xdg) + "/hookly/";
        else if (home && *home)
            dir = std::string(home) + "/.local/share/hookly/";
        else
            dir = "./";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return withSlash(dir);
}

void FileUtils::setWritablePath(const std::string& dir)
{
    writable_ = absoluteDir(dir);
}

std::string FileUtils::getCachePath() const
{
    if (cache_.empty()) return getWritablePath();
    std::error_code ec;
    fs::create_directories(cache_, ec);
    return cache_;
}

void FileUtils::setCachePath(const std::string& dir)
{
    // An empty name drops the separate cache directory, and getCachePath falls back to the
    // writable one.
    cache_ = dir.empty() ? std::string() : absoluteDir(dir);
}

} // namespace eng
