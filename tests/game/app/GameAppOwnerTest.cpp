#include "game/app/GameAppOwner.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(GameAppOwnerTest, InitialisationHookLeavesExactlyOneApplication)
{
    std::vector<std::string> lines;
    eng::LogSink old = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    GameAppOwner::libraryInit();
    GameApp* first = GameAppOwner::get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(eng::Application::getInstance(), first);

    GameAppOwner::libraryInit(); // the hook runs again: the first object goes
    GameApp* second = GameAppOwner::get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(eng::Application::getInstance(), second);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(0), "hookly: library initialisation, creating the application");

    GameAppOwner::release();
    EXPECT_EQ(GameAppOwner::get(), nullptr);
    EXPECT_EQ(eng::Application::getInstance(), nullptr); // none left behind
    eng::setLogSink(old);
}
