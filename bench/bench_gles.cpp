// The GLES2 renderer side by side with SDL_Renderer (our SdlRenderer) and
// with a bare GLES2 program drawing the same quads. Every frame of every
// contender is presented to a window of its own kind and ends with a
// one-pixel read-back, so the GPU's work is counted; on a machine without
// a display run it under xvfb-run with a screen of at least 720 × 1280:
//   xvfb-run -a -s "-screen 0 1600x1400x24" build/release/bench/bench_gles
// Two scenes at 720 × 1280:
//  - 800 textured sprites (8 textures, random position, rotation, scale and
//    mirroring), the bare program computing their corners every frame;
//  - a frame of a round at line level 60 (the real fishing page mid-rise,
//    held still), the bare program replaying the quads the frame emitted.
// The contenders alternate frame by frame in one run, so drift affects
// them alike. Counters: µs per frame, ours / bare (goal: at most 1.1),
// sdl / bare, draw calls and heap allocations per frame of ours.
#include "bench/AllocCounter.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/fishing/LayerFishing.h"
#include "game/state/uiData.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kW = 720, kH = 1280, kSprites = 800, kTextures = 8;

// A frame's quads as a hand-written program would keep them: corners in
// one array, runs of quads sharing a texture.
struct Quads {
    std::vector<eng::Vertex> verts;
    std::vector<std::pair<eng::Texture*, int>> runs;
    void clear()
    {
        verts.clear();
        runs.clear();
    }
    void add(eng::Texture* t, const eng::Vertex q[4])
    {
        if (runs.empty() || runs.back().first != t) runs.emplace_back(t, 0);
        ++runs.back().second;
        verts.insert(verts.end(), q, q + 4);
    }
};

// Records what a scene draws, to replay it into any renderer. A texture
// carries one backend's handle, so a second backend in the same process
// draws copies of the textures (`swap`).
class Recorder : public eng::Renderer {
  public:
    Quads quads;
    struct Op {
        enum Kind { Quad, Stencil, Content, End } kind;
        eng::Texture* tex;
        float threshold;
        bool inverted;
    };
    std::vector<Op> ops;
    int stencils = 0;
    void beginFrame() override
    {
        quads.clear();
        ops.clear();
    }
    void drawQuad(eng::Texture* t, const eng::Vertex q[4]) override
    {
        quads.add(t, q);
        ops.push_back({Op::Quad, t, 0, false});
    }
    void beginStencil(float threshold) override
    {
        ++stencils;
        ops.push_back({Op::Stencil, nullptr, threshold, false});
    }
    void beginStencilContent(bool inverted) override { ops.push_back({Op::Content, nullptr, 0, inverted}); }
    void endStencil() override { ops.push_back({Op::End, nullptr, 0, false}); }
    void endFrame() override {}

    void replay(eng::Renderer& r, std::map<eng::Texture*, eng::RefPtr<eng::Texture>>& swap) const
    {
        r.beginFrame();
        size_t quad = 0;
        for (const Op& op : ops) {
            switch (op.kind) {
            case Op::Quad:
                r.drawQuad(copyOf(op.tex, swap), &quads.verts[4 * quad++]);
                break;
            case Op::Stencil:
                r.beginStencil(op.threshold);
                break;
            case Op::Content:
                r.beginStencilContent(op.inverted);
                break;
            case Op::End:
                r.endStencil();
                break;
            }
        }
        r.endFrame();
    }
    static eng::Texture* copyOf(eng::Texture* t, std::map<eng::Texture*, eng::RefPtr<eng::Texture>>& swap)
    {
        if (!t) return nullptr;
        auto& c = swap[t];
        if (!c) {
            if (!t->hasPixels()) t->reloadPixels();
            c = eng::Texture::createWithPixels(t->getPixelsWide(), t->getPixelsHigh(), t->getPixels(), t->getName());
        }
        return c.get();
    }
};

// The bare GLES2 program, as a competent hand-written one would draw: the
// smallest shader (premultiplied images, linear filtering, like ours), every
// image packed into one texture once (shelves, edges repeated for the
// filter), one buffer and one draw call a frame.
class BareGles {
  public:
    static constexpr int kPage = 4096, kPad = eng::TextureAtlas::kPadding;

