#pragma once
// A whole file mapped read-only into memory (the way a phone reads its app
// package): its bytes are used in place and paged in on demand.
#include <cstddef>
#include <memory>
#include <string>

namespace eng {

class MappedFile {
  public:
    // Null when the file cannot be opened or mapped (or is empty).
    static std::shared_ptr<const MappedFile> open(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    MappedFile(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    const unsigned char* data_;
    size_t size_;
};

} // namespace eng
