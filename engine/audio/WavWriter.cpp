/*
 * Streams 16-bit samples to a WAV file behind a 44-byte header. open() writes the header with a
 * data size of zero, write() appends samples and counts their bytes, and close() goes back to
 * write the header again with the final count. The full_ and failed_ flags stop further writes
 * until the next open() resets them.
 */
#include "engine/audio/WavWriter.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace eng {

namespace {
void put16(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
// Low half first: 0x12345678 becomes 78 56 34 12.
void put32(unsigned char* p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}
} // namespace

WavWriter::~WavWriter()
{
    close();
}

bool WavWriter::open(const std::string& path, int rate, int channels)
{
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        log("audio: cannot write '%s' (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    path_ = path;
    rate_ = rate;
    channels_ = channels;
    dataBytes_ = 0;
    full_ = failed_ = false;
    return writeHeader();
}

bool WavWriter::writeHeader()
{
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36, plus the samples.
    put32(h + 4, 36 + dataBytes_);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1); // PCM
    put16(h + 22, static_cast<uint32_t>(channels_));
    put32(h + 24, static_cast<uint32_t>(rate_));
    // Bytes per second: 48000 Hz in stereo gives 48000 * 2 * 2 = 192000.
    put32(h + 28, static_cast<uint32_t>(rate_ * channels_ * 2));
    put16(h + 32, static_cast<uint32_t>(channels_ * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes_);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    // Back to the end, so that samples are appended after what is already there.
    std::fseek(file_, 0, SEEK_END);
    return !failed_;
}

void WavWriter::write(const int16_t* samples, size_t frames)
{
    if (!file_ || full_ || failed_) return;
    const size_t frameBytes = static_cast<size_t>(channels_) * 2;
    // Whole frames only, so the limit does not cut one in the middle. The subtraction cannot wrap,
    // because dataBytes_ grows by no more than this room.
    size_t room = (kMaxDataBytes - dataBytes_) / frameBytes;
    if (frames > room) {
        frames = room;
        full_ = true;
        log("audio: '%s' is full (a WAV file holds 4 GB); later sound is not written", path_.c_str());
    }
    // Little-endian on disk, whatever the processor.
    unsigned char buf[4096];
    size_t total = frames * static_cast<size_t>(channels_);
    for (size_t i = 0; i < total;) {
        size_t n = std::min(total - i, sizeof buf / 2);
        for (size_t k = 0; k < n; ++k)
            put16(buf + 2 * k, static_cast<uint16_t>(samples[i + k]));
        if (std::fwrite(buf, 2, n, file_) != n) {
            failed_ = true;
            log("audio: cannot write '%s' (%s)", path_.c_str(), std::strerror(errno));
            return;
        }
        i += n;
    }
    dataBytes_ += static_cast<uint32_t>(frames * frameBytes);
}

bool WavWriter::close()
{
    if (!file_) return true;
    writeHeader();
    bool ok = !failed_ && std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok) log("audio: cannot write '%s'", path_.c_str());
    return ok;
}

} // namespace eng
