#pragma once
// MP3 decoding through libmpg123, from bytes in memory (resource files are
// outside input: a broken or hostile file decodes to less, or to nothing,
// never past the caps). Output is always interleaved stereo 16-bit at the
// file's own rate; mono files are doubled.
//
//   decodeAll  a short effect, decoded once (preload)
//   Mp3Stream  music, decoded as it plays; rewinds for a gapless loop. Its
//              read() allocates nothing: the audio thread calls it.
#include "engine/audio/Pcm.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct mpg123_handle_struct;

namespace eng {

class Mp3Stream {
  public:
    // Rates outside this range are refused (no MP3 has them).
    static constexpr int kMinRate = 8000, kMaxRate = 48000;

    // Null (and `why` set) when the bytes are not an MP3 the decoder can play.
    static std::unique_ptr<Mp3Stream> open(std::vector<unsigned char> bytes, std::string* why = nullptr);
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    int rate() const { return rate_; }
    // Up to maxFrames stereo frames into out; 0 at the end of the stream
    // (or on a decoding error that ends it).
    size_t read(int16_t* out, size_t maxFrames);
    // Back to the first frame, for the next turn of a loop.
    bool rewind();

    // The file's bytes, read by the decoder through callbacks.
    struct Input {
        std::vector<unsigned char> bytes;
        size_t at = 0;
    };

  private:
    Mp3Stream() = default;

    Input input_;
    mpg123_handle_struct* handle_ = nullptr;
    int rate_ = 0;
};

// Decodes a whole file; false (and `why`) when it is not an MP3 or would
// decode to more than maxSeconds.
bool decodeMp3(std::vector<unsigned char> bytes, double maxSeconds, Pcm& out, std::string* why = nullptr);

} // namespace eng
