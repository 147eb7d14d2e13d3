#pragma once
// Writes RGBA pixels (row 0 at the top) as a PNG file.
#include <string>
#include <vector>

namespace eng {

// False (and one log line naming the file) when the file cannot be written.
bool writePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba);

} // namespace eng
