/*
 * Records a frame as vertices and a list of commands, then plays them back to OpenGL ES 2 in one
 * pass. Between beginFrame() and endFrame(), the draw, stencil and blend calls fill verts_ and
 * commands_; endFrame() uploads the vertices at once and walks the commands in order. Textures
 * reach the GPU on first use through a Handle, either alone or in a shared atlas page. alive_
 * tells whether the GL names are valid: contextLost() zeroes them, and contextRestored() builds
 * them again. Clipping uses one stencil bit per nesting level, or scissor rectangles in
 * scissorOnly() mode.
 */
#include "engine/backend/gles/GlesRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace eng {

namespace {

// 16-bit indices reach 65536 vertices: one draw call holds at most this
// many quads, and one static index buffer serves every draw.
constexpr int kMaxQuadsPerDraw = 16384;
// One bit per nesting level, so a level's bit and the combined masks fit in an unsigned char.
constexpr int kStencilBits = 8;

const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_frame; // design → clip space: scale x, y, offset x, y
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_pos * u_frame.xy + u_frame.zw, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// highp where the GPU has it: mediump texture coordinates land between the
// wrong texels of large images. Images are premultiplied; the vertex
// colour is straight and multiplied by its alpha here.
const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_tex;
uniform float u_threshold; // stencil shapes: alpha at or below is no shape
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec4 c = texture2D(u_tex, v_uv) * vec4(v_color.rgb * v_color.a, v_color.a);
    if (c.a <= u_threshold) discard;
    gl_FragColor = c;
}
)";

