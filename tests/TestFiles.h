#pragma once
// Small helpers the program-level tests share: a whole file as bytes, and a
// little-endian 32-bit field of a save.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testfiles {

// The file's bytes; empty when it cannot be read.
inline std::string slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline int32_t le32(const std::string& b, size_t off)
{
    auto at = [&](size_t i) { return uint32_t(static_cast<unsigned char>(b[off + i])); };
    return static_cast<int32_t>(at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24);
}

} // namespace testfiles
