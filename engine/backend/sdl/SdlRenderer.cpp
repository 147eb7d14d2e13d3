/*
 * Draws textured quads through SDL's 2D renderer, joining neighbours that share texture, blending
 * and opacity into one geometry call. A frame runs beginFrame, quads, endFrame, present, and goes
 * either straight into the window's letterbox or into frame_. A clipping level stores its shape
 * quads, draws its content into a target of its own, masks that and copies it onto the target
 * below. Pending quads are drawn with the target and mode current at flush, so code that changes
 * either must flush first.
 */
#include "engine/backend/sdl/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace eng {

// What the renderer keeps for one Texture. The texture points to it through backendHandle and
// handles_ lists it, so whichever side goes first can clean up the other.
struct SdlRenderer::Handle {
    Texture* owner = nullptr;
    SDL_Texture* tex = nullptr;  // its own, or its atlas page
    SDL_Texture* mask = nullptr; // alpha thresholded copy, for stencil shapes
    float maskThreshold = -1;
    TextureAtlas::Slot slot; // page -1: a texture of its own
};

namespace {

SDL_BlendFactor sdlFactor(BlendFactor f)
{
    switch (f) {
    case BlendFactor::Zero:
        return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::One:
        return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SrcColor:
        return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
        return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstAlpha:
        return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DstColor:
        return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::OneMinusDstColor:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
    return SDL_BLENDFACTOR_ONE;
}

// Straight colour again, for a renderer that cannot blend premultiplied.
void unpremultiply(const unsigned char* px, size_t bytes, std::vector<unsigned char>& out)
{
    out.assign(px, px + bytes);
    // Divides colour by alpha with rounding: 64 at alpha 128 becomes (16320 + 64) / 128 = 128.
    // Alpha 0 gives black instead of a division by zero, and the cap holds colours that exceed
    // their alpha.
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        const unsigned a = out[i + 3];
        if (a == 255) continue;
        for (size_t c = 0; c < 3; ++c)
            out[i + c] = a ? static_cast<unsigned char>(std::min(255u, (out[i + c] * 255u + a / 2) / a)) : 0;
    }
}

SDL_BlendMode sdlMode(const BlendFunc& b)
{
    // Colour and alpha use the same factors, so a clipping level's target also gathers the alpha
    // needed when it is copied down.
    return SDL_ComposeCustomBlendMode(sdlFactor(b.src), sdlFactor(b.dst), SDL_BLENDOPERATION_ADD, sdlFactor(b.src),
                                      sdlFactor(b.dst), SDL_BLENDOPERATION_ADD);
}

// Premultiplied images, sampled linearly.
void prepare(SDL_Texture* t, SDL_BlendMode mode)
{
    SDL_SetTextureBlendMode(t, mode);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
}

// Pages of 2048 (or what the renderer allows): a screen's images fit on
// one or two.
int atlasPageSize(SDL_Renderer* sdl)
{
    // If the query fails or reports no limit, 2048 stands.
    SDL_RendererInfo info{};
    int size = 2048;
    if (SDL_GetRendererInfo(sdl, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
        size = std::min({size, info.max_texture_width, info.max_texture_height});
    return size;
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : sdl_(renderer), atlas_(atlasPageSize(renderer))
{
    // Mask onto content: keep where the mask is set, or cut it out.
    keepMode_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                           SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // The mask is the source here. Content of alpha 200 under mask alpha 255 stays 200 with
    // keepMode_ and becomes 0 with cutMode_; under mask alpha 0 it is the other way round.
    cutMode_ =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Images are premultiplied, and so is content drawn over transparent
    // black (a clipping level's target).
    premulMode_ = sdlMode(BlendFunc());
    // Room for 1024 quads of 4 vertices and 6 indices before the vectors must grow.
    verts_.reserve(4096);
    indices_.reserve(6144);

    // Magenta and black checker for missing images.
    std::vector<uint32_t> px(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            px[y * 64 + x] = ((x / 8 + y / 8) % 2) ? 0xFF000000u : 0xFFFF00FFu;
    checker_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
    if (checker_) SDL_UpdateTexture(checker_, nullptr, px.data(), 64 * 4);
    // SDL's own software renderer has no custom blend modes: it gets straight
    // images and its fixed modes (normal and additive only).
    premultiplied_ = checker_ && SDL_SetTextureBlendMode(checker_, premulMode_) == 0;
    // From here premulMode_ means the normal mode, whichever kind of image is uploaded;
    // premultiplied_ tells uploadable, append and setBlendFunc which kind that is.
    if (!premultiplied_) premulMode_ = SDL_BLENDMODE_BLEND;
    mode_ = premulMode_;
}

SdlRenderer::~SdlRenderer()
{
    // Textures may outlive the renderer, so their pointers are cleared: otherwise they would call
    // forget on a dead object. An image in the atlas has no SDL texture of its own; its page is
    // destroyed once, below.
    for (Handle* h : handles_) {
        h->owner->backendHandle = nullptr;
        h->owner->backendDeleter = nullptr;
        if (h->tex && h->slot.page < 0) SDL_DestroyTexture(h->tex);
        if (h->mask) SDL_DestroyTexture(h->mask);
        delete h;
    }
    for (SDL_Texture* page : pages_)
        if (page) SDL_DestroyTexture(page);
    for (Level& l : levels_)
        for (SDL_Texture* t : {l.content, l.mask})
            if (t) SDL_DestroyTexture(t);
    for (SDL_Texture* t : {frame_, checker_})
        if (t) SDL_DestroyTexture(t);
}

void SdlRenderer::setFrame(int w, int h, float scaleX, float scaleY)
{
    // At least 1, because letterbox and beginFrame divide by these sizes.
    w = std::max(1, w);
    h = std::max(1, h);
    // Only dropped here; beginFrame creates a new one when it needs it.
    if ((w != w_ || h != h_) && frame_) {
        SDL_DestroyTexture(frame_);
        frame_ = nullptr;
    }
    w_ = w;
    h_ = h;
    sx_ = scaleX;
    sy_ = scaleY;
    // The visible area is in design points: 1280 pixels at scale 2 are 640 points.
    if (sx_ > 0 && sy_ > 0) setVisibleArea(Rect(0, 0, static_cast<float>(w_) / sx_, static_cast<float>(h_) / sy_));
}

void SdlRenderer::dropLevelTargets()
{
    for (Level& l : levels_)
        for (SDL_Texture** t : {&l.content, &l.mask})
            if (*t) {
                SDL_DestroyTexture(*t);
                *t = nullptr;
            }
}

SDL_Texture* SdlRenderer::target(SDL_Texture*& slot, int w, int h)
{
    // An existing texture is returned without comparing its size, so it must be dropped when the
    // size changes: setFrame does so for frame_, dropLevelTargets for the levels. After a failure
    // the slot stays null and the next call tries again.
    if (!slot) {
        slot = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!slot) log("render: cannot create a %dx%d target (%s)", w, h, SDL_GetError());
    }
    return slot;
}

SdlRenderer::Handle* SdlRenderer::handleFor(Texture* t)
{
    if (t->backendHandle) return static_cast<Handle*>(t->backendHandle);
    auto* h = new Handle();
    h->owner = t;
    // A texture released by an earlier renderer is decoded again.
    if (t->hasPixels() || t->reloadPixels()) {
        if (!uploadToAtlas(h)) {
            h->tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->getPixelsWide(),
                                       t->getPixelsHigh());
            if (h->tex) {
                SDL_UpdateTexture(h->tex, nullptr, uploadable(t->getPixels().data(), t->getPixels().size()),
                                  t->getPixelsWide() * 4);
                prepare(h->tex, premulMode_);
            }
        }
        if (h->tex) t->releasePixels(); // the GPU holds them now
    }
    if (!h->tex) log("render: cannot upload '%s' (%s)", t->getName().c_str(), SDL_GetError());
    // Stored even when the upload failed, so that it is neither tried nor logged again for each
    // quad.
    t->backendHandle = h;
    // Captures this, which is why the destructor has to clear it.
    t->backendDeleter = [this](void* p) { forget(static_cast<Handle*>(p)); };
    handles_.push_back(h);
    return h;
}

// Puts the image on a shared page, so that quads of different images can join one batch. On false
// the caller creates a separate texture: for a short-lived image, one the atlas cannot place, or a
// page that cannot be created or updated.
bool SdlRenderer::uploadToAtlas(Handle* h)
{
    Texture* t = h->owner;
    TextureAtlas::Slot slot;
    if (t->isShortLived()) return false;
    if (!atlas_.place(t->getPixelsWide(), t->getPixelsHigh(), slot)) return false;
    if (pages_.size() <= static_cast<size_t>(slot.page)) pages_.resize(static_cast<size_t>(slot.page) + 1, nullptr);
    // The reference is taken after the resize above, which may move the elements.
    SDL_Texture*& page = pages_[static_cast<size_t>(slot.page)];
    if (!page) {
        page = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, atlas_.pageSize(),
                                 atlas_.pageSize());
        if (page) prepare(page, premulMode_);
    }
    const int pad = TextureAtlas::kPadding;
    TextureAtlas::padded(uploadable(t->getPixels().data(), t->getPixels().size()), slot.w, slot.h, block_);
    // The update covers the padding round the slot too: with a padding of 2, a 100 × 50 image
    // would fill 104 × 54 pixels.
    SDL_Rect at{slot.x - pad, slot.y - pad, slot.w + 2 * pad, slot.h + 2 * pad};
    if (!page || SDL_UpdateTexture(page, &at, block_.data(), at.w * 4) != 0) {
        atlas_.release(slot); // a texture of its own then
        return false;
    }
    // Set only on success. Until then the slot keeps page -1, by which forget and the destructor
    // know that tex is to be destroyed.
    h->slot = slot;
    h->tex = page;
    return true;
}

void SdlRenderer::forget(Handle* h)
{
    handles_.erase(std::remove(handles_.begin(), handles_.end(), h), handles_.end());
    // The page stays, since other images share it; only the slot is given back.
    if (h->slot.page >= 0)
        atlas_.release(h->slot);
    else if (h->tex)
        SDL_DestroyTexture(h->tex);
    if (h->mask) SDL_DestroyTexture(h->mask);
    delete h;
}

SDL_Texture* SdlRenderer::maskFor(Texture* t, float threshold)
{
    Handle* h = handleFor(t);
    // One mask is kept per texture, for the last threshold asked for; a texture used with two
    // thresholds in turn is rebuilt at each change.
    if (h->mask && h->maskThreshold == threshold) return h->mask;
    if (h->mask) SDL_DestroyTexture(h->mask);
    // From the alpha mask: the RGBA copy is gone after upload.
    const int tw = t->getPixelsWide(), th = t->getPixelsHigh();
    std::vector<unsigned char> px(static_cast<size_t>(tw) * th * 4, 255);
    // A threshold of 0.5 gives 127 (127.5 cut off), so alpha 128 counts and 127 does not.
    auto limit = static_cast<unsigned char>(std::clamp(threshold, 0.0f, 1.0f) * 255.0f);
    for (int row = 0; row < th; ++row)
        for (int x = 0; x < tw; ++x) {
            // Premultiplied white or nothing.
            unsigned char* p = &px[(static_cast<size_t>(row) * tw + x) * 4];
            // Rows are mirrored between the two: in an image 64 high, row 0 of px reads row 63 of
            // the alpha mask.
            p[0] = p[1] = p[2] = p[3] = t->alphaAt(x, th - 1 - row) > limit ? 255 : 0;
        }
    h->mask = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->getPixelsWide(),
                                t->getPixelsHigh());
    if (h->mask) {
        SDL_UpdateTexture(h->mask, nullptr, px.data(), t->getPixelsWide() * 4);
        prepare(h->mask, premulMode_);
    }
    h->maskThreshold = threshold;
    return h->mask;
}

// Largest rectangle of the frame's aspect that fits the window, centred.
SDL_Rect SdlRenderer::letterbox() const
{
    int ww = 0, wh = 0;
    SDL_GetRendererOutputSize(sdl_, &ww, &wh);
    // The smaller ratio fits both ways: a 1280 × 720 frame in a 1600 × 1200 window takes 1.25,
    // giving 1600 × 900 with 150 pixels above and below.
    float scale = std::min(static_cast<float>(ww) / w_, static_cast<float>(wh) / h_);
    SDL_Rect dst{0, 0, static_cast<int>(w_ * scale + 0.5f), static_cast<int>(h_ * scale + 0.5f)};
    dst.x = (ww - dst.w) / 2;
    dst.y = (wh - dst.h) / 2;
    return dst;
}

void SdlRenderer::setTarget(SDL_Texture* t)
{
    SDL_SetRenderTarget(sdl_, t);
    // Back in the window, drawing must land inside the bars again.
    if (!t && frameInWindow_) SDL_RenderSetViewport(sdl_, &viewport_);
}

void SdlRenderer::beginFrame()
{
    batches_ = 0;
    quads_ = 0;
    depth_ = 0;
    mode_ = premulMode_;
    // Read once per frame, so a change of toWindow_ waits for the next beginFrame and one frame
    // never mixes both ways.
    frameInWindow_ = toWindow_;
    int tw = w_, th = h_;
    if (frameInWindow_) {
        viewport_ = letterbox();
        tw = std::max(1, viewport_.w);
        th = std::max(1, viewport_.h);
    }
    // From frame pixels to target pixels: a frame 1280 wide in a letterbox 1600 wide gives 1.25.
    // When drawing into frame_ both factors are 1.
    kx_ = static_cast<float>(tw) / w_;
    ky_ = static_cast<float>(th) / h_;
    // Level targets have the size of the frame's target, so content is copied down without
    // scaling.
    if (tw != targetW_ || th != targetH_) dropLevelTargets();
    targetW_ = tw;
    targetH_ = th;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    if (frameInWindow_) {
        // Black bars around the letterbox, then draw inside it.
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_RenderSetViewport(sdl_, nullptr);
        SDL_RenderClear(sdl_);
        SDL_RenderSetViewport(sdl_, &viewport_);
    } else {
        SDL_SetRenderTarget(sdl_, target(frame_, w_, h_));
        SDL_RenderClear(sdl_);
    }
}

void SdlRenderer::append(SDL_Texture* tex, const Vertex q[4], bool opaque)
{
    // Joining only consecutive quads keeps the drawing order. The blend mode needs no test here,
    // because setBlendFunc flushes before changing it.
    if (tex != batchTex_ || opaque != batchOpaque_ || verts_.size() + 4 > 65536) flush();
    batchTex_ = tex;
    batchOpaque_ = opaque;
    int base = static_cast<int>(verts_.size());
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = q[i];
        // Premultiplied, like the images.
        auto pm = [&](uint8_t c) { return premultiplied_ ? static_cast<uint8_t>((c * v.color.a + 127) / 255) : c; };
        // Design y grows upwards and SDL's downwards: with h_ 720, sy_ 2 and ky_ 1, y = 100 lands
        // on 720 - 200 = 520. Colour 200 at alpha 128 is premultiplied to 100, while alpha passes
        // unchanged.
        verts_.push_back({{v.x * sx_ * kx_, (static_cast<float>(h_) - v.y * sy_) * ky_},
                          {pm(v.color.r), pm(v.color.g), pm(v.color.b), v.color.a},
                          {v.u, v.v}});
    }
    // bottom left, bottom right, top left, top right → two triangles
    const int idx[6] = {0, 1, 2, 2, 1, 3};
    // Indices count from the quad's first vertex: the second quad of a batch has base 4 and adds
    // 4, 5, 6, 6, 5, 7.
    for (int i : idx)
        indices_.push_back(base + i);
}

