// The sea tiles and the darkening panel follow the sea as it moves: drawn on
// every frame of the drop and of the reel-up, no row of the screen is left
// as the bare (black) background, however deep the line goes.
#include "engine/backend/headless/SoftwareRenderer.h"
#include "tests/game/fishing/FishingPageFixture.h"

#include <string>

namespace {

// Rows (top first) in which every pixel is the cleared black.
std::string uncoveredRows(const eng::SoftwareRenderer& r)
{
    std::string out;
    const auto& px = r.pixels();
    for (int y = 0; y < r.height(); ++y) {
        bool bare = true;
        for (int x = 0; x < r.width() && bare; ++x) {
            const unsigned char* p = &px[(static_cast<size_t>(y) * r.width() + x) * 4];
            bare = p[0] == 0 && p[1] == 0 && p[2] == 0;
        }
        if (bare) out += std::to_string(y) + " ";
    }
    return out;
}

} // namespace

TEST_F(FishingPageTest, SeaCoversTheScreenOnEveryFrameOfTheDropAndTheReelUp)
{
    // A quarter of the design size keeps 60 screens of drawing quick; a
    // band of one tile row is still 80 pixel rows high.
    eng::SoftwareRenderer r(180, 320, 0.25f, 0.25f);
    auto* d = eng::Director::getInstance();
    for (int line : {8, 30, 60}) {
        SCOPED_TRACE(line);
        uiData::fishLineM = line;
        uiData::fishHookNum = 1;
        uiData::fishLifeNum = 5;
        tap(page->getButton(4));
        ASSERT_EQ(page->getRoundState(), LayerFishing::kCasting);
        d->setRenderer(&r);
        int dropFrames = 0;
        while (page->getRoundState() == LayerFishing::kCasting && dropFrames < 600) {
            step(1);
            if (page->getSeaContainer()->getPositionY() > 0.0f) {
                ++dropFrames;
                ASSERT_EQ(uncoveredRows(r), "") << "drop frame " << dropFrames;
            }
        }
        EXPECT_GE(dropFrames, 30);
        ASSERT_EQ(page->getRoundState(), LayerFishing::kRising);

        // A full hook at once: the reel-up from the bottom of the line.
        parkSea();
        placeAtHook(objectsOfKind(1)[0]);
        step(1);
        ASSERT_EQ(page->getRoundState(), LayerFishing::kReelingUp);
        int reelFrames = 0;
        while (page->getSeaContainer()->getPositionY() > 0.0f && reelFrames < 600) {
            step(1);
            ++reelFrames;
            ASSERT_EQ(uncoveredRows(r), "") << "reel-up frame " << reelFrames;
        }
        d->setRenderer(nullptr);
        ASSERT_LT(stepUntilState(LayerFishing::kIdle), 2000);
    }
}
