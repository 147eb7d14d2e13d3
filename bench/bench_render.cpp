// Our SDL renderer against a bare SDL program, in one run and like for like:
// both present 800 textured, transformed sprites (random position, rotation,
// scale and mirroring; one texture or eight) to the same 720 × 1280 window,
// once through the scene graph and SdlRenderer (straight into the window, as
// the game does), once as a competent hand-written SDL program would: its
// images packed into one texture, every sprite's corners computed and drawn
// with one SDL_RenderGeometry call.
// Each frame ends with SDL_RenderPresent. BM_RenderRatio reports ours / bare
// (goal: at most 1.1) with the quads and batches we submitted.
// Run it in a real window: xvfb-run -a -s "-screen 0 800x1400x24" bench_render
// BM_StartupToFirstFrame runs `hookly --headless --frames 1` (goal: under
// 200 ms to the first frame).
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kW = 720, kH = 1280, kSprites = 800, kMaxTextures = 8;

struct SpriteSpec {
    int tex;
    float x, y, scale, rotation;
    bool mirror;
};

// One sprite set per texture count (1 or 8), drawn both ways.
struct Set {
    std::vector<SpriteSpec> specs;
    eng::RefPtr<eng::Scene> scene;
};

struct Fixture {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::vector<eng::RefPtr<eng::Texture>> textures;
    SDL_Texture* bareAtlas = nullptr; // the images side by side, edges repeated
    std::vector<SDL_Vertex> bareVerts;
    std::vector<int> bareIndices;
    Set sets[2];
    std::unique_ptr<eng::SdlRenderer> ours;
    std::string renderer;

    bool open()
    {
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
        if (!window) return false;
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!sdl) return false;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(sdl, &info);
        renderer = info.name;

        for (int t = 0; t < kMaxTextures; ++t) {
            std::vector<unsigned char> px(64 * 64 * 4);
            for (size_t i = 0; i < px.size(); i += 4) {
                px[i] = static_cast<unsigned char>(40 * t);
                px[i + 1] = static_cast<unsigned char>(i / 64);
                px[i + 2] = 200;
                px[i + 3] = (i / 4) % 64 < 8 ? 0 : 255;
            }
            eng::Texture::premultiply(px);
            textures.push_back(eng::Texture::createWithPixels(64, 64, px, "bench" + std::to_string(t)));
        }
        // The bare program's one texture: premultiplied, filtered linearly,
        // blended like ours.
        constexpr int pad = eng::TextureAtlas::kPadding, cell = 64 + 2 * pad;
        bareAtlas = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, cell * kMaxTextures, cell);
        std::vector<unsigned char> block;
        for (int t = 0; t < kMaxTextures; ++t) {
            eng::TextureAtlas::padded(textures[static_cast<size_t>(t)]->getPixels().data(), 64, 64, block);
            SDL_Rect at{t * cell, 0, cell, cell};
            SDL_UpdateTexture(bareAtlas, &at, block.data(), cell * 4);
        }
        SDL_SetTextureBlendMode(
            bareAtlas, SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                  SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                  SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
        SDL_SetTextureScaleMode(bareAtlas, SDL_ScaleModeLinear);
        for (int q = 0; q < kSprites; ++q)
            for (int i : {0, 1, 2, 2, 1, 3})
                bareIndices.push_back(q * 4 + i);
        for (int s = 0; s < 2; ++s) {
            const int n = s == 0 ? 1 : kMaxTextures;
            std::mt19937 rng(1234);
            std::uniform_real_distribution<float> ux(0, kW), uy(0, kH), us(0.5f, 2.0f), ur(0, 360);
            Set& set = sets[s];
            for (int i = 0; i < kSprites; ++i)
                set.specs.push_back({static_cast<int>(rng() % n), ux(rng), uy(rng), us(rng), ur(rng), rng() % 2 == 0});
            set.scene = eng::Scene::create();
            for (const SpriteSpec& sp : set.specs) {
                auto node = eng::Sprite::createWithTexture(textures[static_cast<size_t>(sp.tex)].get());
                node->setPosition(sp.x, sp.y);
                node->setScale(sp.mirror ? -sp.scale : sp.scale, sp.scale);
                node->setRotation(sp.rotation);
                set.scene->addChild(node.get());
            }
        }
        ours = std::make_unique<eng::SdlRenderer>(sdl);
        ours->setFrame(kW, kH, 1, 1);
        ours->setDrawToWindow(true);
        return true;
    }

    void drawOurs(const Set& set)
    {
        ours->beginFrame();
        set.scene->visit(*ours, eng::Affine::identity(), 1.0f);
        ours->endFrame();
        ours->present();
    }

    void drawBare(const Set& set)
    {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        constexpr float cell = 64 + 2 * eng::TextureAtlas::kPadding, atlasW = cell * kMaxTextures;
        bareVerts.clear();
        for (const SpriteSpec& s : set.specs) {
            const float c = std::cos(s.rotation * 3.14159265f / 180), sn = std::sin(s.rotation * 3.14159265f / 180);
            const float hx = 32 * s.scale * (s.mirror ? -1 : 1), hy = 32 * s.scale;
            const float u0 = (s.tex * cell + eng::TextureAtlas::kPadding) / atlasW, du = 64 / atlasW;
            const float v0 = eng::TextureAtlas::kPadding / cell, dv = 64 / cell;
            // bottom left, bottom right, top left, top right; y down on screen
            const float corner[4][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}};
            for (const auto& k : corner) {
                const float lx = k[0] * hx, ly = k[1] * hy;
                bareVerts.push_back({{s.x + lx * c + ly * sn, kH - (s.y - lx * sn + ly * c)},
                                     {255, 255, 255, 255},
                                     {u0 + k[2] * du, v0 + k[3] * dv}});
            }
        }
        SDL_RenderGeometry(sdl, bareAtlas, bareVerts.data(), static_cast<int>(bareVerts.size()), bareIndices.data(),
                           static_cast<int>(bareIndices.size()));
        SDL_RenderPresent(sdl);
    }
};