void SdlRenderer::flush()
{
    // With nothing pending a flush costs nothing and is not counted as a batch.
    if (verts_.empty()) return;
    // Untextured geometry blends with the renderer's draw mode, textured
    // with the texture's (pages are shared by quads of every blend).
    const SDL_BlendMode mode = batchOpaque_ ? SDL_BLENDMODE_NONE : mode_;
    if (!batchTex_)
        SDL_SetRenderDrawBlendMode(sdl_, mode);
    else
        SDL_SetTextureBlendMode(batchTex_, mode);
    SDL_RenderGeometry(sdl_, batchTex_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++batches_;
    verts_.clear();
    indices_.clear();
}

void SdlRenderer::prepareTexture(Texture* texture)
{
    // Uploads ahead of time what the first drawQuad would otherwise upload in the middle of a
    // frame.
    if (texture && texture->getPixelsWide() > 0) handleFor(texture);
}

void SdlRenderer::drawQuad(Texture* texture, const Vertex quad[4])
{
    ++quads_;
    // While a level collects its shape, quads are only stored, with their original texture
    // coordinates; endStencil draws them. The texture pointer is kept as it is, so the texture
    // must live until then.
    if (depth_ > 0 && levels_[static_cast<size_t>(depth_ - 1)].writing) {
        StencilQuad s{texture, {}};
        std::copy(quad, quad + 4, s.q);
        levels_[static_cast<size_t>(depth_ - 1)].quads.push_back(s);
        return;
    }
    // Blending normally (premultiplied, or straight without custom modes).
    const bool opaque = mode_ == premulMode_ && isOpaque(texture, quad);
    // Without a usable texture the quad is drawn in its vertex colours alone. Opaque quads are
    // batched apart, as flush turns blending off for them.
    if (!texture || texture->getPixelsWide() <= 0) return append(nullptr, quad, opaque);
    Handle* h = handleFor(texture);
    if (h->slot.page < 0) return append(h->tex, quad, opaque);
    Vertex q[4];
    // Coordinates of the whole image become those of its slot on the page, in a copy because the
    // caller's quad is const.
    atlas_.remapQuad(h->slot, quad, q);
    append(h->tex, q, opaque);
}

void SdlRenderer::drawMissingTexture(const Vertex quad[4], const std::string& imageName)
{
    logMissingOnce(imageName);
    // For a stencil only the shape matters. drawQuad counts the quad itself, so the counter below
    // comes after this return.
    if (depth_ > 0 && levels_[static_cast<size_t>(depth_ - 1)].writing) return drawQuad(nullptr, quad);
    ++quads_;
    Vertex q[4];
    std::copy(quad, quad + 4, q);
    // Same corner order as append, with v = 1 at the bottom. The whole checker is stretched over
    // the quad, and of the colour only alpha is kept, so fading still shows.
    const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        q[i].u = uv[i][0];
        q[i].v = uv[i][1];
        q[i].color = Color4B(255, 255, 255, quad[i].color.a);
    }
    append(checker_, q);
}

