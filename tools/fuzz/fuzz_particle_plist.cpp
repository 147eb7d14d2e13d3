// Any bytes as a particle property list: the system is refused or built
// within its pool cap, and a few frames of it run, never a crash.
#include "FuzzSupport.h"
#include "engine/file/FileUtils.h"
#include "engine/particle/ParticleSystemQuad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = [] {
        fuzz::quietLog();
        eng::FileUtils::getInstance()->setSearchPaths({fuzz::scratchDir().string(), fuzz::resourceRoot()});
        return true;
    }();
    (void)once;
    fuzz::writeFile(fuzz::scratchDir() / "fuzz.plist", data, size);
    eng::ParticleSystemQuad::clearCache(); // parsed files are kept by name
    eng::RefPtr<eng::ParticleSystemQuad> ps = eng::ParticleSystemQuad::create("fuzz.plist");
    if (!ps) return 0;
    for (int i = 0; i < 3; ++i)
        ps->update(1.0f / 60);
    if (ps->getParticleCount() > ps->getTotalParticles()) __builtin_trap();
    return 0;
}
