#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

constexpr float kRampStep = 1.0f / Mixer::kRampFrames;

float clampOr(float v, float lo, float hi, float otherwise)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : otherwise;
}

// Several loud sounds at once (a screen's open sound from every page that
// opens in one frame) add up past full scale: above the knee the sum is
// bent smoothly towards full scale instead of cut flat, which buzzes.
int16_t toSample(float x)
{
    constexpr float kKnee = 24576, kRoom = 32767 - kKnee;
    float a = std::fabs(x);
    if (a > kKnee) a = kKnee + kRoom * std::tanh((a - kKnee) / kRoom);
    return static_cast<int16_t>(std::lrint(std::copysign(a, x)));
}

} // namespace

Mixer::Mixer() : music_(std::make_unique<Music>()), oldMusic_(std::make_unique<Music>()) {}

Mixer::~Mixer() = default;

unsigned int Mixer::play(const Pcm* pcm, bool loop, float pitch, float pan, float gain)
{
    std::lock_guard<std::mutex> lock(mutex_);
    unsigned int id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    if (!pcm || pcm->frames() == 0 || pcm->rate <= 0) return id;

    // Beyond kMaxVoices sounding, the oldest one fades out to make room.
    int sounding = 0;
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        if (v.state != VoiceState::Playing) continue;
        ++sounding;
        if (!oldest || v.started < oldest->started) oldest = &v;
    }
    if (sounding >= kMaxVoices) oldest->state = VoiceState::Stopping;

    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (v.state == VoiceState::Free) {
            slot = &v;
            break;
        }
    if (!slot) {
        // Every other slot is fading out (many steals within a few ms): cut
        // the quietest of those (at most kMaxVoices play, so there are some).
        for (Voice& v : voices_)
            if (v.state == VoiceState::Stopping && (!slot || v.env < slot->env)) slot = &v;
    }
    float p = clampOr(pan, -1, 1, 0);
    float g = clampOr(gain, 0, 1, 1);
    *slot = Voice{};
    slot->state = VoiceState::Playing;
    slot->pcm = pcm;
    slot->id = id;
    slot->started = ++plays_;
    slot->loop = loop;
    slot->step = static_cast<double>(pcm->rate) / kRate * clampOr(pitch, 0.25f, 4.0f, 1.0f);
    slot->left = g * std::min(1.0f, 1.0f - p);
    slot->right = g * std::min(1.0f, 1.0f + p);
    return id;
}

void Mixer::stop(unsigned int id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.state == VoiceState::Playing && v.id == id) v.state = VoiceState::Stopping;
}

void Mixer::forget(const Pcm* pcm)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.state != VoiceState::Free && v.pcm == pcm) v = Voice{};
}

int Mixer::activeVoices() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_)
        n += v.state != VoiceState::Free;
    return n;
}

void Mixer::startMusic(Music& m, std::unique_ptr<Mp3Stream> stream, bool loop)
{
    m.stream = std::move(stream);
    m.loop = loop;
    m.active = m.stream != nullptr;
    m.stopping = false;
    m.pos = 0;
    m.step = m.stream ? static_cast<double>(m.stream->rate()) / kRate : 1;
    m.env = 0;
    m.prev[0] = m.prev[1] = 0;
    m.chunkFrames = 0;
}

std::unique_ptr<Mp3Stream> Mixer::playMusic(std::unique_ptr<Mp3Stream> stream, bool loop)
{
    std::unique_ptr<Mp3Stream> retired = stopMusic();
    std::lock_guard<std::mutex> lock(mutex_);
    startMusic(*music_, std::move(stream), loop);
    return retired;
}

std::unique_ptr<Mp3Stream> Mixer::stopMusic()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The slot before the last one is free now (its fade ended long ago,
    // or is cut when the music changes twice within a ramp).
    std::unique_ptr<Mp3Stream> retired = std::move(oldMusic_->stream);
    oldMusic_->active = false;
    std::swap(music_, oldMusic_);
    oldMusic_->stopping = true;
    music_->active = false;
    return retired;
}

bool Mixer::isMusicPlaying() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return music_->active;
}

void Mixer::setMusicVolume(float volume)
{
    std::lock_guard<std::mutex> lock(mutex_);
    musicTarget_ = clampOr(volume, 0, 1, 1);
}

void Mixer::silenceAll(std::unique_ptr<Mp3Stream>& current, std::unique_ptr<Mp3Stream>& old)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        v = Voice{};
    current = std::move(music_->stream);
    old = std::move(oldMusic_->stream);
    music_->active = oldMusic_->active = false;
}