SDL_Texture* SdlRenderer::currentTarget()
{
    // Looks from the innermost level outwards for one that is drawing content. With two levels
    // open and the inner one still collecting its shape, the outer content is the target; with
    // none, it is the frame's own.
    for (int d = depth_; d > 0; --d) {
        Level& l = levels_[static_cast<size_t>(d - 1)];
        if (!l.writing) return l.content;
    }
    return frameInWindow_ ? nullptr : frame_;
}

const unsigned char* SdlRenderer::uploadable(const unsigned char* px, size_t bytes)
{
    if (premultiplied_) return px;
    // The result lives in a shared buffer that the next call overwrites, so it must be uploaded at
    // once.
    unpremultiply(px, bytes, straight_);
    return straight_.data();
}

void SdlRenderer::setBlendFunc(const BlendFunc& blend)
{
    SDL_BlendMode mode = sdlMode(blend);
    if (!premultiplied_) {
        // The fixed modes cover two cases: One/One maps to additive, and other pairs fall back to
        // normal blending, with one log line if they were not normal.
        const bool additive = blend.dst == BlendFactor::One && blend.src == BlendFactor::One;
        if (!additive && !blend.isNormal() && !blendWarned_) {
            log("render: this SDL renderer lacks custom blend modes; blending normally");
            blendWarned_ = true;
        }
        mode = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    }
    if (mode == mode_) return;
    // Pending quads were given under the old mode, and flush applies mode_, so it has to run
    // before the change.
    flush();
    mode_ = mode;
}

