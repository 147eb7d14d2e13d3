#pragma once
// Set-up shared by the screen fixtures: the built content as the resource
// root, a writable folder of the test's own, and a host whose video
// readiness the test sets.
#include "engine/file/FileUtils.h"
#include "game/platform/Host.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// Resources from the built "res" folder, saves into a fresh folder named
// after `tag` and this process; returns that folder.
inline std::filesystem::path useBuiltContent(const std::string& tag)
{
    auto* fu = eng::FileUtils::getInstance();
    fu->setDefaultResourceRootPath(HOOKLY_BIN_DIR); // the folder holding "res"
    fu->setSearchPaths({"res"});
    std::filesystem::path writable =
        std::filesystem::temp_directory_path() / ("hookly_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(writable);
    fu->setWritablePath(writable.string() + "/");
    return writable;
}

// Removes a folder made by useBuiltContent.
inline void dropWritable(const std::filesystem::path& writable)
{
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
}

// A host whose video readiness the test sets.
struct VideoHost : Host {
    bool videoReady = false;
    bool hasRewardAd() override { return videoReady; }
    void showRewardAd(int) override {}
    void rate() override {}
    void showAdExitDialog() override {}
};
