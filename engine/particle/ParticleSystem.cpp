/*
 * Simulates particles in a pool whose size is fixed when the description is loaded.
 * initWithDictionary() sets the parameters and the emission rate; each update() then emits, ages
 * and moves particles, and may detach the node once emission has stopped and the last particle is
 * gone. Live particles occupy the first count_ slots of pool_: adding appends there and removal
 * fills the gap with the last one, so an index does not identify a particle across updates.
 */
#include "engine/particle/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/base/NeverDrawn.h"
#include "engine/particle/PlistParser.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// A larger file is not a particle description.
constexpr int kMaxPoolSize = 100000;

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

ParticleSystem::ParticleSystem()
{
    anchor_ = Vec2(0.5f, 0.5f);
}

// Only a root that is not a dict or a bad maxParticles makes this return false, with the reason in
// why. A missing texture or unknown blend factors do not fail the load.
bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& folder, std::string& why)
{
    if (d.type != PlistValue::Type::Dict) return why = "the root is not a dict", false;
    auto num = [&](const char* key, float fallback) {
        const PlistValue* v = d.find(key);
        return v ? static_cast<float>(v->asNumber(fallback)) : fallback;
    };
    const float maxParticles = num("maxParticles", -1);
    // The negated range also refuses NaN, for which both comparisons are false, before the cast
    // below. A value of 12.7 gives a pool of 12.
    if (!(maxParticles >= 1 && maxParticles <= kMaxPoolSize)) return why = "no valid \"maxParticles\"", false;
    pool_.assign(static_cast<size_t>(maxParticles), Particle{});

    // Designer key → parameter.
    struct Param {
        const char* key;
        float* field;
    };
    const Param params[] = {
        {"duration", &duration_},
        {"angle", &angle_},
        {"angleVariance", &angleVar_},
        {"speed", &speed_},
        {"speedVariance", &speedVar_},
        {"particleLifespan", &life_},
        {"particleLifespanVariance", &lifeVar_},
        {"startParticleSize", &startSize_},
        {"startParticleSizeVariance", &startSizeVar_},
        {"finishParticleSize", &endSize_},
        {"finishParticleSizeVariance", &endSizeVar_},
        {"rotationStart", &startSpin_},
        {"rotationStartVariance", &startSpinVar_},
        {"rotationEnd", &endSpin_},
        {"rotationEndVariance", &endSpinVar_},
        {"startColorRed", &startColor_[0]},
        {"startColorGreen", &startColor_[1]},
        {"startColorBlue", &startColor_[2]},
        {"startColorAlpha", &startColor_[3]},
        {"startColorVarianceRed", &startColorVar_[0]},
        {"startColorVarianceGreen", &startColorVar_[1]},
        {"startColorVarianceBlue", &startColorVar_[2]},
        {"startColorVarianceAlpha", &startColorVar_[3]},
        {"finishColorRed", &endColor_[0]},
        {"finishColorGreen", &endColor_[1]},
        {"finishColorBlue", &endColor_[2]},
        {"finishColorAlpha", &endColor_[3]},
        {"finishColorVarianceRed", &endColorVar_[0]},
        {"finishColorVarianceGreen", &endColorVar_[1]},
        {"finishColorVarianceBlue", &endColorVar_[2]},
        {"finishColorVarianceAlpha", &endColorVar_[3]},
        {"gravityx", &gravity_.x},
        {"gravityy", &gravity_.y},
        {"radialAcceleration", &radialAccel_},
        {"radialAccelVariance", &radialAccelVar_},
        {"tangentialAcceleration", &tangentialAccel_},
        {"tangentialAccelVariance", &tangentialAccelVar_},
        {"sourcePositionVariancex", &posVar_.x},
        {"sourcePositionVariancey", &posVar_.y},
        {"maxRadius", &maxRadius_},
        {"maxRadiusVariance", &maxRadiusVar_},
        {"minRadius", &minRadius_},
        {"minRadiusVariance", &minRadiusVar_},
        {"rotatePerSecond", &rotatePerSecond_},
        {"rotatePerSecondVariance", &rotatePerSecondVar_},
    };
    // Each member serves as its own fallback, so a missing key leaves it unchanged.
    for (const Param& p : params)
        *p.field = num(p.key, *p.field);

    // Enumerations and blend factors are whole numbers; anything a float
    // holds that no int can (1e19, NaN) keeps the default.
    auto whole = [&](const char* key, int fallback) {
        float v = num(key, static_cast<float>(fallback));
        // The upper bound is exclusive because 2147483648 is one more than the largest int, and
        // casting a float outside the int range is undefined.
        return std::isfinite(v) && v > -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : fallback;
    };
    mode_ = num("emitterType", 0) == 1 ? Mode::Radius : Mode::Gravity;
    const int pt = whole("positionType", 0);
    positionType_ = pt == 1 ? PositionType::Relative : pt == 2 ? PositionType::Grouped : PositionType::Free;
    blendSrc_ = whole("blendFuncSource", blendSrc_);
    blendDst_ = whole("blendFuncDestination", blendDst_);
    if (std::optional<BlendFunc> b = BlendFunc::fromFile(blendSrc_, blendDst_))
        blend_ = *b;
    else
        log("particles: blend factors %d, %d are not ones the renderers blend with; drawn normally", blendSrc_,
            blendDst_);
    if (duration_ < 0) duration_ = kDurationInfinity;
    life_ = std::max(0.0f, life_);
    // The rate fills the whole pool once per lifespan: 200 particles living 4 s give 50 per
    // second. A lifespan of zero gives rate 0, which update() treats as nothing to emit.
    emissionRate_ = life_ > 0 ? static_cast<float>(pool_.size()) / life_ : 0.0f;

    if (const PlistValue* tex = d.find("textureFileName"); tex && !tex->text.empty()) {
        // No separator is inserted, so folder has to end with its own slash.
        textureName_ = folder + tex->text;
        texture_ = TextureCache::getInstance()->addImage(textureName_); // logs when missing
    }
    return true;
}

