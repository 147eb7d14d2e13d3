/*
 * Checks how the page fills its sea and changes it through upgrades, treasure boxes and the end of
 * a round. The tests lean on the order of the object list: ten objects for each depth level first,
 * then bombs and bosses, with later additions at the end. Box rolls draw from the source set
 * through Tools, so the tests script those draws and can predict the row. An upgrade needs its
 * coins in uiData and one step before the tap, because the button is enabled during a frame.
 */
#include "engine/particle/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/ui/uiTools.h"
#include "tests/game/fishing/FishingPageFixture.h"

#include <map>
#include <set>

namespace {

// Depth labels of the rulers in the sea container, top to bottom.
std::vector<std::string> rulerLabels(eng::Node* container)
{
    std::vector<std::string> out;
    for (auto& child : container->getChildren()) {
        if (child->getLocalZOrder() != 8) continue;
        auto* m = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(child.get(), "AtlasLabel_m"));
        if (m) out.push_back(m->getString());
    }
    return out;
}

} // namespace

TEST_F(FishingPageTest, SeaOfLineLevelThree)
{
    const auto& sea = page->getSeaObjects();
    // Line level 3 fills four levels of ten objects, one level more than the line reaches, and 28
    // bombs and bosses follow: 40 + 28 = 68.
    ASSERT_EQ(sea.size(), 68u);
    EXPECT_EQ(rulerLabels(page->getSeaContainer()), (std::vector<std::string>{"10", "20", "30"}));

    std::map<int, int> count;
    for (size_t i = 0; i < 40; ++i) {
        const ObjFish* o = sea[i].get();
        int level = static_cast<int>(i / 10);
        ++count[o->getFishID()];
        // The tenth object of each level is a bubble, the nine before it are fish. Index 23, for
        // example, is in level 2, so it is a fish of kind 3 in row 3 or 4.
        if (i % 10 == 9) {
            EXPECT_EQ(o->getFishID(), ObjFish::kBubble);
            EXPECT_EQ(o->getRow(), level + 1);
        } else {
            EXPECT_EQ(o->getFishID(), level + 1);
            EXPECT_TRUE(o->getRow() == level + 1 || o->getRow() == level + 2) << i;
        }
        EXPECT_FLOAT_EQ(o->getLocalZOrder(), 4);
        // Row r covers the 1280 units from -r × 1280 upwards, so row 1 lies between -1280 and the
        // surface at 0.
        EXPECT_GE(o->getFishY(), -o->getRow() * 1280.0f);
        EXPECT_LT(o->getFishY(), -o->getRow() * 1280.0f + 1280.0f);
    }
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_EQ(count[kind], 9);
    EXPECT_EQ(count[ObjFish::kBubble], 4);

    // Bombs, then the three bosses, at their fixed rows.
    const int rows[28] = {5,  8,  11, 14, 17, 20, 23, 26, 29, 32, 10, 12, 14, 16,
                          18, 20, 21, 23, 25, 27, 29, 31, 30, 32, 34, 36, 38, 40};
    for (int k = 0; k < 28; ++k) {
        const ObjFish* o = sea[40 + static_cast<size_t>(k)].get();
        // Ten bombs come first, then six of each boss kind. Their rows go down to 40 although the
        // line reaches only level 3.
        EXPECT_EQ(o->getFishID(), k < 10 ? 92 : k < 16 ? 93 : k < 22 ? 94 : 95) << k;
        EXPECT_EQ(o->getRow(), rows[k]) << k;
        EXPECT_EQ(o->getVariant(), 0);
    }
}

TEST_F(FishingPageTest, LineUpgradeGrowsTheSeaByOneLevel)
{
    int price = 0;
    ASSERT_TRUE(uiData::getInstance()->getLineUpgradeCost(3, price));
    // Five coins more than the price show that exactly the price is taken, and they are too few
    // for another upgrade.
    uiData::curCoin = price + 5;
    step(1);
    ASSERT_TRUE(page->getButton(1)->isEnabled());
    tap(page->getButton(1));
    EXPECT_EQ(uiData::fishLineM, 4);
    EXPECT_EQ(uiData::curCoin, 5);
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(writable.string() + "/hookly_rms_db"));

    const auto& sea = page->getSeaObjects();
    ASSERT_EQ(sea.size(), 78u);
    // The new level is appended behind the bombs and bosses, not sorted in by depth: nine fish at
    // 68 to 76, then the bubble at 77.
    for (size_t i = 68; i < 77; ++i) {
        EXPECT_EQ(sea[i]->getFishID(), 5);
        EXPECT_TRUE(sea[i]->getRow() == 5 || sea[i]->getRow() == 6);
    }
    EXPECT_EQ(sea[77]->getFishID(), ObjFish::kBubble);
    EXPECT_EQ(sea[77]->getRow(), 5);
    EXPECT_EQ(rulerLabels(page->getSeaContainer()).back(), "40");

    // The particles fly from the button to the boat in 0.8 s, then go.
    eng::RefPtr<eng::ParticleSystem> flight;
    for (auto& c : page->getChildren())
        if (c->getLocalZOrder() == 9999) flight = dynamic_cast<eng::ParticleSystem*>(c.get());
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->getPositionType(), eng::ParticleSystem::PositionType::Relative);
    eng::Node* role = uiTools::seekNodeByName(page->getRootLayout(), "Node_FishingRole_Pos");
    // The boat's position is given in its parent's space, while the flight is a child of the page,
    // so it goes through world space to become comparable.
    eng::Vec2 boat = page->convertToNodeSpace(role->getParent()->convertToWorldSpace(role->getPosition()));
    step(46); // the tap's release frame already ran one step
    // 0.8 s are 48 frames: the release frame and these 46 make 47, so the flight is still there
    // and goes with the next step.
    EXPECT_NE(flight->getParent(), nullptr);
    step(1);
    EXPECT_EQ(flight->getParent(), nullptr);
    EXPECT_FLOAT_EQ(flight->getPositionX(), boat.x);
    EXPECT_FLOAT_EQ(flight->getPositionY(), boat.y);
    // Not enough coins left for the next level.
    step(1);
    EXPECT_FALSE(page->getButton(1)->isEnabled());
}

