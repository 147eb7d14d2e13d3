#include "engine/file/FileUtils.h"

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

static std::string withSlash(std::string d)
{
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

std::string FileUtils::resolve(const std::string& dir) const
{
    if (dir.empty() || dir[0] == '/' || root_.empty()) return withSlash(dir);
    return withSlash(root_ + dir);
}

void FileUtils::addSearchPath(const std::string& dir, bool front)
{
    std::string d = resolve(dir);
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
    ++searchGeneration_;
    for (auto& d : dirs)
        addSearchPath(d);
}

void FileUtils::setDefaultResourceRootPath(const std::string& dir)
{
    root_ = withSlash(dir);
    ++searchGeneration_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty()) return {};
    std::error_code ec;
    if (name[0] == '/') return fs::is_regular_file(name, ec) ? name : std::string();
    for (auto& dir : searchPaths_) {
        std::string p = dir + name;
        if (fs::is_regular_file(p, ec)) return p;
    }
    std::string p = root_ + name;
    if (fs::is_regular_file(p, ec)) return p;
    // Some names spell out the resource folder ("res/fish_map/…"); the
    // resource directory may live anywhere, so they are also looked up
    // without it.
    static const std::string kResPrefix = "res/";
    if (name.compare(0, kResPrefix.size(), kResPrefix) == 0) return fullPathForFilename(name.substr(kResPrefix.size()));
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const
{
    return !fullPathForFilename(name).empty();
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name, bool* ok) const
{
    std::vector<unsigned char> out;
    std::string path = fullPathForFilename(name);
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in) {
        if (ok) *ok = false;
        return out;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (ok) *ok = true;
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
    return withSlash(ec ? dir : abs.string());
}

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
    cache_ = dir.empty() ? std::string() : absoluteDir(dir);
}

} // namespace eng