float ParticleSystem::random11()
{
    // xorshift32: deterministic and cheap.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The low 24 bits fit a float exactly, so the result covers -1 to 1 with both ends included: 0
    // gives -1 and 0xFFFFFF gives 1. A state of zero would stay zero through the shifts, so rng_
    // must start nonzero.
    return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

// Does nothing when the pool is full. All variances draw from one random sequence, so adding or
// moving a random11() call changes every value drawn after it.
void ParticleSystem::addParticle()
{
    if (count_ >= static_cast<int>(pool_.size())) return;
    Particle& p = pool_[static_cast<size_t>(count_++)];

    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * random11());
    // Keeps the divisions below finite when the lifespan is 0. Such a particle still has
    // timeToLive 0 and is removed by the ageing loop of the same update().
    const float ttl = std::max(p.timeToLive, 1e-6f);
    Vec2 local(posVar_.x * random11(), posVar_.y * random11());
    if (positionType_ == PositionType::Free) {
        // A Free particle remembers where the emitter was at its birth and keeps pos as a
        // world-space offset from there, so it stays behind when the node moves. The other types
        // keep pos in node space and follow the node.
        p.origin = convertToWorldSpace(Vec2());
        p.pos = convertToWorldSpace(local) - p.origin;
    } else {
        p.origin = Vec2();
        p.pos = local;
    }

    for (int i = 0; i < 4; ++i) {
        float s = clamp01(startColor_[i] + startColorVar_[i] * random11());
        float e = clamp01(endColor_[i] + endColorVar_[i] * random11());
        p.color[i] = s;
        // Change per second that reaches the finish value at the end of life: from 1 to 0.5 over 2
        // s is -0.25. Size, rotation and radius use the same scheme.
        p.deltaColor[i] = (e - s) / ttl;
    }
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * random11());
    // A finish size of -1 keeps the start size.
    float endSize = endSize_ == -1.0f ? p.size : std::max(0.0f, endSize_ + endSizeVar_ * random11());
    p.deltaSize = (endSize - p.size) / ttl;
    p.rotation = startSpin_ + startSpinVar_ * random11();
    p.deltaRotation = (endSpin_ + endSpinVar_ * random11() - p.rotation) / ttl;

    const float a = (angle_ + angleVar_ * random11()) * kDegToRad;
    if (mode_ == Mode::Gravity) {
        const float s = speed_ + speedVar_ * random11();
        p.dir = Vec2(std::cos(a), std::sin(a)) * s;
        p.radialAccel = radialAccel_ + radialAccelVar_ * random11();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * random11();
    } else {
        const float startRadius = maxRadius_ + maxRadiusVar_ * random11();
        const float endRadius = minRadius_ + minRadiusVar_ * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / ttl;
        p.angle = a;
        // Converted to radians, because updateParticle() adds it to p.angle, which is in radians:
        // 90 is stored as about 1.571.
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * random11()) * kDegToRad;
        // Replaces the position drawn from posVar_ above. The signs put the particle opposite its
        // angle, so angle 0 with radius 50 starts at (-50, 0); updateParticle() uses the same
        // formula, which avoids a jump on the first step.
        p.pos = Vec2(-std::cos(a) * startRadius, -std::sin(a) * startRadius);
    }
}

