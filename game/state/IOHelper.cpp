/*
 * Reads and writes the save's fields byte by byte, so the file does not depend on the machine's
 * byte order. Strings are built on the integer calls, and their length is checked in full before a
 * buffer is allocated.
 */
#include "game/state/IOHelper.h"

#include <vector>

bool IOHelper::readInt(FILE* stream, int32_t& out)
{
    unsigned char b[4];
    out = 0;
    if (std::fread(b, 1, 4, stream) != 4) return false;
    // Each byte is widened to unsigned before the shift, so a high top byte never shifts into the
    // sign of an int. The bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
    out = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

bool IOHelper::readByte(FILE* stream, bool& out)
{
    out = false;
    int c = std::fgetc(stream);
    if (c == EOF) return false;
    out = c != 0;
    return true;
}

bool IOHelper::writeInt(FILE* stream, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return std::fwrite(b, 1, 4, stream) == 4;
}

bool IOHelper::writeByte(FILE* stream, bool value)
{
    return std::fputc(value ? 1 : 0, stream) != EOF;
}

// Bytes left between the position and the end; -1 when the stream cannot say.
static long remainingBytes(FILE* stream)
{
    long pos = std::ftell(stream);
    if (pos < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(stream);
    // Measuring must not consume input, so the caller's position is put back.
    std::fseek(stream, pos, SEEK_SET);
    return end < pos ? -1 : end - pos;
}

std::string IOHelper::readUTF8String(FILE* stream, size_t maxBytes, bool* tooLong)
{
    int32_t len = 0;
    if (tooLong) *tooLong = false;
    // Ruling out negatives here keeps the cast below from turning -1 into a huge length.
    if (!readInt(stream, len) || len <= 0) return {};
    if (static_cast<size_t>(len) > maxBytes) {
        if (tooLong) *tooLong = true;
        return {};
    }
    long left = remainingBytes(stream);
    // A refused length leaves the stream just behind its four length bytes.
    if (left < 0 || len > left) return {};
    std::vector<char> buf(static_cast<size_t>(len));
    size_t got = std::fread(buf.data(), 1, buf.size(), stream);
    size_t n = 0;
    while (n < got && buf[n] != 0)
        ++n;
    return std::string(buf.data(), n);
}

bool IOHelper::writeUTF8String(FILE* stream, const std::string& text)
{
    if (!writeInt(stream, static_cast<int32_t>(text.size()))) return false;
    return text.empty() || std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}
