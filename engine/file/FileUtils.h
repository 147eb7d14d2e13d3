#pragma once
// File access relative to the resource search paths, and the writable
// directory where the game keeps its save file. The resources may be a
// folder or a zip archive (an app package): paths under the archive's
// location ("game.apk/assets/res/…") are read from it.
#include "engine/file/FileData.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class ResourceArchive;

class FileUtils {
  public:
    static FileUtils* getInstance();
    ~FileUtils();

    // The resources: a folder, or a zip archive with an optional folder
    // inside it ("game.apk/assets/res"). It becomes the resource root and
    // the first search path. False (with a log line) when it is neither.
    bool setResourceLocation(const std::string& location);

    // Directories searched in order for relative names (each ends with '/').
    void addSearchPath(const std::string& dir, bool front = false);
    void setSearchPaths(const std::vector<std::string>& dirs);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // The base that relative search paths are resolved against (the
    // directory that holds "res"); defaults to the working directory.
    void setDefaultResourceRootPath(const std::string& dir);
    // Changes whenever the search paths or the root change: a cache of
    // resolved names is stale once it differs.
    unsigned getSearchGeneration() const { return searchGeneration_; }

    // Full path of the first existing match, or "" when there is none.
    // Absolute paths are returned unchanged when they exist.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Whole file; empty on failure (ok=false).
    std::vector<unsigned char> getDataFromFile(const std::string& name, bool* ok = nullptr) const;
    std::string getStringFromFile(const std::string& name) const;
    // The same bytes, used in place where the archive stores them
    // uncompressed (no copy).
    FileData getFileData(const std::string& name) const;

    // Ends with a separator. Created on first use when missing.
    std::string getWritablePath() const;
    // A relative dir is made absolute against the working directory now.
    void setWritablePath(const std::string& dir);
    // Where downloaded documents may be kept (ends with a separator);
    // the writable directory unless set apart (a desktop's cache folder).
    std::string getCachePath() const;
    void setCachePath(const std::string& dir);

  private:
    std::string resolve(const std::string& dir) const;
    bool isRegularFile(const std::string& path) const;
    // The entry name of a path inside the mounted archive, or "".
    std::string archiveEntry(const std::string& path) const;
    std::shared_ptr<const ResourceArchive> archive_;
    std::string archiveMount_; // absolute location, ends with '/'
    std::vector<std::string> searchPaths_;
    std::string root_;
    std::string writable_;
    std::string cache_;
    unsigned searchGeneration_ = 0;
};

} // namespace eng