void ParticleSystem::updateParticle(Particle& p, float dt)
{
    if (mode_ == Mode::Gravity) {
        Vec2 radial;
        const float len = p.pos.length();
        // At the exact origin there is no direction to normalize, so radial and tangential stay
        // zero and only gravity acts.
        if (len > 0) radial = p.pos * (1.0f / len);
        // The radial direction turned by 90 degrees: (1, 0) becomes (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
        // Velocity changes before position, so the new speed already counts in this step: from
        // rest, an acceleration of 10 with dt 0.1 gives speed 1 and a move of 0.1.
        p.dir = p.dir + accel * dt;
        p.pos = p.pos + p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    for (int i = 0; i < 4; ++i)
        p.color[i] = clamp01(p.color[i] + p.deltaColor[i] * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

// Emission comes before ageing, so a new particle loses the full dt in the very call that creates
// it.
void ParticleSystem::update(float dt)
{
    if (active_ && emissionRate_ > 0) {
        const float rate = 1.0f / emissionRate_;
        // A full pool does not bank emissions for later.
        if (count_ < static_cast<int>(pool_.size())) emitCounter_ += dt;
        // Spends whole intervals and carries the remainder over: at 50 per second the interval is
        // 0.02, so a dt of 0.05 from an empty counter adds two particles and leaves about 0.01.
        while (count_ < static_cast<int>(pool_.size()) && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ != kDurationInfinity && elapsed_ > duration_) stopSystem();
    }

    // Where a particle is and how it looks only matter to drawing.
    const bool moves = !NeverDrawn::isOn();
    int i = 0;
    while (i < count_) {
        Particle& p = pool_[static_cast<size_t>(i)];
        // Ageing runs even when movement is skipped, so count_ and the removal below behave the
        // same with drawing off.
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            if (moves) updateParticle(p, dt);
            ++i;
        } else {
            // Swap-remove keeps the pool dense.
            if (i != count_ - 1) p = pool_[static_cast<size_t>(count_ - 1)];
            // i is not advanced, so the particle just moved into this slot is aged in the same
            // pass.
            --count_;
        }
    }

    if (!active_ && count_ == 0 && autoRemove_ && parent_) {
        // The parent may hold the last reference; this one keeps the node alive until the removal
        // has returned.
        RefPtr<Node> keep(this);
        removeFromParentAndCleanup(true);
    }
}

// Ends emission only; particles already alive play out in later updates.
void ParticleSystem::stopSystem()
{
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem()
{
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // Drops live particles at once. The pool keeps its size, and addParticle() overwrites the old
    // slots.
    count_ = 0;
}

Vec2 ParticleSystem::getParticleWorldPosition(int i) const
{
    if (i < 0 || i >= count_) return {};
    const Particle& p = pool_[static_cast<size_t>(i)];
    // The Free offset is already in world space, so passing it through the node's transform would
    // apply that transform twice.
    if (positionType_ == PositionType::Free) return p.origin + p.pos;
    return convertToWorldSpace(p.pos);
}

} // namespace eng