Fixture* fixture(benchmark::State& state)
{
    static Fixture f;
    static bool ok = f.open();
    if (!ok) {
        state.SkipWithError("no SDL window here (run under xvfb-run)");
        return nullptr;
    }
    state.SetLabel(f.renderer + (state.range(0) == 1 ? ", 1 texture" : ", 8 textures"));
    return &f;
}

const Set& setFor(Fixture* f, benchmark::State& state)
{
    return f->sets[state.range(0) == 1 ? 0 : 1];
}

void BM_OurRenderer(benchmark::State& state)
{
    Fixture* f = fixture(state);
    if (!f) return;
    const Set& set = setFor(f, state);
    for (auto _ : state)
        f->drawOurs(set);
    state.counters["quads"] = f->ours->quadCount();
    state.counters["batches"] = f->ours->batchCount();
}
BENCHMARK(BM_OurRenderer)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_BareSdl(benchmark::State& state)
{
    Fixture* f = fixture(state);
    if (!f) return;
    const Set& set = setFor(f, state);
    for (auto _ : state)
        f->drawBare(set);
}
BENCHMARK(BM_BareSdl)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// Alternates both in the same run so drift affects them alike.
void BM_RenderRatio(benchmark::State& state)
{
    Fixture* f = fixture(state);
    if (!f) return;
    const Set& set = setFor(f, state);
    using clk = std::chrono::steady_clock;
    double ours = 0, bare = 0;
    for (auto _ : state) {
        auto t0 = clk::now();
        f->drawOurs(set);
        auto t1 = clk::now();
        f->drawBare(set);
        auto t2 = clk::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ours_us"] = ours * 1e6 / static_cast<double>(state.iterations());
    state.counters["bare_us"] = bare * 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
    state.counters["quads"] = f->ours->quadCount();
    state.counters["batches"] = f->ours->batchCount();
}
BENCHMARK(BM_RenderRatio)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);
#ifdef HOOKLY_EXE
// Process start to exit after one frame (which includes the save on exit).
void BM_StartupToFirstFrame(benchmark::State& state)
{
    std::string dir = "/tmp/hookly_bench_startup_" + std::to_string(getpid());
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            execl(HOOKLY_EXE, HOOKLY_EXE, "--headless", "--res", HOOKLY_RES_DIR, "--save-dir", dir.c_str(), "--frames",
                  "1", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("hookly failed");
    }
    std::string rm = "rm -rf " + dir;
    if (std::system(rm.c_str()) != 0) state.SkipWithError("cannot clean up");
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
#endif

} // namespace

BENCHMARK_MAIN();
