#pragma once
// ParticleSystemQuad: a particle system read from a property list, drawn as
// one textured quad per particle through drawTexturedQuad (solid quads when
// the texture named by "textureFileName", beside the file, is missing).
#include "engine/particle/ParticleSystem.h"

#include <string>

namespace eng {

class ParticleSystemQuad : public ParticleSystem {
  public:
    // Null plus one log line naming the file when it is missing or malformed.
    static RefPtr<ParticleSystemQuad> create(const std::string& plistFile);
    // Forgets every parsed file (tests, fuzzing, content reload).
    static void clearCache();

    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) override;

  private:
    ParticleSystemQuad() = default;
};

} // namespace eng
