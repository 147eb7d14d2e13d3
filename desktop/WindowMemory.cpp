/*
 * Remembers the window's position and size as one text line, "x y w h", in the state folder.
 * load() treats a missing, malformed or out-of-range line as nothing remembered; save() does not
 * check ranges.
 */
#include "desktop/WindowMemory.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace WindowMemory {
namespace {
// Same bounds as --window; positions may be negative on multi-screen desks.
constexpr int kMaxSize = 16384;
constexpr int kMaxOffset = 65536;
} // namespace

std::optional<WindowRect> load(const std::string& dir)
{
    std::ifstream in(fs::path(dir) / kFileName);
    if (!in) return std::nullopt;
    std::string line;
    if (!std::getline(in, line) || line.size() > 64) return std::nullopt;
    std::istringstream s(line);
    WindowRect r;
    std::string rest;
    // Exactly four integers: "10 20 800 600" passes, while a missing number or a fifth word
    // refuses the line.
    if (!(s >> r.x >> r.y >> r.w >> r.h) || (s >> rest)) return std::nullopt;
    if (r.w <= 0 || r.h <= 0 || r.w > kMaxSize || r.h > kMaxSize) return std::nullopt;
    if (r.x < -kMaxOffset || r.x > kMaxOffset || r.y < -kMaxOffset || r.y > kMaxOffset) return std::nullopt;
    return r;
}

bool save(const std::string& dir, const WindowRect& r)
{
    std::error_code made;
    fs::create_directories(dir, made); // the state folder is new to a new player
    fs::path file = fs::path(dir) / kFileName;
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return false;
        out << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h << '\n';
        // Flushing here reveals a failed write before the rename below replaces the previous good
        // file.
        if (!out.flush()) return false;
    }
    std::error_code ec, ignored;
    // Runs after the inner block has closed the stream; on failure the old file stays and the
    // temporary one is removed.
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ignored);
    return !ec;
}

} // namespace WindowMemory