void Mixer::mixVoice(Voice& v, float* acc, size_t n)
{
    const int16_t* s = v.pcm->samples.data();
    const size_t len = v.pcm->frames();
    for (size_t i = 0; i < n; ++i) {
        if (v.state == VoiceState::Stopping) {
            v.env -= kRampStep;
            if (v.env <= 0) {
                v = Voice{};
                return;
            }
        } else if (v.env < 1) {
            v.env = std::min(1.0f, v.env + kRampStep);
        }
        if (v.pos >= static_cast<double>(len)) {
            if (!v.loop) {
                v = Voice{};
                return;
            }
            v.pos = std::fmod(v.pos, static_cast<double>(len));
        }
        size_t k = static_cast<size_t>(v.pos);
        size_t k1 = k + 1 < len ? k + 1 : v.loop ? 0 : k;
        float f = static_cast<float>(v.pos - static_cast<double>(k));
        float l = s[2 * k] + (s[2 * k1] - s[2 * k]) * f;
        float r = s[2 * k + 1] + (s[2 * k1 + 1] - s[2 * k + 1]) * f;
        acc[2 * i] += l * v.env * v.left;
        acc[2 * i + 1] += r * v.env * v.right;
        v.pos += v.step;
    }
}

bool Mixer::refill(Music& m)
{
    if (m.chunkFrames > 0) {
        m.prev[0] = m.chunk[2 * (m.chunkFrames - 1)];
        m.prev[1] = m.chunk[2 * (m.chunkFrames - 1) + 1];
        m.pos -= static_cast<double>(m.chunkFrames);
    }
    m.chunkFrames = m.stream->read(m.chunk, kChunk);
    // The end of the file: a loop goes on from its first frame without a
    // gap; a rewind that gives nothing again ends it (an unplayable file).
    if (m.chunkFrames == 0 && m.loop && m.stream->rewind()) m.chunkFrames = m.stream->read(m.chunk, kChunk);
    return m.chunkFrames > 0;
}

void Mixer::mixMusic(Music& m, float* acc, size_t n, bool applyVolume)
{
    for (size_t i = 0; i < n; ++i) {
        if (m.stopping) {
            m.env -= kRampStep;
            if (m.env <= 0) {
                m.active = false;
                return;
            }
        } else if (m.env < 1) {
            m.env = std::min(1.0f, m.env + kRampStep);
        }
        if (applyVolume && musicVolume_ != musicTarget_)
            musicVolume_ = musicVolume_ < musicTarget_ ? std::min(musicTarget_, musicVolume_ + kRampStep)
                                                       : std::max(musicTarget_, musicVolume_ - kRampStep);
        // Frames k and k + 1 of the chunk are needed (k = -1 is prev).
        while (static_cast<long>(std::floor(m.pos)) + 2 > static_cast<long>(m.chunkFrames)) {
            if (!refill(m)) {
                m.active = false;
                return;
            }
        }
        long k = static_cast<long>(std::floor(m.pos));
        float f = static_cast<float>(m.pos - static_cast<double>(k));
        const int16_t* a = k < 0 ? m.prev : m.chunk + 2 * k;
        const int16_t* b = m.chunk + 2 * (k + 1);
        float g = m.env * musicVolume_;
        acc[2 * i] += (a[0] + (b[0] - a[0]) * f) * g;
        acc[2 * i + 1] += (a[1] + (b[1] - a[1]) * f) * g;
        m.pos += m.step;
    }
}

size_t Mixer::render(int16_t* out, size_t frames)
{
    float acc[2 * kBlock];
    for (size_t done = 0; done < frames;) {
        const bool paused = paused_.load(std::memory_order_relaxed);
        if (paused && master_ <= 0) {
            // Paused and faded out: silence, and nothing moves on.
            std::memset(out + 2 * done, 0, (frames - done) * kChannels * sizeof(int16_t));
            break;
        }
        size_t n = std::min(kBlock, frames - done);
        // Pausing, only the frames of the fade are played.
        if (paused) n = std::min(n, static_cast<size_t>(std::ceil(master_ * kRampFrames)));
        std::fill(acc, acc + 2 * n, 0.0f);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (Voice& v : voices_)
                if (v.state != VoiceState::Free) mixVoice(v, acc, n);
            if (music_->active) mixMusic(*music_, acc, n, true);
            if (oldMusic_->active) mixMusic(*oldMusic_, acc, n, !music_->active);
            // The volume follows its target even while no music plays.
            if (!music_->active && !oldMusic_->active) musicVolume_ = musicTarget_;
        }
        int16_t* o = out + 2 * done;
        for (size_t i = 0; i < n; ++i) {
            master_ = paused ? std::max(0.0f, master_ - kRampStep) : std::min(1.0f, master_ + kRampStep);
            o[2 * i] = toSample(acc[2 * i] * master_);
            o[2 * i + 1] = toSample(acc[2 * i + 1] * master_);
        }
        done += n;
    }
    return frames;
}

} // namespace eng