GLuint compile(GLenum type, const char* src)
{
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char msg[512] = {};
        glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
        log("render: GLES shader does not compile: %s", msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Drains GL's error flags; false (and one log line naming `what`) when any
// was set.
bool glSucceeded(const char* what, const std::string& detail = {})
{
    GLenum first = glGetError();
    if (first == GL_NO_ERROR) return true;
    while (glGetError() != GL_NO_ERROR) {
    }
    log("render: GL error 0x%x: %s%s%s", first, what, detail.empty() ? "" : " ", detail.c_str());
    return false;
}

// Returns 0 on failure. A null rgba allocates the storage without filling it, as atlas pages need.
// On success the new texture stays bound to GL_TEXTURE_2D.
GLuint makeTexture(int w, int h, const unsigned char* rgba, const std::string& name)
{
    glSucceeded("before a texture upload"); // an earlier fault is not this texture's
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Linear, like the software rasteriser, so scaled images stay smooth;
    // clamped, as GLES2 needs for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Out of memory: the sprites show the missing-image pattern rather
    // than vanish.
    if (!glSucceeded("cannot allocate a texture of", std::to_string(w) + "x" + std::to_string(h) + " for " + name)) {
        glDeleteTextures(1, &t);
        return 0;
    }
    return t;
}

} // namespace

// The renderer's side of one Texture, which points back to it through backendHandle. With a slot
// page of 0 or more, tex is the name of a page shared with other images, so it must not be deleted
// through this handle.
struct GlesRenderer::Handle {
    Texture* owner = nullptr;
    GLuint tex = 0;          // its own, or its atlas page
    TextureAtlas::Slot slot; // page -1: a texture of its own
};

// Needs a current GL context. A failure to build the program is not fatal: endFrame() then draws
// nothing.
GlesRenderer::GlesRenderer()
{
    verts_.reserve(8192);
    commands_.reserve(256);
    alive_ = true;
    createGlObjects();
}

GlesRenderer::~GlesRenderer()
{
    // Textures may outlive the renderer, so each is cut loose first: its deleter captures this and
    // would call into a dead object.
    for (Handle* h : handles_) {
        h->owner->backendHandle = nullptr;
        h->owner->backendDeleter = nullptr;
        if (alive_ && h->tex && h->slot.page < 0) glDeleteTextures(1, &h->tex);
        delete h;
    }
    if (alive_) {
        for (GLuint page : pages_)
            if (page) glDeleteTextures(1, &page);
        releaseGlObjects();
    }
}

// Builds what dies with a context: the program, the index and vertex buffers and the two built-in
// textures. contextRestored() calls it again, so it must not assume a first run.
bool GlesRenderer::createGlObjects()
{
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vs && fs) {
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        // Attribute locations take effect at link time, so they are bound before glLinkProgram.
        glBindAttribLocation(program_, static_cast<GLuint>(aPos_), "a_pos");
        glBindAttribLocation(program_, static_cast<GLuint>(aUv_), "a_uv");
        glBindAttribLocation(program_, static_cast<GLuint>(aColor_), "a_color");
        glLinkProgram(program_);
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char msg[512] = {};
            glGetProgramInfoLog(program_, sizeof msg, nullptr, msg);
            log("render: GLES program does not link: %s", msg);
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program_) return false;
    uFrame_ = glGetUniformLocation(program_, "u_frame");
    uThreshold_ = glGetUniformLocation(program_, "u_threshold");
    uTex_ = glGetUniformLocation(program_, "u_tex");

    // The highest index is 16383 * 4 + 3 = 65535, just within a GLushort.
    std::vector<GLushort> idx(static_cast<size_t>(kMaxQuadsPerDraw) * 6);
    for (int q = 0; q < kMaxQuadsPerDraw; ++q) {
        // bottom left, bottom right, top left, top right → two triangles
        const int order[6] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 6; ++i)
            idx[static_cast<size_t>(q) * 6 + i] = static_cast<GLushort>(q * 4 + order[i]);
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLushort)), idx.data(),
                 GL_STATIC_DRAW);
    glSucceeded("cannot allocate the index buffer");
    glGenBuffers(1, &vbo_);
    vboBytes_ = 0;

    // One white texel lets untextured quads go through the same shader: white times the vertex
    // colour is the vertex colour.
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white, "solid quads");
    // Magenta and black squares for missing images.
    std::vector<unsigned char> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * 64 + x) * 4];
            bool on = (x / 8 + y / 8) % 2 == 0;
            p[0] = p[2] = on ? 255 : 0;
            p[1] = 0;
            p[3] = 255;
        }
    checker_ = makeTexture(64, 64, px.data(), "missing images");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    checkStencilBits();
    // Pages of 1024 (or what the GPU allows): a page is allocated whole, and
    // at 2048 the last one of a round stood mostly empty (16 MiB a page; a
    // round at line level 60 drew 2 more draw calls at 1024, and 11 MiB less
    // memory). Their places outlive a lost context, so the size is chosen once.
    if (atlas_.pageCount() == 0) atlas_ = TextureAtlas(std::min(1024, std::max(1, maxTextureSize_)));
    return true;
}

void GlesRenderer::releaseGlObjects()
{
    if (program_) glDeleteProgram(program_);
    for (GLuint b : {vbo_, ibo_})
        if (b) glDeleteBuffers(1, &b);
    for (GLuint t : {white_, checker_})
        if (t) glDeleteTextures(1, &t);
    program_ = vbo_ = ibo_ = white_ = checker_ = 0;
    vboBytes_ = 0;
}

void GlesRenderer::contextLost()
{
    // The names died with the context; deleting them now would hit
    // whatever context is current.
    alive_ = false;
    program_ = vbo_ = ibo_ = white_ = checker_ = 0;
    vboBytes_ = 0;
    for (Handle* h : handles_)
        h->tex = 0;
    // The page count is kept, since the slots still refer to pages by index; uploadToPage()
    // creates a page again where it finds a zero.
    pages_.assign(pages_.size(), 0);
    // Recorded draws hold the dead texture names, so the rest of the frame is dropped.
    verts_.clear();
    commands_.clear();
    depth_ = 0;
}

// Needs the new context to be current. False when the program fails, before any texture is tried,
// or when at least one texture could not be uploaded.
bool GlesRenderer::contextRestored()
{
    if (alive_) { // called without a loss: the old names are still ours
        releaseGlObjects();
        for (Handle* h : handles_)
            if (h->tex && h->slot.page < 0) glDeleteTextures(1, &h->tex);
        for (GLuint page : pages_)
            if (page) glDeleteTextures(1, &page);
    }
    pages_.assign(pages_.size(), 0);
    alive_ = true;
    if (!createGlObjects()) return false;
    // upload() comes first in the expression below, so one failed texture does not stop the others
    // from being tried.
    bool all = true;
    for (Handle* h : handles_)
        all = upload(h) && all;
    return all;
}

