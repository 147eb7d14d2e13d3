/*
 * Runs particle effects from plist fixtures through the real director loop and checks loading,
 * drawing, lifetime and position types. A fixture class gives each test a fresh director and
 * scene, and tests advance time by whole main-loop steps. Drawing is observed through a counting
 * renderer, and load failures through a replaced log sink.
 */
#include "engine/particle/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/particle/ParticleSystemQuad.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace eng;

namespace {

std::string fixture(const char* name)
{
    return std::string(HOOKLY_TEST_DATA) + "/engine/particle/fixtures/" + name;
}

// Counts the quads of each frame and the texture they use.
struct QuadCounter : Renderer {
    int quads = 0;
    Texture* lastTexture = nullptr;
    BlendFunc blend, quadBlend; // now, and of the last quad
    void beginFrame() override { quads = 0; }
    void drawQuad(Texture* t, const Vertex*) override
    {
        ++quads;
        lastTexture = t;
        // Copied at draw time because the blend pair in force may change again before the frame
        // ends.
        quadBlend = blend;
    }
    void setBlendFunc(const BlendFunc& b) override { blend = b; }
    void beginStencil(float) override {}
    void beginStencilContent(bool) override {}
    void endStencil() override {}
    void endFrame() override {}
};

struct ParticleSystemTest : ::testing::Test {
    void SetUp() override
    {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override
    {
        // Tests hand the director a renderer that lives on their own stack, so the pointer has to
        // be dropped before the director is used again.
        Director::getInstance()->setRenderer(nullptr);
        // Likewise, a sink installed by a test captures that test's local variables and must not
        // outlive it.
        setLogSink(nullptr);
        Director::getInstance()->reset();
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoopStep();
    }
    RefPtr<Scene> scene;
};

} // namespace

TEST_F(ParticleSystemTest, ReadsTheDesignerKeysAndTheTextureBesideTheFile)
{
    auto ps = ParticleSystemQuad::create(fixture("burst.plist"));
    ASSERT_TRUE(ps);
    EXPECT_STREQ(ps->getTypeName(), "ParticleSystem");
    EXPECT_EQ(ps->getTotalParticles(), 20);
    EXPECT_FLOAT_EQ(ps->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 80.0f);
    EXPECT_EQ(ps->getPositionType(), ParticleSystem::PositionType::Grouped);
    EXPECT_EQ(ps->getEmitterMode(), ParticleSystem::Mode::Gravity);
    EXPECT_EQ(ps->getBlendFuncSource(), 770);
    EXPECT_EQ(ps->getBlendFuncDestination(), 1);
    EXPECT_EQ(ps->getTextureName(), fixture("dot.png"));
    ASSERT_NE(ps->getTexture(), nullptr);

    QuadCounter r;
    Director::getInstance()->setRenderer(&r);
    scene->addChild(ps);
    steps(10);
    EXPECT_GT(ps->getParticleCount(), 0);
    EXPECT_EQ(r.quads, ps->getParticleCount());
    EXPECT_EQ(r.lastTexture, ps->getTexture());
    // The file's 770/1 glows: its quads add up, and what follows is normal.
    EXPECT_EQ(r.quadBlend, (BlendFunc{BlendFactor::One, BlendFactor::One}));
    EXPECT_TRUE(r.blend.isNormal());
}

TEST_F(ParticleSystemTest, BadOrMissingFilesYieldNullAndOneLogLine)
{
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    // dot.png exists and is readable but is no plist, while absent.plist does not exist; both must
    // fail the same way as the damaged files.
    for (const char* name : {"truncated.plist", "badnumber.plist", "nopool.plist", "dot.png", "absent.plist"}) {
        SCOPED_TRACE(name);
        lines.clear();
        EXPECT_FALSE(ParticleSystemQuad::create(fixture(name)));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(name), std::string::npos);
    }
}

TEST_F(ParticleSystemTest, FiniteSystemRemovesItselfAfterDurationPlusLife)
{
    auto ps = ParticleSystemQuad::create(fixture("burst.plist"));
    ASSERT_TRUE(ps);
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps);
    // The step counts fit a step of 1/60 s: 28 steps are about 0.47 s, 40 are 0.67 s and 50 are
    // 0.83 s, on either side of the 0.5 s and 0.75 s marks.
    steps(28); // under 0.5 s: still emitting
    EXPECT_TRUE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0);
    steps(12); // emission over, the last particles still live
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParent(), scene.get());
    steps(10); // 0.5 s + 0.25 s have passed
    // The local reference keeps the system alive after the scene has let go of it, so it can still
    // be questioned here.
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_FALSE(ps->isUpdateScheduled());
}