    bool open()
    {
        const char* vs = "attribute vec2 p; attribute vec2 t; attribute vec4 c; varying vec2 vt; varying vec4 vc;"
                         "void main() { gl_Position = vec4(p.x / 360.0 - 1.0, p.y / 640.0 - 1.0, 0.0, 1.0);"
                         " vt = t; vc = vec4(c.rgb * c.a, c.a); }";
        const char* fs = "precision mediump float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;"
                         "void main() { gl_FragColor = texture2D(s, vt) * vc; }";
        program_ = glCreateProgram();
        for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            glAttachShader(program_, s);
            glDeleteShader(s);
        }
        glBindAttribLocation(program_, 0, "p");
        glBindAttribLocation(program_, 1, "t");
        glBindAttribLocation(program_, 2, "c");
        glLinkProgram(program_);
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        std::vector<GLushort> idx;
        for (int q = 0; q < 16384; ++q)
            for (int i : {0, 1, 2, 2, 1, 3})
                idx.push_back(static_cast<GLushort>(q * 4 + i));
        glGenBuffers(1, &ibo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &vbo_);
        glGenTextures(1, &page_);
        glBindTexture(GL_TEXTURE_2D, page_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPage, kPage, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        return ok != 0;
    }
    void draw(const Quads& q)
    {
        // Texture coordinates onto the one texture (images are packed the
        // first time they are seen).
        verts_.assign(q.verts.begin(), q.verts.end());
        size_t v = 0;
        for (const auto& [tex, count] : q.runs) {
            const Place& at = place(tex);
            for (size_t end = v + static_cast<size_t>(count) * 4; v < end; ++v) {
                verts_[v].u = at.u0 + verts_[v].u * at.du;
                verts_[v].v = at.v0 + verts_[v].v * at.dv;
            }
        }
        glViewport(0, 0, kW, kH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program_);
        glBindTexture(GL_TEXTURE_2D, page_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(eng::Vertex)), verts_.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(eng::Vertex),
                              reinterpret_cast<const void*>(offsetof(eng::Vertex, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(eng::Vertex),
                              reinterpret_cast<const void*>(offsetof(eng::Vertex, u)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(eng::Vertex),
                              reinterpret_cast<const void*>(offsetof(eng::Vertex, color)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(verts_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    }

  private:
    struct Place {
        float u0, v0, du, dv;
    };
    // Shelf packing: images side by side in rows as high as their tallest.
    const Place& place(eng::Texture* t)
    {
        if (!t) t = white();
        auto it = places_.find(t);
        if (it != places_.end()) return it->second;
        if (!t->hasPixels()) t->reloadPixels();
        const int w = t->getPixelsWide(), h = t->getPixelsHigh();
        if (shelfX_ + w + 2 * kPad > kPage) {
            shelfY_ += shelfH_;
            shelfX_ = shelfH_ = 0;
        }
        const int x = shelfX_ + kPad, y = shelfY_ + kPad;
        shelfX_ += w + 2 * kPad;
        shelfH_ = std::max(shelfH_, h + 2 * kPad);
        eng::TextureAtlas::padded(t->getPixels().data(), w, h, block_);
        glBindTexture(GL_TEXTURE_2D, page_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x - kPad, y - kPad, w + 2 * kPad, h + 2 * kPad, GL_RGBA, GL_UNSIGNED_BYTE,
                        block_.data());
        const float k = 1.0f / kPage;
        return places_[t] = Place{x * k, y * k, w * k, h * k};
    }
    eng::Texture* white()
    {
        if (!white_) white_ = eng::Texture::createWithPixels(1, 1, {255, 255, 255, 255}, "white");
        return white_.get();
    }
    GLuint program_ = 0, vbo_ = 0, ibo_ = 0, page_ = 0;
    std::map<eng::Texture*, Place> places_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::vector<unsigned char> block_;
    std::vector<eng::Vertex> verts_;
    eng::RefPtr<eng::Texture> white_;
};

// Two windows: one with an SDL_Renderer (made first, with SDL's default
// attributes), one with a GLES2 context shared by ours and the bare program.
struct Windows {
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Window* glesWindow = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<eng::SdlRenderer> sdlRenderer;
    std::unique_ptr<eng::GlesRenderer> gles;
    BareGles bare;
    std::string label;

    bool open()
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        sdlWindow = SDL_CreateWindow("sdl", 0, 0, kW, kH, 0);
        sdl = sdlWindow ? SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                        : nullptr;
        if (!sdl) return false;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(sdl, &info);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        glesWindow = SDL_CreateWindow("gles", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
        gl = glesWindow ? SDL_GL_CreateContext(glesWindow) : nullptr;
        if (!gl) return false;
        SDL_GL_SetSwapInterval(0);
        gles = std::make_unique<eng::GlesRenderer>();
        gles->setFrame(kW, kH, 1, 1);
        sdlRenderer = std::make_unique<eng::SdlRenderer>(sdl);
        sdlRenderer->setFrame(kW, kH, 1, 1);
        label = std::string("sdl:") + info.name + " gl:" + reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // SDL_Renderer calls make its own context current.
        SDL_GL_MakeCurrent(glesWindow, gl);
        return gles->isReady() && bare.open();
    }

    static void finishGles()
    {
        unsigned char px[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        benchmark::DoNotOptimize(px);
    }
    void presentGles()
    {
        SDL_GL_SwapWindow(glesWindow);
        finishGles();
    }
    void ours(eng::Node& root)
    {
        SDL_GL_MakeCurrent(glesWindow, gl);
        gles->beginFrame();
        root.visit(*gles, eng::Affine::identity(), 1.0f);
        gles->endFrame();
        presentGles();
    }
    void viaSdl(eng::Node& root)
    {
        sdlRenderer->beginFrame();
        root.visit(*sdlRenderer, eng::Affine::identity(), 1.0f);
        sdlRenderer->endFrame();
        presentSdl();
    }
    void presentSdl()
    {
        sdlRenderer->present();
        Uint32 px = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
        benchmark::DoNotOptimize(px);
    }
    void viaBare(const Quads& q)
    {
        SDL_GL_MakeCurrent(glesWindow, gl);
        bare.draw(q);
        presentGles();
    }
};

Windows* windows(benchmark::State& state)
{
    static Windows w;
    static bool ok = w.open();
    if (!ok) {
        static std::string why = std::string("no window with GLES2 here (run under xvfb-run): ") + SDL_GetError();
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    state.SetLabel(w.label);
    return &w;
}

// Runs the contenders in turn each iteration and reports µs per frame of
// each and its ratio to "bare"; the first one's allocations are counted.
using Contenders = std::vector<std::pair<std::string, std::function<void()>>>;
void sideBySide(benchmark::State& state, Windows& w, const Contenders& contenders)
{
    using clk = std::chrono::steady_clock;
    std::vector<double> spent(contenders.size());
    long long allocs = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < contenders.size(); ++i) {
            long long a0 = alloc_counter::count();
            auto t0 = clk::now();
            contenders[i].second();
            spent[i] += std::chrono::duration<double>(clk::now() - t0).count();
            if (i == 0) allocs += alloc_counter::count() - a0;
        }
    }
    const double n = static_cast<double>(state.iterations());
    double bare = 0;
    for (size_t i = 0; i < contenders.size(); ++i)
        if (contenders[i].first == "bare") bare = spent[i];
    for (size_t i = 0; i < contenders.size(); ++i) {
        state.counters[contenders[i].first + "_us"] = spent[i] * 1e6 / n;
        if (contenders[i].first != "bare" && bare > 0)
            state.counters[contenders[i].first + "_per_bare"] = spent[i] / bare;
    }
    state.counters["ours_draw_calls"] = w.gles->batchCount();
    state.counters["ours_allocs_per_frame"] = static_cast<double>(allocs) / n;
}

struct SpriteSpec {
    int tex;
    float x, y, scale, rotation;
    bool mirror;
};

void BM_Sprites800(benchmark::State& state)
{
    Windows* w = windows(state);
    if (!w) return;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> ux(0, kW), uy(0, kH), us(0.5f, 2.0f), ur(0, 360);
    std::vector<eng::RefPtr<eng::Texture>> textures;
    for (int t = 0; t < kTextures; ++t) {
        std::vector<unsigned char> px(64 * 64 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<unsigned char>(40 * t);
            px[i + 1] = static_cast<unsigned char>(i / 64);
            px[i + 2] = 200;
            px[i + 3] = (i / 4) % 64 < 8 ? 0 : 255;
        }
        textures.push_back(eng::Texture::createWithPixels(64, 64, px, "bench" + std::to_string(t)));
    }
    // SDL_Renderer draws its own copies of the textures (one backend
    // handle per texture).
    std::vector<eng::RefPtr<eng::Texture>> sdlTextures;
    for (auto& t : textures)
        sdlTextures.push_back(eng::Texture::createWithPixels(64, 64, t->getPixels(), t->getName()));
    std::vector<SpriteSpec> specs;
    auto scene = eng::Scene::create(), sdlScene = eng::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        SpriteSpec s{static_cast<int>(rng() % kTextures), ux(rng), uy(rng), us(rng), ur(rng), rng() % 2 == 0};
        specs.push_back(s);
        for (auto [root, set] : {std::pair{scene.get(), &textures}, std::pair{sdlScene.get(), &sdlTextures}}) {
            auto sp = eng::Sprite::createWithTexture((*set)[static_cast<size_t>(s.tex)].get());
            sp->setPosition(s.x, s.y);
            sp->setScale(s.mirror ? -s.scale : s.scale, s.scale);
            sp->setRotation(s.rotation);
            root->addChild(sp.get());
        }
    }
    // The bare program turns each sprite into its corners every frame.
    Quads quads;
    quads.verts.reserve(kSprites * 4);
    auto bare = [&] {
        quads.clear();
        for (const SpriteSpec& s : specs) {
            float c = std::cos(s.rotation * 3.14159265f / 180), sn = -std::sin(s.rotation * 3.14159265f / 180);
            float hx = 32 * s.scale * (s.mirror ? -1 : 1), hy = 32 * s.scale;
            const float corner[4][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}};
            eng::Vertex q[4];
            for (int i = 0; i < 4; ++i) {
                float lx = corner[i][0] * hx, ly = corner[i][1] * hy;
                q[i] = {s.x + lx * c - ly * sn, s.y + lx * sn + ly * c, corner[i][2], corner[i][3], {}};
            }
            quads.add(textures[static_cast<size_t>(s.tex)].get(), q);
        }
        w->viaBare(quads);
    };
    sideBySide(state, *w, {{"ours", [&] { w->ours(*scene); }}, {"sdl", [&] { w->viaSdl(*sdlScene); }}, {"bare", bare}});
}
BENCHMARK(BM_Sprites800)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RoundFrameLine60(benchmark::State& state)
{
    Windows* w = windows(state);
    if (!w) return;
    eng::setLogSink([](const std::string&) {});
    auto* fu = eng::FileUtils::getInstance();
    fu->setDefaultResourceRootPath(std::filesystem::path(HOOKLY_RES_DIR).parent_path().string());
    fu->setSearchPaths({"res"});
    auto tmp = std::filesystem::temp_directory_path() / "hookly_bench_gles";
    std::filesystem::create_directories(tmp);
    fu->setWritablePath(tmp.string() + "/");
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    uiData::resetToLoadValues();
    uiData::getInstance();
    uiData::fishLineM = 60;
    uiData::fishHookNum = 100000; // only bombs and bosses end a rise
    std::srand(1);
    auto scene = LayerFishing::createStandaloneScene();
    d->runWithScene(scene.get());
    LayerFishing* page = LayerFishing::instance();
    if (!page) {
        state.SkipWithError("the fishing page did not load (content missing?)");
        return;
    }
    // Play, then well into the rise: the sea is full of objects.
    d->mainLoopStep();
    eng::Node* play = page->getButton(4);
    eng::Vec2 p =
        play->convertToWorldSpace(eng::Vec2(play->getContentSize().width / 2, play->getContentSize().height / 2));
    d->queueInput(eng::Director::InputType::TouchDown, 1, p);
    d->mainLoopStep();
    d->queueInput(eng::Director::InputType::TouchUp, 1, p);
    for (int i = 0; i < 2000 && page->getRoundState() != LayerFishing::kRising; ++i)
        d->mainLoopStep();
    for (int i = 0; i < 120; ++i)
        d->mainLoopStep();
    if (page->getRoundState() != LayerFishing::kRising) {
        state.SkipWithError("the round did not reach its rise");
        return;
    }
    Recorder rec;
    // What reaches the screen, as the renderers' own walk culls it.
    rec.setVisibleArea(eng::Rect(0, 0, static_cast<float>(kW), static_cast<float>(kH)));
    rec.beginFrame();
    scene->visit(rec, eng::Affine::identity(), 1.0f);
    // Design points are pixels here: the design size is the frame's.
    // SDL_Renderer replays the frame's quads with copies of its textures;
    // ours draws the scene itself (the walk included), and once more the
    // replayed quads, for the renderer's own share.
    std::map<eng::Texture*, eng::RefPtr<eng::Texture>> copies;
    auto sdlFrame = [&] {
        rec.replay(*w->sdlRenderer, copies);
        w->presentSdl();
    };
    std::map<eng::Texture*, eng::RefPtr<eng::Texture>> same;
    auto replayFrame = [&] {
        SDL_GL_MakeCurrent(w->glesWindow, w->gl);
        rec.replay(*w->gles, same);
        w->presentGles();
    };
    sideBySide(state, *w,
               {{"ours", [&] { w->ours(*scene); }},
                {"ours_replay", replayFrame},
                {"sdl", sdlFrame},
                {"bare", [&] { w->viaBare(rec.quads); }}});
    state.counters["quads"] = static_cast<double>(rec.quads.verts.size() / 4);
    state.counters["clipping_levels"] = rec.stencils;
    d->reset();
    scene = nullptr;
    uiData::resetToLoadValues();
    eng::setLogSink({});
}
BENCHMARK(BM_RoundFrameLine60)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