void GlesRenderer::checkStencilBits()
{
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    stencilBits_ = bits;
    if (bits == 0 && !stencilWarned_)
        log("render: the surface has no stencil bits; clipping falls back to scissor boxes (rectangles only)");
    stencilWarned_ = stencilWarned_ || bits == 0;
}

bool GlesRenderer::surfaceCreated()
{
    // A new surface on the context that still holds our objects: keep them
    // (building them again would leave the old ones behind).
    if (alive_ && program_ && glIsProgram(program_)) {
        ++reuses_;
        checkStencilBits();
        return true;
    }
    // Marks the old names as dead first, so contextRestored() does not delete them in the new
    // context.
    contextLost();
    return contextRestored();
}

// The sizes are kept at 1 or more, because they are divisors later. With w 800 and scaleX 2 the
// visible area is 400 design units wide.
void GlesRenderer::setFrame(int w, int h, float scaleX, float scaleY)
{
    w_ = std::max(1, w);
    h_ = std::max(1, h);
    sx_ = scaleX;
    sy_ = scaleY;
    if (sx_ > 0 && sy_ > 0) setVisibleArea(Rect(0, 0, static_cast<float>(w_) / sx_, static_cast<float>(h_) / sy_));
    if (!customViewport_) {
        vx_ = vy_ = 0;
        vw_ = w_;
        vh_ = h_;
    }
}

void GlesRenderer::setViewport(int x, int y, int w, int h)
{
    customViewport_ = true;
    vx_ = x;
    vy_ = y;
    vw_ = std::max(1, w);
    vh_ = std::max(1, h);
}

// The deleter lets the Texture give its handle back through forget(). The handle is kept even if
// the upload fails, so drawQuad() shows the checker pattern and the upload is not tried again on
// each draw.
GlesRenderer::Handle* GlesRenderer::handleFor(Texture* t)
{
    if (t->backendHandle) return static_cast<Handle*>(t->backendHandle);
    auto* h = new Handle();
    h->owner = t;
    t->backendHandle = h;
    t->backendDeleter = [this](void* p) { forget(static_cast<Handle*>(p)); };
    handles_.push_back(h);
    upload(h);
    return h;
}

// The pixels are released at the end, so uploading again for a new context depends on
// reloadPixels().
bool GlesRenderer::upload(Handle* h)
{
    Texture* t = h->owner;
    if (!t->hasPixels() && !t->reloadPixels()) return false;
    if (t->getPixelsWide() > maxTextureSize_ || t->getPixelsHigh() > maxTextureSize_) {
        log("render: '%s' is %dx%d, larger than this GPU's %d", t->getName().c_str(), t->getPixelsWide(),
            t->getPixelsHigh(), maxTextureSize_);
        return false;
    }
    // An image placed once keeps its place (a lost context re-creates its
    // page around it).
    if (h->slot.page < 0 && !t->isShortLived()) atlas_.place(t->getPixelsWide(), t->getPixelsHigh(), h->slot);
    if (h->slot.page >= 0)
        uploadToPage(h);
    else
        h->tex = makeTexture(t->getPixelsWide(), t->getPixelsHigh(), t->getPixels().data(), "'" + t->getName() + "'");
    // The GPU has it now; hit tests keep the alpha.
    t->releasePixels();
    return h->tex != 0;
}

