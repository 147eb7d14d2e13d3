#pragma once
// Writes the mixer's output (48 kHz stereo 16-bit) as a WAV file, for the
// headless program's --audio-out: what the game would have played, in game
// time. The header's sizes are written when the file is closed.
#include <cstdint>
#include <cstdio>
#include <string>

namespace eng {

class WavWriter {
  public:
    // A WAV file's sizes are 32-bit: the writer stops adding at this many
    // bytes of samples (over six hours) and says so once.
    static constexpr uint32_t kMaxDataBytes = 0xFFFFFFFFu - 36;

    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False (one log line naming the file) when it cannot be created.
    bool open(const std::string& path, int rate, int channels);
    // Interleaved samples; frames × channels of them.
    void write(const int16_t* samples, size_t frames);
    // Writes the header's sizes; false when the file could not be written.
    bool close();
    uint32_t dataBytes() const { return dataBytes_; }

  private:
    bool writeHeader();

    std::FILE* file_ = nullptr;
    std::string path_;
    int rate_ = 0, channels_ = 0;
    uint32_t dataBytes_ = 0;
    bool full_ = false, failed_ = false;
};

} // namespace eng
