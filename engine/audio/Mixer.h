#pragma once
// The engine's mixer: effects (decoded PCM, played by voices) and one
// background music stream, mixed to 48 kHz interleaved stereo 16-bit.
//
// Two threads use it. The frame thread starts and stops sounds; the audio
// thread (the desktop's SDL callback, the app's audio thread, or the
// headless writer) pulls PCM with render(). Both take one mutex, each only
// for a short moment: the frame thread to flip a few fields, the audio
// thread to mix one block of at most kBlock frames. render() allocates and
// frees nothing and never logs; streams and buffers are created and freed
// on the frame thread only.
//
// Every start, stop, steal and music volume change is ramped over
// kRampFrames, so no voice starts or ends with a jump.
#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/Pcm.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace eng {

class Mixer {
  public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;
    // Effects audible at once; a new one takes the oldest beyond that.
    static constexpr int kMaxVoices = 16;
    static constexpr int kRampFrames = kRate / 200; // 5 ms
    // The most frames mixed under the lock at a time.
    static constexpr size_t kBlock = 256;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // --- frame thread -----------------------------------------------------
    // Starts pcm (which must outlive the voice: see forget) and returns its
    // id, never 0. Pitch is clamped to 0.25 … 4, pan to -1 … 1 (balance:
    // 0 leaves both sides at full), gain to 0 … 1.
    unsigned int play(const Pcm* pcm, bool loop, float pitch, float pan, float gain);
    // Fades that voice out; an id that has ended or never was does nothing.
    void stop(unsigned int id);
    // Silences every voice of pcm at once, so it can be freed.
    void forget(const Pcm* pcm);
    // Voices still sounding (fading ones included).
    int activeVoices() const;

    // Starts stream as the music (fading in); the music before it fades
    // out. Returns a stream that is no longer used, for the caller to free
    // outside the lock (often null).
    std::unique_ptr<Mp3Stream> playMusic(std::unique_ptr<Mp3Stream> stream, bool loop);
    // Fades the music out; returns a stream that is no longer used.
    std::unique_ptr<Mp3Stream> stopMusic();
    bool isMusicPlaying() const;
    // 0 … 1, ramped; 0 keeps the music running silently.
    void setMusicVolume(float volume);

    // Paused, render() fades out over one ramp, then gives silence and
    // nothing advances; resumed, it fades back in and every sound goes on
    // where it was.
    void setPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }
    bool isPaused() const { return paused_.load(std::memory_order_relaxed); }
    // Cuts every voice and the music at once (before the engine frees
    // them); returns the streams for the caller to free.
    void silenceAll(std::unique_ptr<Mp3Stream>& current, std::unique_ptr<Mp3Stream>& old);

    // --- audio thread (one at a time) -----------------------------------------
    // Mixes `frames` stereo frames into out (2 × frames samples); returns frames.
    size_t render(int16_t* out, size_t frames);

  private:
    enum class VoiceState { Free, Playing, Stopping };
    struct Voice {
        VoiceState state = VoiceState::Free;
        const Pcm* pcm = nullptr;
        unsigned int id = 0;
        unsigned long long started = 0; // order of play(), to find the oldest
        bool loop = false;
        double pos = 0;  // in source frames
        double step = 1; // source frames per output frame
        float left = 1, right = 1;
        float env = 0; // the start/stop ramp
    };
    static constexpr size_t kSlots = 2 * kMaxVoices; // room for the ones fading out
    static constexpr size_t kChunk = 1024;           // music frames decoded at a time

    struct Music {
        std::unique_ptr<Mp3Stream> stream;
        bool loop = false;
        bool active = false; // decoding and sounding
        bool stopping = false;
        double pos = 0; // in the chunk; -1 … 0 reads prev
        double step = 1;
        float env = 0;
        int16_t prev[2] = {0, 0};
        int16_t chunk[2 * kChunk] = {};
        size_t chunkFrames = 0;
    };

    void mixVoice(Voice& v, float* acc, size_t n);
    void mixMusic(Music& m, float* acc, size_t n, bool applyVolume);
    bool refill(Music& m);
    void startMusic(Music& m, std::unique_ptr<Mp3Stream> stream, bool loop);

    mutable std::mutex mutex_;
    std::atomic<bool> paused_{false};
    Voice voices_[kSlots];
    unsigned int nextId_ = 1;
    unsigned long long plays_ = 0;
    // The music and the one before it (fading out); swapped on a change.
    std::unique_ptr<Music> music_, oldMusic_;
    float musicVolume_ = 1, musicTarget_ = 1;
    float master_ = 1; // the pause's fade (audio thread only)
};

} // namespace eng
