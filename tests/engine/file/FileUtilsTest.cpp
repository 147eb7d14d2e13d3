#include "engine/file/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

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

// Whole files come back byte for byte whatever their size (empty, binary
// with zeros, larger than a stream buffer); a missing one says so.
TEST(FileUtils, WholeFilesReadBackExactly)
{
    auto* fu = eng::FileUtils::getInstance();
    fs::path base = fs::temp_directory_path() / ("hookly_fu_read_" + std::to_string(::getpid()));
    fs::create_directories(base);
    for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{70000}}) {
        std::vector<unsigned char> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<unsigned char>((i * 131) % 256);
        const fs::path file = base / ("f" + std::to_string(size) + ".bin");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
        bool ok = false;
        EXPECT_EQ(fu->getDataFromFile(file.string(), &ok), bytes) << size;
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    EXPECT_TRUE(fu->getDataFromFile((base / "none.bin").string(), &ok).empty());
    EXPECT_FALSE(ok);
    fs::remove_all(base);
}
