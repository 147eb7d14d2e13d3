// Cost of one engine frame (Director::mainLoopStep) on a busy tree: 1,000
// nodes, 200 repeating actions and 20 looping timelines. Reports the time
// per frame and the heap allocations per frame in steady state (goal: under
// 100 µs and none).
#include "bench/AllocCounter.h"
#include "engine/action/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/ActionTimeline.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace {

using namespace eng;

// Takes the quads and throws them away, so drawing cost is the engine's.
struct NullRenderer : Renderer {
    // Zeroed by runFrames after the warm-up, so at the end it holds the quads of the measured
    // frames only.
    long long quads = 0;
    void beginFrame() override {}
    void drawQuad(Texture*, const Vertex*) override { ++quads; }
    void beginStencil(float) override {}
    void beginStencilContent(bool) override {}
    void endStencil() override {}
    void endFrame() override {}
};

// The targets leaf0 to leaf2 are the names buildWorld gives to the first three leaves of each
// subgroup, so rename them on both sides. The event at frame 45 is what makes the frameEvents
// callback fire.
const char* kTimeline = R"({
  "duration": 60,
  "clips": [ { "name": "loop", "start": 0, "end": 60 } ],
  "tracks": [
    { "target": "leaf0", "property": "position",
      "frames": [ { "frame": 0, "value": [0, 0], "tween": "sineInOut" }, { "frame": 30, "value": [0, 12] },
                  { "frame": 60, "value": [0, 0] } ] },
    { "target": "leaf1", "property": "opacity",
      "frames": [ { "frame": 0, "value": 255 }, { "frame": 60, "value": 0 } ] },
    { "target": "leaf2", "property": "visible",
      "frames": [ { "frame": 0, "value": true }, { "frame": 40, "value": false } ] },
    { "target": "", "property": "rotation",
      "frames": [ { "frame": 0, "value": 0 }, { "frame": 60, "value": 360 } ] }
  ],
  "events": [ { "frame": 45, "target": "leaf0", "text": "tick" } ]
})";

// Scene → 10 groups → 9 subgroups each → 10 leaves each (half sprites):
// 1,000 nodes below the scene.
void buildWorld(int& frameEvents)
{
    // The Director is a singleton that both benchmarks share, and the library may call a benchmark
    // several times with growing iteration counts, so each build starts from a reset.
    Director* d = Director::getInstance();
    d->reset();
    auto scene = Scene::create();
    d->runWithScene(scene);

    // The JSON is parsed once; each subgroup that plays the timeline gets its own clone of this
    // prototype, with its own callbacks.
    rapidjson::Document doc;
    doc.Parse(kTimeline);
    auto proto = ActionTimeline::createFromJson(doc, "bench_timeline.json");

    int actions = 0, timelines = 0;
    for (int g = 0; g < 10; ++g) {
        auto group = Node::create();
        group->setPosition(static_cast<float>(g * 70), 100);
        scene->addChild(group);
        for (int s = 0; s < 9; ++s) {
            auto sub = Node::create();
            sub->setPosition(0, static_cast<float>(s * 120));
            group->addChild(sub);
            for (int l = 0; l < 10; ++l) {
                RefPtr<Node> leaf;
                if (l % 2 == 0) {
                    auto sp = Sprite::create();
                    sp->setContentSize(Size(16, 16));
                    leaf = sp.get();
                } else {
                    leaf = Node::create();
                }
                leaf->setName("leaf" + std::to_string(l));
                leaf->setPosition(static_cast<float>(l * 7), 0);
                sub->addChild(leaf);
                // Five leaves of each subgroup qualify, 45 per group, so groups 0 to 3 take 180
                // actions and the first four subgroups of group 4 take the last 20. Starting at
                // leaf 5 keeps the actions off the leaves that the timeline animates.
                if (actions < 200 && l >= 5) {
                    // The moves cancel out and the scale ends at 1.0, so each 2-second round ends
                    // where it began and long runs do not drift.
                    leaf->runAction(RepeatForever::create(
                        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), ScaleTo::create(0.5f, 1.2f),
                                         MoveBy::create(0.5f, Vec2(-10, 0)), ScaleTo::create(0.5f, 1.0f))));
                    ++actions;
                }
            }
            // Two subgroups in each of the 10 groups give exactly 20 timelines.
            if (timelines < 20 && s < 2) {
                auto tl = proto->clone();
                sub->runAction(tl);
                // The callback holds a reference to the caller's counter, which must therefore
                // outlive the running timelines.
                tl->setFrameEventCallFunc([&frameEvents](EventFrame*) { ++frameEvents; });
                tl->setLastFrameCallFunc([] {});
                tl->play("loop", true);
                ++timelines;
            }
        }
    }
}

void runFrames(benchmark::State& state, NullRenderer* renderer)
{
    int frameEvents = 0;
    const long long setupStart = alloc_counter::count();
    buildWorld(frameEvents);
    // Non-zero here shows the counting hook is live.
    state.counters["setup_allocs"] = static_cast<double>(alloc_counter::count() - setupStart);
    Director* d = Director::getInstance();
    d->setRenderer(renderer);
    // Warm up: every action and timeline has gone round at least once.
    for (int i = 0; i < 240; ++i)
        d->mainLoopStep();
    // Drops the quads of the 240 warm-up frames, which would otherwise inflate the average per
    // iteration.
    if (renderer) renderer->quads = 0;

    long long allocs = 0;
    for (auto _ : state) {
        // Reading the count right around the step leaves out allocations made by the benchmark
        // loop itself.
        long long before = alloc_counter::count();
        d->mainLoopStep();
        allocs += alloc_counter::count() - before;
    }
    // The total is divided by the iterations, so even a rare allocation shows: 3 in 1,000 frames
    // give 0.003.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    // Seconds per frame (shown scaled, e.g. "25us").
    state.counters["frame_time"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["actions"] = static_cast<double>(d->getActionManager().size());
    benchmark::DoNotOptimize(frameEvents);
    // The renderer lives on the caller's stack, so the Director must let go of it before this
    // function returns.
    d->setRenderer(nullptr);
    // Done while frameEvents is still in scope, since the timeline callbacks refer to it.
    d->reset();
}

void BM_EngineFrame(benchmark::State& state)
{
    runFrames(state, nullptr);
}

void BM_EngineFrameWithDraw(benchmark::State& state)
{
    // Declared here rather than in runFrames so that its quad total can still be read after the
    // run.
    NullRenderer r;
    runFrames(state, &r);
    state.counters["quads_per_frame"] =
        benchmark::Counter(static_cast<double>(r.quads), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrameWithDraw)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