bool GlesRenderer::uploadToPage(Handle* h)
{
    const TextureAtlas::Slot& slot = h->slot;
    if (pages_.size() <= static_cast<size_t>(slot.page)) pages_.resize(static_cast<size_t>(slot.page) + 1, 0);
    GLuint& page = pages_[static_cast<size_t>(slot.page)];
    if (!page)
        page = makeTexture(atlas_.pageSize(), atlas_.pageSize(), nullptr, "atlas page " + std::to_string(slot.page));
    if (!page) return false;
    // The block carries a border on each side, so it starts pad pixels before the slot and is 2 *
    // pad larger each way. Linear filtering at an image's edge then reads the border rather than a
    // neighbouring image.
    const int pad = TextureAtlas::kPadding;
    TextureAtlas::padded(h->owner->getPixels().data(), slot.w, slot.h, block_);
    glBindTexture(GL_TEXTURE_2D, page);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x - pad, slot.y - pad, slot.w + 2 * pad, slot.h + 2 * pad, GL_RGBA,
                    GL_UNSIGNED_BYTE, block_.data());
    h->tex = page;
    return page != 0;
}

// Reached through the texture's deleter. An atlas place is given back even without a context, as
// it is only bookkeeping; the page texture itself stays for its other images.
void GlesRenderer::forget(Handle* h)
{
    handles_.erase(std::remove(handles_.begin(), handles_.end(), h), handles_.end());
    if (h->slot.page >= 0)
        atlas_.release(h->slot);
    else if (alive_ && h->tex)
        glDeleteTextures(1, &h->tex);
    delete h;
}

void GlesRenderer::beginFrame()
{
    verts_.clear();
    commands_.clear();
    depth_ = 0;
    quads_ = 0;
    blend_ = BlendFunc();
}

// Joins the quad to the last command when texture and opacity match and the draw has room;
// otherwise it starts a new draw. Earlier commands are not searched, because the painting order
// and any stencil, scissor or blend change in between must be kept. Quads with textures A, A, B, A
// make three draws. first counts quads, not vertices.
void GlesRenderer::append(unsigned tex, const Vertex q[4], bool opaque)
{
    if (commands_.empty() || commands_.back().kind != Command::Draw || commands_.back().tex != tex ||
        commands_.back().opaque != opaque || commands_.back().count >= kMaxQuadsPerDraw) {
        Command c{};
        c.kind = Command::Draw;
        c.tex = tex;
        c.opaque = opaque;
        c.first = static_cast<int>(verts_.size() / 4);
        commands_.push_back(c);
    }
    verts_.insert(verts_.end(), q, q + 4);
    ++commands_.back().count;
    ++quads_;
}

void GlesRenderer::drawQuad(Texture* texture, const Vertex quad[4])
{
    if (!alive_) return;
    if (scissorOnly() && depth_ > 0 && levels_[static_cast<size_t>(depth_ - 1)].writing)
        return addScissorShape(texture && texture->getPixelsWide() > 0, quad);
    // Stencil shapes draw no colour: they keep their batches.
    const bool writing = depth_ > 0 && levels_[static_cast<size_t>(depth_ - 1)].writing;
    // An opaque draw runs with blending switched off, so any other blend function rules it out.
    const bool opaque = blend_.isNormal() && !writing && isOpaque(texture, quad);
    if (!texture || texture->getPixelsWide() <= 0) return append(white_, quad, opaque);
    Handle* h = handleFor(texture);
    // A texture without a GL name, such as one too large for the GPU, shows as the checker
    // pattern.
    if (!h->tex) return append(checker_, quad);
    if (h->slot.page < 0) return append(h->tex, quad, opaque);
    Vertex q[4];
    atlas_.remapQuad(h->slot, quad, q);
    append(h->tex, q, opaque);
}

void GlesRenderer::prepareTexture(Texture* texture)
{
    if (alive_ && texture && texture->getPixelsWide() > 0) handleFor(texture);
}

void GlesRenderer::drawMissingTexture(const Vertex quad[4], const std::string& imageName)
{
    logMissingOnce(imageName);
    if (!alive_) return;
    if (scissorOnly() && depth_ > 0 && levels_[static_cast<size_t>(depth_ - 1)].writing)
        return addScissorShape(false, quad);
    // The quad's own coordinates were meant for the image that is missing, so the whole checker
    // texture is stretched over it instead. The tint is dropped, but alpha is kept so the pattern
    // fades as the image would have.
    Vertex q[4];
    const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        q[i] = quad[i];
        q[i].u = uv[i][0];
        q[i].v = uv[i][1];
        q[i].color = Color4B(255, 255, 255, quad[i].color.a);
    }
    append(checker_, q);
}

