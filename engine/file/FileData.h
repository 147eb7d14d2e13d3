#pragma once
// The bytes of one resource, read-only, without saying where they live: a
// file read into memory, or an entry of a mapped archive that is used in
// place. `owner` keeps whatever holds the bytes alive.
#include <cstddef>
#include <memory>

namespace eng {

struct FileData {
    const unsigned char* data = nullptr;
    size_t size = 0;
    std::shared_ptr<const void> owner;
    bool ok = false;
};

} // namespace eng
