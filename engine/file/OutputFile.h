#pragma once
// Writing a whole output file (a screenshot, a dump) and knowing it arrived:
// every write, the flush and the close are checked, so a full disk or a
// failing device is an error instead of a truncated file.
#include <cstddef>
#include <string>

namespace eng {

// Creates or truncates `path` and writes `size` bytes. False with `why`
// (the failing step and the system's reason) when any step fails.
bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& why);

} // namespace eng