// Records the stencil state that fits the innermost level. While that level is still writing,
// shapes set its bit; otherwise content is tested against the bits of the finished levels.
// beginStencil() asks for a clear to wipe the bit left by an earlier clip at the same depth.
void GlesRenderer::pushStencilState(bool clear)
{
    Command c{};
    c.kind = Command::Stencil;
    // Below any alpha, so the shader discards nothing unless a shape sets a threshold. There 0.5
    // becomes (127 + 0.5) / 255, which drops alpha 127 and keeps 128.
    c.threshold = -1;
    c.clear = false;
    if (depth_ > 0 && levels_[static_cast<size_t>(depth_ - 1)].writing) {
        const Level& l = levels_[static_cast<size_t>(depth_ - 1)];
        c.testing = c.writing = true;
        // Past the last bit the shapes write nothing, and the content is
        // drawn clipped by the outer levels only.
        c.bit = l.applied ? static_cast<unsigned char>(1u << (depth_ - 1)) : 0;
        c.clear = clear && l.applied;
        // A threshold of 1 takes every pixel of the shape, transparent or
        // not; otherwise alpha must be above it, in whole 1/255 steps.
        if (l.threshold < 1.0f) c.threshold = (std::floor(std::clamp(l.threshold, 0.0f, 1.0f) * 255.0f) + 0.5f) / 255;
    } else {
        // Content shows where the masked bits equal ref. With a plain outer level and an inverted
        // inner one, mask is 3 and ref is 1: inside the first shape and outside the second. Levels
        // past the eighth have no bit and are skipped.
        for (int d = 0; d < depth_; ++d) {
            const Level& l = levels_[static_cast<size_t>(d)];
            if (!l.applied || l.writing) continue;
            auto bit = static_cast<unsigned char>(1u << d);
            c.mask |= bit;
            if (!l.inverted) c.ref |= bit;
        }
        c.testing = c.mask != 0;
    }
    commands_.push_back(c);
}

// A repeated blend function is dropped, since a recorded command ends the current batch.
void GlesRenderer::setBlendFunc(const BlendFunc& blend)
{
    if (!alive_ || blend == blend_) return;
    blend_ = blend;
    Command c{};
    c.kind = Command::Blend;
    c.blend = blend;
    commands_.push_back(c);
}

// Folds one shape quad into the current level. The level can be used as a box only while rectangle
// stays true, which takes a single solid, axis-aligned quad; a second shape clears it.
void GlesRenderer::addScissorShape(bool textured, const Vertex q[4])
{
    Level& l = levels_[static_cast<size_t>(depth_ - 1)];
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    // Either upright or turned by a quarter: the corners come as bottom left, bottom right, top
    // left, top right.
    const bool aligned =
        (same(q[0].y, q[1].y) && same(q[0].x, q[2].x)) || (same(q[0].x, q[1].x) && same(q[0].y, q[2].y));
    // The whole quad counts at threshold 1, or when it is one solid colour
    // above the threshold; a picture's outline is no rectangle.
    const bool solid = l.threshold >= 1.0f || (!textured && q[0].color.a > l.threshold * 255.0f);
    if (!textured && !solid) return; // a transparent solid quad adds nothing
    Rect r(std::min({q[0].x, q[1].x, q[2].x, q[3].x}), std::min({q[0].y, q[1].y, q[2].y, q[3].y}), 0, 0);
    r.size.width = std::max({q[0].x, q[1].x, q[2].x, q[3].x}) - r.origin.x;
    r.size.height = std::max({q[0].y, q[1].y, q[2].y, q[3].y}) - r.origin.y;
    l.rectangle = l.rectangle && aligned && solid && !l.anyShape;
    l.shapes = r;
    l.anyShape = true;
}

void GlesRenderer::pushScissor(const Level* level)
{
    Command c{};
    c.kind = Command::Scissor;
    c.testing = level && level->scissoring;
    if (c.testing) std::copy(level->box, level->box + 4, c.box);
    commands_.push_back(c);
}

