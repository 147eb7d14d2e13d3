#pragma once
// The desktop renderer on SDL_Renderer: quads are batched into
// SDL_RenderGeometry calls (one per run of quads sharing a texture; runs of
// opaque quads are drawn with SDL_BLENDMODE_NONE). A frame
// is drawn either straight into the window, inside a letterbox viewport of
// the frame's aspect (setDrawToWindow(true), what the game's window does),
// or into an offscreen target of the frame's pixel size that present()
// scales into the window and readPixels() reads (the default, and what
// screenshots use). Textures are uploaded on first use and their CPU copy
// released (an alpha mask stays for hit tests); small ones go onto shared
// atlas pages (TextureAtlas), so quads of different images batch together.
// ClippingNode's stencil is done with two more targets and
// custom blend modes: the content is drawn into its own target, the stencil
// shapes (thresholded copies of their textures) into a mask, the mask
// multiplies the content's pixels away (or keeps only them), and the result
// is composited back. Backends without custom blend modes draw the content
// unclipped (logged once).
//
// Why SDL_Renderer rather than our own OpenGL: drawing 800 transformed
// sprites through this class costs the same as the bare SDL calls for the
// same quads (bench_render: ratio ≈ 1.0), it runs on every SDL backend
// (GL, GLES, software) with one code path, and clipping needs no shaders.
#include "engine/render/Renderer.h"
#include "engine/render/TextureAtlas.h"

#include <SDL.h>
#include <string>
#include <vector>

namespace eng {

class SdlRenderer : public Renderer {
  public:
    // `renderer` is not owned and must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Frame target of w × h pixels; a design point p lands on pixel
    // (p.x * scaleX, h - p.y * scaleY).
    void setFrame(int w, int h, float scaleX, float scaleY);
    // On: frames go straight into the window (no full-size copy per frame);
    // off: into the offscreen frame. Takes effect at the next beginFrame.
    void setDrawToWindow(bool on) { toWindow_ = on; }

    void beginFrame() override;
    void drawQuad(Texture* texture, const Vertex quad[4]) override;
    void prepareTexture(Texture* texture) override;
    void drawMissingTexture(const Vertex quad[4], const std::string& imageName) override;
    void setBlendFunc(const BlendFunc& blend) override;
    void beginStencil(float alphaThreshold) override;
    void beginStencilContent(bool inverted) override;
    void endStencil() override;
    void endFrame() override;

    // Shows the last frame in the window (letterboxed) and returns the
    // rectangle it occupies, in window output pixels.
    SDL_Rect present();
    // The last offscreen frame's pixels, row 0 at the top, RGBA (false after
    // frames drawn to the window).
    bool readPixels(std::vector<unsigned char>& rgba, int& w, int& h);
    // Geometry calls issued in the last frame (one per batch).
    int batchCount() const { return batches_; }
    // Quads submitted in the last frame (stencil shapes included).
    int quadCount() const { return quads_; }

  private:
    struct Handle;
    struct StencilQuad {
        Texture* tex;
        Vertex q[4];
    };
    Handle* handleFor(Texture* t);
    bool uploadToAtlas(Handle* h);
    SDL_Texture* maskFor(Texture* t, float threshold);
    SDL_Texture* target(SDL_Texture*& slot, int w, int h);
    void dropLevelTargets();
    SDL_Texture* currentTarget();
    void setTarget(SDL_Texture* t);
    SDL_Rect letterbox() const;
    void append(SDL_Texture* tex, const Vertex q[4], bool opaque = false);
    void flush();
    void forget(Handle* h);
    // The pixels as this SDL renderer blends them (straight without custom
    // blend modes).
    const unsigned char* uploadable(const unsigned char* px, size_t bytes);

    SDL_Renderer* sdl_;
    int w_ = 1, h_ = 1;
    float sx_ = 1, sy_ = 1;
    bool toWindow_ = false, frameInWindow_ = false;
    // The frame's pixels → the target's: the letterbox's size over the
    // frame's when drawing to the window, 1 offscreen. Clipping targets
    // are made at that size too.
    float kx_ = 1, ky_ = 1;
    int targetW_ = 1, targetH_ = 1;
    SDL_Rect viewport_{0, 0, 1, 1};
    SDL_Texture* frame_ = nullptr;
    SDL_Texture* checker_ = nullptr;
    SDL_Texture* batchTex_ = nullptr;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<Handle*> handles_; // every uploaded texture, to release them with us
    TextureAtlas atlas_;
    std::vector<SDL_Texture*> pages_; // the atlas's, by page number
    std::vector<unsigned char> block_;

    // One open clipping level each (nested clipping composites inwards out).
    struct Level {
        SDL_Texture* content = nullptr;
        SDL_Texture* mask = nullptr;
        std::vector<StencilQuad> quads;
        float threshold = 1;
        bool inverted = false;
        bool writing = true;
    };
    std::vector<Level> levels_;
    int depth_ = 0;
    SDL_BlendMode keepMode_, cutMode_, premulMode_;
    SDL_BlendMode mode_;        // of the quads being batched
    bool batchOpaque_ = false;  // the batch is drawn without blending
    bool premultiplied_ = true; // false: no custom blend modes
    std::vector<unsigned char> straight_;
    bool blendWarned_ = false;
    int batches_ = 0;
    int quads_ = 0;
};

} // namespace eng
