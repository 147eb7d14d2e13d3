#pragma once
// Particle systems loaded from particle-designer property lists.
//
// ParticleSystem simulates a fixed pool of maxParticles particles (no heap
// work per frame): gravity emitters (speed, angle, gravity, radial and
// tangential acceleration) or radius emitters (particles orbit the emitter
// while the radius shrinks from maxRadius to minRadius). It emits from its
// own update, scheduled when created. ParticleSystemQuad (its own header)
// loads a file and draws one quad per particle.
//
// Position types: Free particles stay where they were emitted, in world
// space, when the emitter moves; Relative and Grouped particles move with
// the emitter.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct PlistValue;

class ParticleSystem : public Node {
  public:
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };
    enum class Mode { Gravity = 0, Radius = 1 };
    // Duration value meaning "emit forever".
    static constexpr float kDurationInfinity = -1.0f;

    const char* getTypeName() const override { return "ParticleSystem"; }

    // Reads the designer keys of a parsed property list; false when a
    // required one (maxParticles) is missing or out of range.
    bool initWithDictionary(const PlistValue& dict, const std::string& folder, std::string& why);

    // Stops emitting; living particles finish their lives.
    void stopSystem();
    // Kills all particles and starts emitting again from time 0.
    void resetSystem();
    bool isActive() const { return active_; }
    int getParticleCount() const { return count_; }
    int getTotalParticles() const { return static_cast<int>(pool_.size()); }
    // Seconds of emission; kDurationInfinity for ever.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    // Particles per second (maxParticles / life by default).
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    Mode getEmitterMode() const { return mode_; }
    // Once stopped and empty, the system removes itself with cleanup.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    Texture* getTexture() const { return texture_.get(); }
    const std::string& getTextureName() const { return textureName_; }
    // Blend factors as the file gives them (GL enum values).
    int getBlendFuncSource() const { return blendSrc_; }
    int getBlendFuncDestination() const { return blendDst_; }
    // The pair the particles are drawn with (normal when the file's is not
    // one the backends blend with).
    const BlendFunc& getBlendFunc() const { return blend_; }

    // Position of particle i in world space (tests and debugging).
    Vec2 getParticleWorldPosition(int i) const;

    void update(float dt) override;

  protected:
    struct Particle {
        Vec2 pos;    // offset from `origin`
        Vec2 origin; // world emission origin (Free) or (0, 0) in node space
        float color[4], deltaColor[4];
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        // gravity mode
        Vec2 dir;
        float radialAccel, tangentialAccel;
        // radius mode
        float angle, degreesPerSecond, radius, deltaRadius;
    };

    ParticleSystem();
    void addParticle();
    void updateParticle(Particle& p, float dt);
    // Uniform in [-1, 1]; a local generator so the game's rand() is untouched.
    float random11();

    std::vector<Particle> pool_;
    int count_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    float duration_ = kDurationInfinity;
    float emissionRate_ = 0;
    PositionType positionType_ = PositionType::Free;
    Mode mode_ = Mode::Gravity;
    uint32_t rng_ = 0x2545F491u;

    RefPtr<Texture> texture_;
    std::string textureName_;
    int blendSrc_ = 1, blendDst_ = 771;
    BlendFunc blend_;

    // Designer parameters (angles in degrees, colours 0 … 1).
    float angle_ = 0, angleVar_ = 0;
    float life_ = 0, lifeVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    float startColor_[4] = {1, 1, 1, 1}, startColorVar_[4] = {0, 0, 0, 0};
    float endColor_[4] = {1, 1, 1, 1}, endColorVar_[4] = {0, 0, 0, 0};
    Vec2 posVar_;
    // gravity mode
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    // radius mode
    float maxRadius_ = 0, maxRadiusVar_ = 0, minRadius_ = 0, minRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
};

} // namespace eng

// Either header gives both classes.
#include "engine/particle/ParticleSystemQuad.h"
