#pragma once
// The renderer of the OpenGL ES 2 drawing path (Android's, and the desktop's
// with --renderer gles). One shader program draws every quad: textured,
// tinted by the vertex colour, premultiplied alpha (as our decoder gives
// it), filtered linearly.
// A frame is recorded first — quads into one vertex array, batched while
// they share a texture (and whether they are opaque: runs of opaque quads
// are drawn with blending off), clipping steps between them — and replayed at
// endFrame after one upload into one vertex buffer; the arrays keep their
// capacity, so a frame allocates nothing once they have grown.
//
// GL errors are looked up after every allocation (one log line naming what
// failed; a texture that could not be made draws as the missing-image
// pattern) and, in debug builds, after every frame.
//
// Clipping uses the stencil buffer (8 bits): nesting level n owns bit n-1.
// A surface without stencil bits is logged once, and clips fall back to
// scissor boxes where they are rectangles (one axis-aligned solid quad, not
// inverted); other clips are then drawn unclipped, logged once.
// Its stencil shapes set that bit where their alpha passes the threshold
// (the shader discards the rest), and content draws where every open
// level's bit is set, or clear when that level is inverted.
//
// GL names are only valid with their context. When the context is lost
// (Android destroys it on pause), call contextLost(); once a new context is
// current, contextRestored() re-creates the shader, the buffers and every
// texture this renderer uploaded, decoding them again from their source.
// A host's surface-created call thus constructs the renderer the first
// time and calls surfaceCreated() every later time (which keeps what the
// current context still holds); surface-changed calls
// setFrame; every call runs on the thread whose context is current.
//
// Small images share atlas pages (TextureAtlas): quads of different images
// then batch into one draw. After a context loss the pages are rebuilt
// from the images' sources, each in the place it had.
//
// Textures keep this renderer's handle in Texture::backendHandle: one GPU
// renderer per process draws a given texture.
#include "engine/render/Renderer.h"
#include "engine/render/TextureAtlas.h"

#include <string>
#include <vector>

namespace eng {

class GlesRenderer : public Renderer {
  public:
    // A GL ES 2 context must be current; see isReady().
    GlesRenderer();
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // False when the shader did not build (logged), or while lost.
    bool isReady() const { return program_ != 0; }

    // Frame of w × h pixels; a design point p lands on pixel
    // (p.x * scaleX, h - p.y * scaleY). The frame fills the viewport.
    void setFrame(int w, int h, float scaleX, float scaleY);
    // Where the frame goes in the current framebuffer, GL pixels with y up
    // (a letterboxed window); by default (0, 0, w, h) of setFrame.
    void setViewport(int x, int y, int w, int h);

    void beginFrame() override;
    void drawQuad(Texture* texture, const Vertex quad[4]) override;
    void prepareTexture(Texture* texture) override;
    void drawMissingTexture(const Vertex quad[4], const std::string& imageName) override;
    void setBlendFunc(const BlendFunc& blend) override;
    void beginStencil(float alphaThreshold) override;
    void beginStencilContent(bool inverted) override;
    void endStencil() override;
    void endFrame() override;

    // The context is gone: forget every GL name without touching GL.
    void contextLost();
    // A new context is current: shader, buffers and textures again.
    bool contextRestored();
    // The host's surface-created call (a context is current): keeps every
    // GL object when they are still valid in it, otherwise restores them.
    bool surfaceCreated();
    // surfaceCreated calls that kept the objects.
    int reuseCount() const { return reuses_; }

    // The frame's viewport, row 0 at the top, RGBA.
    bool readPixels(std::vector<unsigned char>& rgba, int& w, int& h) const;
    // Draw calls in the last frame (one per batch) and the quads drawn.
    int batchCount() const { return batches_; }
    int quadCount() const { return quads_; }

  private:
    struct Handle;
    // One step of the recorded frame.
    struct Command {
        enum Kind : unsigned char { Draw, Stencil, Blend, Scissor } kind;
        unsigned tex; // Draw: GL texture
        int first;    // Draw: first quad
        int count;    // Draw: quads
        bool opaque;  // Draw: every pixel at full alpha, blended normally: drawn without blending
        // Stencil: the state from here on.
        bool testing; // stencil test on
        bool writing; // drawing stencil shapes (no colour)
        bool clear;   // writing: clear this level's bit first
        unsigned char bit, ref, mask;
        float threshold; // shader discard limit, < 0: keep every pixel
        BlendFunc blend; // Blend: the pair from here on
        int box[4];      // Scissor (when testing): x, y, w, h in GL window pixels
    };
    struct Level {
        float threshold = 1;
        bool inverted = false;
        bool writing = true;
        bool applied = true; // false past the stencil's 8 bits
        // Without stencil bits: the shapes' bounds while they are one
        // axis-aligned solid rectangle, and the scissor box in force.
        Rect shapes;
        bool rectangle = true, anyShape = false;
        bool scissoring = false;
        int box[4] = {0, 0, 0, 0};
    };

    bool createGlObjects();
    void releaseGlObjects();
    Handle* handleFor(Texture* t);
    bool upload(Handle* h);
    bool uploadToPage(Handle* h);
    void forget(Handle* h);
    void append(unsigned tex, const Vertex q[4], bool opaque = false);
    void pushStencilState(bool clear);
    void checkStencilBits();
    // Scissor boxes stand in for the stencil on a surface without one.
    bool scissorOnly() const { return stencilBits_ == 0; }
    void addScissorShape(bool textured, const Vertex q[4]);
    void pushScissor(const Level* level);

    int w_ = 1, h_ = 1;
    float sx_ = 1, sy_ = 1;
    int vx_ = 0, vy_ = 0, vw_ = 1, vh_ = 1;
    bool customViewport_ = false;
    bool alive_ = false;

    unsigned program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0, checker_ = 0;
    int uFrame_ = -1, uThreshold_ = -1, uTex_ = -1;
    int aPos_ = 0, aUv_ = 1, aColor_ = 2;
    size_t vboBytes_ = 0;
    int maxTextureSize_ = 0;

    std::vector<Vertex> verts_;
    std::vector<Command> commands_;
    std::vector<Level> levels_;
    int depth_ = 0;
    std::vector<Handle*> handles_;
    TextureAtlas atlas_{1};       // sized once the GPU's limit is known
    std::vector<unsigned> pages_; // GL textures of the atlas, by page number
    std::vector<unsigned char> block_;
    int batches_ = 0, quads_ = 0;
    bool depthWarned_ = false;
    int reuses_ = 0;
    int stencilBits_ = 8;
    bool stencilWarned_ = false, shapeWarned_ = false;
    BlendFunc blend_; // while recording
};

} // namespace eng
