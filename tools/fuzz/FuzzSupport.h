#pragma once
// Shared set-up of the fuzz targets: a quiet log, and a private folder for
// the targets that hand their input to a reader through a file (the readers
// take names, as they do in the game).
#include "engine/base/Log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzz {

inline void quietLog()
{
    static bool once = [] {
        eng::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)once;
}

// A folder of this process, in memory where the machine has /dev/shm.
inline const std::filesystem::path& scratchDir()
{
    static std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path();
        std::filesystem::path d = base / ("hookly_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The built resource tree: $HOOKLY_RES, else the one beside the build.
inline std::string resourceRoot()
{
    const char* env = std::getenv("HOOKLY_RES");
    return env && *env ? env : HOOKLY_FUZZ_RES_DIR;
}

} // namespace fuzz
