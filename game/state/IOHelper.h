#pragma once
// Little-endian fields of the save file on a binary stream. A read that
// finds fewer bytes than it needs yields 0 (false), so a short file reads
// zeros for its missing fields.
#include <cstdint>
#include <cstdio>
#include <string>

class IOHelper {
  public:
    static bool readInt(FILE* stream, int32_t& out);
    static bool readByte(FILE* stream, bool& out); // any non-zero byte is true
    static bool writeInt(FILE* stream, int32_t value);
    static bool writeByte(FILE* stream, bool value);

    // An int32 length L, then L bytes; returns them up to the first zero
    // byte. A length that is negative, beyond the end of the stream or above
    // maxBytes reads as "" (*tooLong, when given, tells the last apart) and
    // nothing past the end is read.
    static std::string readUTF8String(FILE* stream, size_t maxBytes = SIZE_MAX, bool* tooLong = nullptr);
    // The length as int32, then the bytes without terminator.
    static bool writeUTF8String(FILE* stream, const std::string& text);
};
