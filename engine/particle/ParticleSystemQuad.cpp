/*
 * Turns a property list file into a running emitter and draws its living particles as textured
 * quads. create() looks for the parsed tree in a map shared by all calls, reads and parses the
 * file on a miss, then has initWithDictionary() fill a new system and schedules its update. draw()
 * changes no particle: it walks the first count_ entries of the pool and builds one transform for
 * each that has a size.
 */
#include "engine/particle/ParticleSystemQuad.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/particle/PlistParser.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <memory>
#include <unordered_map>

namespace eng {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

// Parsed once per file: effects are started on catch frames, which should
// neither read nor parse files.
static std::unordered_map<std::string, std::shared_ptr<const PlistValue>>& parsedFiles()
{
    static std::unordered_map<std::string, std::shared_ptr<const PlistValue>> parsed;
    return parsed;
}

void ParticleSystemQuad::clearCache()
{
    parsedFiles().clear();
}

RefPtr<ParticleSystemQuad> ParticleSystemQuad::create(const std::string& plistFile)
{
    auto& parsed = parsedFiles();
    std::shared_ptr<const PlistValue> root;
    if (auto it = parsed.find(plistFile); it != parsed.end()) {
        root = it->second;
    } else {
        bool ok = false;
        auto bytes = FileUtils::getInstance()->getDataFromFile(plistFile, &ok);
        if (!ok) {
            log("%s: particle file not found", plistFile.c_str());
            return nullptr;
        }
        auto fresh = std::make_shared<PlistValue>();
        std::string why;
        if (!PlistParser::parse(std::string(bytes.begin(), bytes.end()), *fresh, why)) {
            log("%s: malformed particle file: %s", plistFile.c_str(), why.c_str());
            return nullptr;
        }
        // Stored before initWithDictionary() runs, so a file that parses but lacks a required key
        // fails again from the map without being read. Missing and unparsable files are not stored
        // and are read again on the next call.
        root = fresh;
        parsed.emplace(plistFile, root);
    }
    RefPtr<ParticleSystemQuad> ps(new ParticleSystemQuad());
    size_t slash = plistFile.find_last_of('/');
    // The trailing slash is kept: "fx/fire.plist" gives "fx/", and a bare file name gives an empty
    // folder.
    std::string folder = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    std::string why;
    if (!ps->initWithDictionary(*root, folder, why)) {
        log("%s: malformed particle file: %s", plistFile.c_str(), why.c_str());
        return nullptr;
    }
    ps->scheduleUpdate();
    return ps;
}

void ParticleSystemQuad::draw(Renderer& r, const Affine& nodeToWorld, float opacity)
{
    Texture* tex = texture_.get();
    const Rect texRect =
        tex ? Rect(0, 0, static_cast<float>(tex->getPixelsWide()), static_cast<float>(tex->getPixelsHigh())) : Rect();
    const bool free = positionType_ == PositionType::Free;
    if (count_ > 0 && !blend_.isNormal()) r.setBlendFunc(blend_);
    for (int i = 0; i < count_; ++i) {
        const Particle& p = pool_[static_cast<size_t>(i)];
        if (p.size <= 0) continue;
        // Clockwise rotation about the particle's centre, y up.
        const float c = std::cos(p.rotation * kDegToRad), s = std::sin(p.rotation * kDegToRad);
        Affine local{c, -s, s, c, 0, 0};
        Affine m;
        // Free particles already hold world coordinates, so nodeToWorld is left out; applying it
        // would drag them along with the emitter.
        if (free) {
            Vec2 w = p.origin + p.pos;
            local.tx = w.x;
            local.ty = w.y;
            m = local;
        } else {
            local.tx = p.pos.x;
            local.ty = p.pos.y;
            m = nodeToWorld * local;
        }
        const float half = p.size * 0.5f;
        // Adding 0.5 makes the cast round to nearest: 0.5 becomes 128.0 and gives 128, while 1.0
        // becomes 255.5 and gives 255.
        const Color3B col(static_cast<uint8_t>(p.color[0] * 255.0f + 0.5f),
                          static_cast<uint8_t>(p.color[1] * 255.0f + 0.5f),
                          static_cast<uint8_t>(p.color[2] * 255.0f + 0.5f));
        drawTexturedQuad(r, tex, m, Rect(-half, -half, p.size, p.size), texRect, col, opacity * p.color[3]);
    }
    // Puts the normal pair back so that later drawing does not inherit this one.
    if (count_ > 0 && !blend_.isNormal()) r.setBlendFunc(BlendFunc());
}

} // namespace eng