TEST_F(ParticleSystemTest, FreeParticlesStayBehindRelativeOnesFollowTheEmitter)
{
    struct Case {
        ParticleSystem::PositionType type;
        // Expected world x of the first particle after the emitter moves: 50 + 50 = 100 if it
        // stayed where it was born, 50 + 250 = 300 if it moved along.
        float oldestX;
    };
    for (Case c : {Case{ParticleSystem::PositionType::Free, 100}, Case{ParticleSystem::PositionType::Relative, 300},
                   Case{ParticleSystem::PositionType::Grouped, 300}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto holder = Node::create();
        holder->setPosition(50, 0);
        scene->addChild(holder);
        auto ps = ParticleSystemQuad::create(fixture("burst.plist")); // speed 0: particles stay put
        ASSERT_TRUE(ps);
        // Endless emission ensures that the step after the move still produces a particle at the
        // new place.
        ps->setDuration(ParticleSystem::kDurationInfinity);
        ps->setPositionType(c.type);
        ps->setPosition(50, 100); // world (100, 100)
        holder->addChild(ps);
        steps(5);
        ps->setPosition(250, 100); // world (300, 100)
        steps(1);
        const int n = ps->getParticleCount();
        ASSERT_GT(n, 1);
        // Index 0 is the oldest particle, born before the move, and n - 1 the newest, born after
        // it. Only the oldest tells the position types apart; the newest is at 300 in all three
        // cases.
        EXPECT_FLOAT_EQ(ps->getParticleWorldPosition(0).x, c.oldestX);
        EXPECT_FLOAT_EQ(ps->getParticleWorldPosition(n - 1).x, 300.0f);
        EXPECT_FLOAT_EQ(ps->getParticleWorldPosition(0).y, 100.0f);
        holder->removeFromParent();
    }
}

// An effect started again (on a catch frame) reuses the parsed file: it
// neither reads nor parses it again, so it starts even once the file is gone.
TEST_F(ParticleSystemTest, AnEffectFileIsReadOnce)
{
    namespace fs = std::filesystem;
    fs::path copy = fs::temp_directory_path() / ("once-" + std::to_string(::getpid()) + ".plist");
    fs::copy_file(fixture("burst.plist"), copy, fs::copy_options::overwrite_existing);
    auto first = ParticleSystemQuad::create(copy.string());
    ASSERT_TRUE(first);
    // Deleting the file between the two loads is what proves the point: the second can only
    // succeed from what the first one kept.
    fs::remove(copy);
    auto again = ParticleSystemQuad::create(copy.string());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getTotalParticles(), first->getTotalParticles());
}

// Whole-number keys with values no int holds (found by the fuzzer) keep
// their defaults instead of converting out of range.
TEST_F(ParticleSystemTest, WholeNumberKeysOutOfTheIntRangeKeepTheirDefaults)
{
    // 9.3e18 is just above 2^63 (about 9.22e18), so even a 64-bit integer cannot hold it; the
    // other two are far out of range on the negative and positive sides.
    for (const char* value : {"9.3e18", "-1e30", "3e38"}) {
        // A file per value: parsed files are kept by name.
        const std::string path =
            testing::TempDir() + "hookly_whole_" + std::to_string(::getpid()) + "_" + value + ".plist";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is loaded. maxParticles gets an ordinary value so that the load itself
        // succeeds and the defaults can be read.
        std::ofstream(path) << R"(<?xml version="1.0"?><plist version="1.0"><dict>
            <key>maxParticles</key><integer>4</integer><key>positionType</key><real>)"
                            << value << "</real><key>blendFuncSource</key><real>" << value
                            << "</real><key>blendFuncDestination</key><real>" << value << "</real></dict></plist>";
        RefPtr<ParticleSystemQuad> ps = ParticleSystemQuad::create(path);
        ASSERT_TRUE(ps) << value;
        EXPECT_EQ(ps->getPositionType(), ParticleSystem::PositionType::Free) << value;
        EXPECT_EQ(ps->getBlendFuncSource(), 1) << value;
        EXPECT_EQ(ps->getBlendFuncDestination(), 771) << value;
        std::remove(path.c_str());
    }
}