void SdlRenderer::beginStencil(float alphaThreshold)
{
    // Quads drawn so far belong to the target below this level.
    flush();
    // levels_ is never shrunk here: an entry's textures and quad list are reused by the next
    // stencil at the same depth.
    if (static_cast<int>(levels_.size()) <= depth_) levels_.emplace_back();
    Level& l = levels_[static_cast<size_t>(depth_++)];
    l.quads.clear();
    l.threshold = alphaThreshold;
    l.writing = true;
}

void SdlRenderer::beginStencilContent(bool inverted)
{
    if (depth_ == 0) return;
    Level& l = levels_[static_cast<size_t>(depth_ - 1)];
    l.inverted = inverted;
    l.writing = false;
    // The level's shape quads were only stored, so none are pending when the target changes.
    // Clearing to transparent black leaves pixels without content invisible in the final copy.
    SDL_SetRenderTarget(sdl_, target(l.content, targetW_, targetH_));
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
}

void SdlRenderer::endStencil()
{
    if (depth_ == 0) return;
    Level& l = levels_[static_cast<size_t>(depth_ - 1)];
    if (l.writing) { // no content was drawn
        --depth_;
        return;
    }
    // The last content quads must reach l.content before the target switches to the mask.
    flush();
    // The mask: opaque where a stencil shape counts. A threshold of 1 takes
    // every pixel of the shape, transparent or not.
    SDL_SetRenderTarget(sdl_, target(l.mask, targetW_, targetH_));
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    const bool anyPixel = l.threshold >= 1.0f;
    // flush blends with mode_, so the content's mode is set aside while the shapes are drawn and
    // put back after their flush.
    const SDL_BlendMode contentMode = mode_;
    mode_ = premulMode_;
    for (StencilQuad& s : l.quads) {
        // A textured shape uses its thresholded copy. An untextured one counts whole or not at
        // all, by its first corner: at threshold 0.5 the limit is 127.5, so alpha 128 counts and
        // 127 is skipped. When any pixel counts, m stays null and the full quad is filled.
        SDL_Texture* m = nullptr;
        if (s.tex && s.tex->getPixelsWide() > 0 && !anyPixel)
            m = maskFor(s.tex, l.threshold);
        else if (!anyPixel && s.q[0].color.a <= l.threshold * 255.0f)
            continue;
        // White at full alpha, so a faded or tinted shape still masks fully.
        for (Vertex& v : s.q)
            v.color = Color4B(255, 255, 255, 255);
        append(m, s.q);
    }
    flush();
    mode_ = contentMode;

    bool ok = l.content && l.mask && SDL_SetTextureBlendMode(l.mask, l.inverted ? cutMode_ : keepMode_) == 0 &&
              SDL_SetTextureBlendMode(l.content, premulMode_) == 0;
    if (ok) {
        SDL_SetRenderTarget(sdl_, l.content);
        // Multiplies the content by the mask or by its inverse, according to the mode set above.
        SDL_RenderCopy(sdl_, l.mask, nullptr, nullptr);
    } else {
        if (!blendWarned_) log("render: this SDL renderer lacks custom blend modes; clipping is not applied");
        blendWarned_ = true;
        if (l.content) SDL_SetTextureBlendMode(l.content, SDL_BLENDMODE_BLEND);
    }
    SDL_Texture* content = l.content;
    // Lowered first, so that currentTarget finds the level below. The copy then becomes part of
    // that level's content and is masked again when it ends, which is how nested clipping
    // combines.
    --depth_;
    setTarget(currentTarget());
    if (content) SDL_RenderCopy(sdl_, content, nullptr, nullptr);
}