// Opens a clip level whose shapes are drawn next; beginStencilContent() and then endStencil()
// follow. Level entries are reused, so leftovers from an earlier clip at this depth are reset
// here.
void GlesRenderer::beginStencil(float alphaThreshold)
{
    if (!alive_) return;
    if (static_cast<int>(levels_.size()) <= depth_) levels_.emplace_back();
    Level& l = levels_[static_cast<size_t>(depth_++)];
    l.threshold = alphaThreshold;
    l.inverted = false;
    l.writing = true;
    if (scissorOnly()) {
        l.rectangle = true;
        l.anyShape = false;
        return;
    }
    // depth_ is already one higher, so levels 1 to 8 get a bit and deeper ones do not.
    l.applied = depth_ <= kStencilBits;
    if (!l.applied && !depthWarned_) {
        log("render: clipping nested deeper than %d levels is not applied", kStencilBits);
        depthWarned_ = true;
    }
    pushStencilState(true);
}

void GlesRenderer::beginStencilContent(bool inverted)
{
    if (!alive_ || depth_ == 0) return;
    Level& l = levels_[static_cast<size_t>(depth_ - 1)];
    l.inverted = inverted;
    l.writing = false;
    if (scissorOnly()) {
        // Starts from the outer level's box, so the outer clip still holds when this level's own
        // shape cannot be turned into a box.
        const Level* outer = depth_ > 1 ? &levels_[static_cast<size_t>(depth_ - 2)] : nullptr;
        l.scissoring = outer && outer->scissoring;
        if (l.scissoring) std::copy(outer->box, outer->box + 4, l.box);
        if (!l.anyShape) {
            // No shape: nothing shows, or (inverted) nothing is cut away.
            if (!inverted) {
                l.scissoring = true;
                std::fill(l.box, l.box + 4, 0);
            }
        } else if (l.rectangle && !inverted) {
            // Design → GL window pixels; edges round to the pixel centres
            // a stencil would take.
            const float kx = sx_ * static_cast<float>(vw_) / static_cast<float>(w_);
            const float ky = sy_ * static_cast<float>(vh_) / static_cast<float>(h_);
            int x0 = vx_ + static_cast<int>(std::lround(l.shapes.origin.x * kx));
            int y0 = vy_ + static_cast<int>(std::lround(l.shapes.origin.y * ky));
            int x1 = vx_ + static_cast<int>(std::lround((l.shapes.origin.x + l.shapes.size.width) * kx));
            int y1 = vy_ + static_cast<int>(std::lround((l.shapes.origin.y + l.shapes.size.height) * ky));
            // Intersects with the outer box: 0 to 100 outside and 50 to 150 inside leave 50 to
            // 100.
            if (l.scissoring) {
                x0 = std::max(x0, l.box[0]);
                y0 = std::max(y0, l.box[1]);
                x1 = std::min(x1, l.box[0] + l.box[2]);
                y1 = std::min(y1, l.box[1] + l.box[3]);
            }
            l.box[0] = x0;
            l.box[1] = y0;
            // Boxes that do not meet give a negative width; zero shows nothing, while GL rejects
            // negative sizes.
            l.box[2] = std::max(0, x1 - x0);
            l.box[3] = std::max(0, y1 - y0);
            l.scissoring = true;
        } else if (!shapeWarned_) {
            log("render: without stencil bits a clip that is not a rectangle is drawn unclipped");
            shapeWarned_ = true;
        }
        return pushScissor(&l);
    }
    pushStencilState(false);
}

// Returns to the enclosing level. Nothing is cleared, so if that level was still collecting its
// shape in the stencil buffer, the bits it has already written stay.
void GlesRenderer::endStencil()
{
    if (!alive_ || depth_ == 0) return;
    --depth_;
    if (scissorOnly()) return pushScissor(depth_ > 0 ? &levels_[static_cast<size_t>(depth_ - 1)] : nullptr);
    pushStencilState(false);
}

