// The sea-map popup, opened on a home as the player reaches it.
#include "game/screens/LayerFishMap.h"

#include "engine/ui/Button.h"
#include "game/ui/uiTools.h"
#include "tests/game/screens/LayerFishHomeTestFixture.h"

// Adds map helpers to the home fixture. A test sets uiData first, calls startHome(), then
// openMap(), because the map is attached to `home` and picks its page and locks from that state.
// In buttonList 0 closes, 1 chooses the shown map, and 2 and 3 step back and forward.
class FishMapTest : public HomeTest {
  protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        // Static and left over between tests; -1 means no tutorial page is asked for, so the map
        // opens on ThemeID.
        LayerFishMap::TeachPageIndex = -1;
    }

    // Opens a map screen on the home and runs its first frame.
    LayerFishMap* openMap()
    {
        // The returned pointer is kept alive by the home, so it is good until the popup closes or
        // is removed.
        auto layer = LayerFishMap::create();
        if (!layer) return nullptr;
        home->addChild(layer.get());
        step(1);
        return layer.get();
    }

    // Searches inside one page's item because the pages share node names.
    static eng::Node* pageNode(LayerFishMap* map, int page, const char* name)
    {
        return uiTools::seekNodeByName(map->pageView->getItem(page), name);
    }

    static bool visible(LayerFishMap* map, int button) { return map->buttonList[size_t(button)]->isVisible(); }
};

// Line level 12 opens maps 0 and 1 and leaves 2 to 4 locked. The choose button follows the lock,
// while the arrows depend on position alone and hide at the two ends.
TEST_F(FishMapTest, LineLevelDecidesWhichMapsAreOpen)
{
    uiData::fishLineM = 12;
    startHome();
    LayerFishMap* map = openMap();
    ASSERT_NE(map, nullptr);
    for (int page = 0; page < 5; ++page) {
        const bool open = page <= 1;
        if (page > 0) {
            EXPECT_EQ(pageNode(map, page, "Image_unlock")->isVisible(), !open) << page;
            EXPECT_EQ(pageNode(map, page, "Node_Builds")->isVisible(), open) << page;
        }
        map->pageView->setCurrentPageIndex(page);
        step(1);
        EXPECT_EQ(LayerFishMap::curPageIndex, page);
        EXPECT_EQ(visible(map, 1), open) << page;
        EXPECT_EQ(visible(map, 2), page != 0) << page;
        EXPECT_EQ(visible(map, 3), page != 4) << page;
    }
}

TEST_F(FishMapTest, ArrowsStepWithinTheFiveMaps)
{
    startHome();
    LayerFishMap* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->pageView->getCurrentPageIndex(), 0);
    // The back arrow is hidden on the first map, so the callback is called directly to show that
    // the index does not drop below 0.
    map->menuItemsCallback(map->buttonList[2].get(), eng::Widget::TouchEventType::ENDED);
    EXPECT_EQ(map->pageView->getCurrentPageIndex(), 0);
    // Six taps for four possible steps; the surplus ones must leave the page at 4.
    for (int i = 0; i < 6; ++i) {
        tap(map->buttonList[3].get());
        step(30);
    }
    EXPECT_EQ(map->pageView->getCurrentPageIndex(), 4);
    EXPECT_FALSE(visible(map, 3));
    tap(map->buttonList[2].get());
    step(30);
    EXPECT_EQ(map->pageView->getCurrentPageIndex(), 3);
    EXPECT_EQ(map->mapNameImages[3]->getScale(), 1.0f);
}

TEST_F(FishMapTest, ChoosingSavesOnlyANewMap)
{
    uiData::fishLineM = 15;
    uiData::ThemeID = 1;
    startHome();
    // Clears any save made while the home started, so a file found later comes from choosing a
    // map.
    std::filesystem::remove(savePath());

    LayerFishMap* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->pageView->getCurrentPageIndex(), 1);
    tap(map->buttonList[1].get());
    EXPECT_TRUE(childrenOfType("LayerFishMap").empty());
    EXPECT_EQ(uiData::ThemeID, 1);
    EXPECT_FALSE(std::filesystem::exists(savePath()));

    map = openMap();
    ASSERT_NE(map, nullptr);
    tap(map->buttonList[3].get());
    step(30);
    tap(map->buttonList[1].get());
    EXPECT_TRUE(childrenOfType("LayerFishMap").empty());
    EXPECT_EQ(uiData::ThemeID, 2);
    EXPECT_TRUE(std::filesystem::exists(savePath()));
}

// The page index is static and still 4 from the first opening, so the second one brings no page
// change. The line level is lowered in between, so the choose button would stay visible if the
// controls were refreshed on page changes alone.
TEST_F(FishMapTest, ReopeningOnTheSamePageSetsItsControlsAtOnce)
{
    uiData::ThemeID = 4;
    uiData::fishLineM = 30;
    startHome();
    LayerFishMap* map = openMap();
    ASSERT_NE(map, nullptr);
    tap(map->buttonList[0].get());
    EXPECT_TRUE(childrenOfType("LayerFishMap").empty());
    uiData::fishLineM = 1;
    map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(LayerFishMap::curPageIndex, 4);
    EXPECT_TRUE(visible(map, 2));
    EXPECT_FALSE(visible(map, 3));
    EXPECT_FALSE(visible(map, 1));
}

TEST_F(FishMapTest, TutorialPageWinsOverTheChosenMapOnce)
{
    uiData::ThemeID = 3;
    startHome();
    // Used up by the next opening, which sets it back to -1; the opening after that falls back to
    // ThemeID 3.
    LayerFishMap::TeachPageIndex = 1;
    LayerFishMap* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->pageView->getCurrentPageIndex(), 1);
    EXPECT_EQ(LayerFishMap::TeachPageIndex, -1);
    home->removeChild(map);
    map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->pageView->getCurrentPageIndex(), 3);
}