void SdlRenderer::endFrame()
{
    flush();
    SDL_SetRenderTarget(sdl_, nullptr);
}

SDL_Rect SdlRenderer::present()
{
    // The frame is already in the window's back buffer, bars included; otherwise frame_ still has
    // to be scaled into it.
    if (frameInWindow_) {
        SDL_RenderPresent(sdl_);
        return viewport_;
    }
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderSetViewport(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_Rect dst = letterbox();
    if (frame_) {
        // Replaces the window's pixels instead of blending, so the alpha left in the frame has no
        // effect.
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl_, frame_, nullptr, &dst);
    }
    SDL_RenderPresent(sdl_);
    return dst;
}

bool SdlRenderer::readPixels(std::vector<unsigned char>& rgba, int& w, int& h)
{
    // Works only for frames drawn into frame_, which keeps its pixels after present. On this
    // return the arguments are untouched, while a failed read below has already set the size and
    // resized the buffer.
    if (!frame_ || frameInWindow_) return false;
    w = w_;
    h = h_;
    rgba.resize(static_cast<size_t>(w_) * h_ * 4);
    SDL_SetRenderTarget(sdl_, frame_);
    int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w_ * 4);
    SDL_SetRenderTarget(sdl_, nullptr);
    if (rc != 0) log("screenshot: cannot read the frame (%s)", SDL_GetError());
    return rc == 0;
}

} // namespace eng