void GlesRenderer::endFrame()
{
    batches_ = 0;
    if (!alive_ || !program_) return;
    // One upload of the whole frame; the buffer is orphaned first so the
    // driver need not wait for the previous frame's draws.
    const size_t bytes = verts_.size() * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // At least doubles when it must grow, so a slowly rising quad count does not change the size
    // every frame: a buffer of 1000 bytes that needs 1100 becomes 2000.
    if (bytes > vboBytes_) vboBytes_ = std::max(bytes, vboBytes_ * 2);
    if (vboBytes_ > 0) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
        if (!glSucceeded("cannot allocate the vertex buffer of", std::to_string(vboBytes_) + " bytes")) {
            vboBytes_ = 0; // asked again next frame
            return;
        }
        if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);

    glViewport(vx_, vy_, vw_, vh_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE); // mirrored sprites turn their triangles over
    // The scissor test and the write masks also limit glClear, so they are opened before it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    // Premultiplied colour over the frame, like the software rasteriser.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glUseProgram(program_);
    // Maps design 0 to -1 and w_ / sx_ to 1. With w_ 800 and sx_ 2 the scale is 0.005, so design x
    // 400 becomes 2 - 1 = 1.
    glUniform4f(uFrame_, 2.0f * sx_ / static_cast<float>(w_), 2.0f * sy_ / static_cast<float>(h_), -1.0f, -1.0f);
    glUniform1f(uThreshold_, -1.0f);
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    for (GLuint a : {aPos_, aUv_, aColor_})
        glEnableVertexAttribArray(a);

    // These two mirror the GL state, so a bind or a blend switch is issued only on a change.
    // blending starts true to match the glEnable above.
    GLuint bound = 0;
    bool blending = true;
    for (const Command& c : commands_) {
        if (c.kind == Command::Scissor) {
            if (c.testing) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(c.box[0], c.box[1], c.box[2], c.box[3]);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            continue;
        }
        if (c.kind == Command::Blend) {
            glBlendFunc(static_cast<GLenum>(c.blend.src), static_cast<GLenum>(c.blend.dst));
            continue;
        }
        if (c.kind == Command::Stencil) {
            if (c.testing)
                glEnable(GL_STENCIL_TEST);
            else
                glDisable(GL_STENCIL_TEST);
            if (c.writing) {
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                // Keeps shape writes to this level's bit, so the outer levels' bits survive
                // underneath. A bit of 0 writes nothing.
                glStencilMask(c.bit);
                if (c.clear) glClear(GL_STENCIL_BUFFER_BIT); // only this level's bit
                glStencilFunc(GL_ALWAYS, c.bit, 0xff);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            } else {
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glStencilMask(0);
                glStencilFunc(GL_EQUAL, c.ref, c.mask);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            }
            glUniform1f(uThreshold_, c.threshold);
            continue;
        }
        if (c.tex != bound) {
            glBindTexture(GL_TEXTURE_2D, c.tex);
            bound = c.tex;
        }
        // Equal means the state is wrong for this draw: opaque while blending is on, or the
        // reverse.
        if (c.opaque == blending) {
            blending = !c.opaque;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        // The indices start at vertex 0 for every draw, so the attribute pointers are moved to the
        // draw's first vertex instead. This is what lets a frame hold more than 65536 vertices.
        const auto* base = reinterpret_cast<const char*>(static_cast<size_t>(c.first) * 4 * sizeof(Vertex));
        glVertexAttribPointer(aPos_, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
        glVertexAttribPointer(aUv_, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
        glVertexAttribPointer(aColor_, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, color));
        glDrawElements(GL_TRIANGLES, c.count * 6, GL_UNSIGNED_SHORT, nullptr);
        ++batches_;
    }
    // Leaves open masks and no tests behind, so GL calls made after the frame, such as a clear,
    // are not limited by its last clip.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
#ifndef NDEBUG
    // Debug builds look after every frame (a query stalls the pipeline).
    glSucceeded("in the frame");
#endif
}

// Reads the viewport's rectangle, not the whole surface, and reports its size in w and h. The
// arguments are left untouched when the context is lost.
bool GlesRenderer::readPixels(std::vector<unsigned char>& rgba, int& w, int& h) const
{
    if (!alive_) return false;
    w = vw_;
    h = vh_;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(vx_, vy_, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's row 0 is the bottom one.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
    return true;
}

} // namespace eng
