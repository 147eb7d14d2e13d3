#include "game/app/GameApp.h"

#include <gtest/gtest.h>

TEST(GameAppTest, ScreenClassification)
{
    struct Case {
        int w, h;
        bool tall;
        // The height beyond 1280 once the width is scaled to 720: 2340 × 720 / 1080 - 1280 = 280.
        // Screens that are not tall get 0, as does a width of zero.
        int offY;
    } cases[] = {
        {720, 1280, false, 0},   {1080, 1920, false, 0}, // ratio 177 is still normal
        {1080, 2160, true, 160},                         // ratio 200
        {1080, 2340, true, 280}, {720, 1520, true, 240}, {1440, 3200, true, 320},
        {1080, 1600, false, 0},  {0, 1920, false, 0},
    };
    for (const auto& c : cases) {
        GameApp::ScreenClass s = GameApp::classifyScreen(c.w, c.h);
        EXPECT_EQ(s.tall, c.tall) << c.w << "x" << c.h;
        EXPECT_EQ(s.offY, c.offY) << c.w << "x" << c.h;
    }
}