TEST_F(FishingPageTest, UpgradesStayDisabledPastTheEndOfThePriceTables)
{
    uiData::curCoin = 2000000000;
    // A level equal to the table's size asks for the entry just past the last one.
    uiData::fishLineM = static_cast<int>(uiData::getInstance()->lineUpgradeCost.size());
    uiData::fishHookNum = static_cast<int>(uiData::getInstance()->hookUpgradeCost.size());
    step(1);
    EXPECT_FALSE(page->getButton(1)->isEnabled());
    EXPECT_FALSE(page->getButton(2)->isEnabled());
    int line = uiData::fishLineM;
    // Called directly, the upgrades bypass the disabled buttons and must refuse by themselves,
    // leaving level and coins as they were.
    page->ShowUpgradeLineM();
    page->ShowUpgradeHook();
    EXPECT_EQ(uiData::fishLineM, line);
    EXPECT_EQ(uiData::curCoin, 2000000000);
}

TEST_F(FishingPageTest, HookUpgradeAddsOneHook)
{
    int price = 0;
    ASSERT_TRUE(uiData::getInstance()->getHookUpgradeCost(3, price));
    // Holding exactly the price is enough, and nothing is left afterwards.
    uiData::curCoin = price;
    step(1);
    tap(page->getButton(2));
    EXPECT_EQ(uiData::fishHookNum, 4);
    EXPECT_EQ(uiData::curCoin, 0);
}

struct BoxCase {
    int raw;      // raw random value for both rolls
    int expected; // row, or -1 for no box
};

TEST_F(FishingPageTest, TreasureBoxRowsOfACast)
{
    // 0 makes both rolls happen (no box); RAND_MAX makes neither (box in row L).
    const BoxCase cases[] = {{0, -1}, {RAND_MAX, 3}};
    for (const BoxCase& c : cases) {
        Tools::setRandomSource([v = c.raw] { return v; });
        // The size is taken anew for each case, because a box added by an earlier cast stays in
        // the list.
        size_t before = page->getSeaObjects().size();
        page->addFishBox();
        const auto& sea = page->getSeaObjects();
        if (c.expected < 0) {
            EXPECT_EQ(sea.size(), before);
        } else {
            ASSERT_EQ(sea.size(), before + 1);
            EXPECT_EQ(sea.back()->getFishID(), ObjFish::kBox);
            EXPECT_EQ(sea.back()->getRow(), c.expected);
        }
    }
    // No box on the first roll, row L − 1 on the second.
    scriptRandom({RAND_MAX, 0}, RAND_MAX / 2);
    page->addFishBox();
    // The box from the case before is still in row 3, so finding row 2 at the end of the list
    // shows that a new one was added.
    EXPECT_EQ(page->getSeaObjects().back()->getRow(), 2);
}

TEST_F(FishingPageTest, RoundEndRemovesTheBoxAndReplacesTheSea)
{
    uiData::fishHookNum = 1000;
    // Input is delivered before the frame's updates, so the two rolls of
    // the cast are the first draws after the release.
    eng::Vec2 play = centreOf(page->getButton(4));
    // The tap is split by hand so that the scripted values go in after the press frame, whose
    // updates could otherwise use them up before the cast.
    auto* d = eng::Director::getInstance();
    d->queueInput(eng::Director::InputType::TouchDown, 1, play);
    step(1);
    scriptRandom({RAND_MAX, RAND_MAX}, RAND_MAX / 2); // the cast places its box in row 3
    d->queueInput(eng::Director::InputType::TouchUp, 1, play);
    step(1);
    // Normal random values return before the round goes on, so the script affects nothing but the
    // release frame.
    Tools::setRandomSource({});
    ASSERT_EQ(page->getSeaObjects().size(), 69u);
    EXPECT_EQ(page->getSeaObjects().back()->getFishID(), ObjFish::kBox);
    EXPECT_LT(stepUntilState(LayerFishing::kRising), 2000);
    EXPECT_LT(stepUntilState(LayerFishing::kIdle), 3000);
    // The box is gone and the sea is back to its 68 objects, with those caught on the way shown
    // again.
    EXPECT_EQ(page->getSeaObjects().size(), 68u);
    EXPECT_TRUE(objectsOfKind(ObjFish::kBox).empty());
    for (auto& o : page->getSeaObjects())
        EXPECT_FALSE(o->isHidden());
}
