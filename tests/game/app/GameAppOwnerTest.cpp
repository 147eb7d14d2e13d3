/*
 * Checks that the owner holds one application at a time and that the engine's current instance
 * follows it through install, library initialisation and release.
 */
#include "game/app/GameAppOwner.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Counts the application objects alive.
struct CountedApp : GameApp {
    static inline int alive = 0;
    CountedApp() { ++alive; }
    ~CountedApp() override { --alive; }
};
} // namespace

TEST(GameAppOwnerTest, InitialisationHookLeavesExactlyOneApplication)
{
    std::vector<std::string> lines;
    // The sink writes to a local vector, so the old sink is put back before the test ends.
    eng::LogSink old = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    GameAppOwner::install(std::make_unique<CountedApp>());
    GameAppOwner::install(std::make_unique<CountedApp>());
    EXPECT_EQ(CountedApp::alive, 1);
    EXPECT_EQ(eng::Application::getInstance(), GameAppOwner::get());

    GameAppOwner::libraryInit(); // the hook runs again: the previous object goes
    // Zero although an application exists: the hook creates one that is not a CountedApp.
    EXPECT_EQ(CountedApp::alive, 0);
    GameApp* app = GameAppOwner::get();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(eng::Application::getInstance(), app);
    EXPECT_EQ(lines, std::vector<std::string>{"hookly: library initialisation, creating the application"});

    GameAppOwner::release();
    EXPECT_EQ(GameAppOwner::get(), nullptr);
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
    eng::setLogSink(old);
}
