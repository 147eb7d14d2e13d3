// Any bytes as a sound file: decoded within the caps as an effect and
// played by the mixer, and streamed as looping music; refused or played,
// never a crash or a read out of bounds.
#include "FuzzSupport.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MixerAudioEngine.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLog();
    std::vector<unsigned char> bytes(data, data + size);
    eng::Mixer mixer;
    eng::Pcm pcm;
    if (eng::decodeMp3(bytes, eng::MixerAudioEngine::kMaxEffectSeconds, pcm)) {
        if (pcm.rate < eng::Mp3Stream::kMinRate || pcm.rate > eng::Mp3Stream::kMaxRate) __builtin_trap();
        eng::trimLeadingSilence(pcm);
        mixer.play(&pcm, true, 1.7f, 0.3f, 1);
    }
    auto old = mixer.playMusic(eng::Mp3Stream::open(bytes), true);
    std::vector<int16_t> out(2 * 4096);
    for (int i = 0; i < 4; ++i)
        mixer.render(out.data(), 4096);
    return 0;
}
