#include "engine/file/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

// A relative writable directory is fixed to the working directory of the
// moment it is set, so later look-ups (which search the resource paths for
// relative names) still find what was written there.
TEST(FileUtils, TheWritablePathIsMadeAbsoluteOnce)
{
    auto* fu = eng::FileUtils::getInstance();
    const std::string saved = fu->getWritablePath();
    fs::path base = fs::temp_directory_path() / ("hookly_fu_" + std::to_string(::getpid()));
    fs::create_directories(base / "save");
    fs::path old = fs::current_path();
    fs::current_path(base);
    fu->setWritablePath("save");
    fs::current_path(old);

    EXPECT_EQ(fu->getWritablePath(), (base / "save").string() + "/");
    std::ofstream(base / "save" / "cache.json") << "[1]";
    EXPECT_TRUE(fu->isFileExist(fu->getWritablePath() + "cache.json"));
    fu->setWritablePath(saved);
    fs::remove_all(base);
}
