// LayerFishHome: the rewarded-video dispatcher and the coin and life fly-ins.
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/timeline/ActionTimeline.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishAquaria.h"
#include "game/screens/LayerFishBox.h"
#include "game/screens/LayerFishGood.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerFishInfo.h"
#include "game/screens/LayerFishStore.h"
#include "game/screens/LayerFishWin.h"
#include "game/screens/LayerStorePower.h"
#include "game/screens/LayerStroeGold.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

#include <cstdio>

namespace {

using Payout = void (*)(LayerFishHome*);

// Payouts are plain function pointers, so the lambdas in the table capture nothing and receive the
// home as their argument to reach its pages.
struct RewardPayout {
    Payout watched;
    Payout skipped; // null: a video not watched to the end pays nothing
};

// Indexed by reward id; the payout is chosen by the id alone, whatever screen
// is open when the result arrives.
const RewardPayout kPayouts[RewardId::StorePowerLife + 1] = {
    {nullptr, nullptr},
    {[](LayerFishHome* h) {
         // The page pointer may be null; the result has been consumed by then, so nothing is paid.
         if (h->aquariaPage) h->aquariaPage->btGetCoinByVideo();
     },
     nullptr},
    {[](LayerFishHome*) { LayerFishBox::btGetPowerByVideo(); }, nullptr},
    {[](LayerFishHome*) { LayerFishBox::btGetGoldHookByVideo(); }, nullptr},
    {[](LayerFishHome*) { LayerFishGood::btGetCoinX10ByVideo(); }, [](LayerFishHome*) { LayerFishGood::btGetCoin(); }},
    {[](LayerFishHome* h) {
         // LayerFishInfo's destructor nulls this pointer when the page is removed, so the check
         // keeps a late reward from calling into a destroyed page.
         if (h->fishInfoPage) h->fishInfoPage->btUpgradeLogic();
     },
     nullptr},
    {[](LayerFishHome*) { LayerFishStore::btAddLife(); }, nullptr},
    {[](LayerFishHome*) { LayerFishStore::btAddCoin(); }, nullptr},
    {[](LayerFishHome*) { LayerFishWin::btGetCoinX2ByVideo(); }, [](LayerFishHome*) { LayerFishWin::btGetCoin(); }},
    {[](LayerFishHome*) { LayerStroeGold::btAddLife(); }, nullptr},
    {[](LayerFishHome*) { LayerStroeGold::btAddCoin(); }, nullptr},
    {[](LayerFishHome*) { LayerStorePower::btAddLife(); }, nullptr},
};

} // namespace

// Only two atomics are touched here, no node or game state, which is what lets the host call it
// off the main thread; RewardVideoLogic does the paying.
void LayerFishHome::onRewardVideoAdResult(bool ok, int id)
{
    RewardResult.store(ok, std::memory_order_relaxed);
    // The id goes last with release order. Stored first, it could let the poll see the new id
    // together with the previous video's outcome.
    RewardVideID.store(id, std::memory_order_release);
}

// Takes at most one result per call: reads the id, empties the slot, then runs the payout for the
// outcome.
void LayerFishHome::RewardVideoLogic()
{
    const int id = RewardVideID.load(std::memory_order_acquire);
    // -1 means no result is waiting. An id the home does not pay stays in the slot untouched, and
    // this test must precede the table lookup because such ids have no entry there.
    if (id == -1 || !RewardId::paidByHome(id)) return;
    const RewardPayout& payout = kPayouts[id];
    if (RewardResult.load(std::memory_order_relaxed)) {
        // The slot is emptied before the payout runs, so the next poll cannot pay the same result
        // twice.
        RewardResult.store(false, std::memory_order_relaxed);
        RewardVideID.store(-1, std::memory_order_relaxed);
        payout.watched(this);
        return;
    }
    RewardVideID.store(-1, std::memory_order_relaxed);
    // Entries 4 and 8 have a second function, so a video that was cut short still pays through
    // btGetCoin there; the other ids pay nothing.
    if (payout.skipped) payout.skipped(this);
}

// The credit waits for the animation: EndOfAddCoinActDelay adds the coins, so the total does not
// change when this returns unless the layout is missing.
void LayerFishHome::addCoinAct(int count, eng::Vec2 point, int effectId)
{
    if (count < 1) return;
    MusicHelper::shared()->playEffect("soundfish/money_more.mp3");
    // The fixed text is 29 characters and an int prints as at most 11, so with the terminator 41
    // of the 48 bytes can be used.
    char layout[48];
    std::snprintf(layout, sizeof layout, "res/Node_Act_EXP_Coin_ID_%d.csb", effectId);
    eng::RefPtr<eng::Node> node = eng::LayoutLoader::createNode(layout);
    if (!node) {
        // Without the animation the coins are still granted.
        eng::log("LayerFishHome: %s isNULL", layout);
        EndOfAddCoinActDelay(nullptr, count);
        return;
    }
    eng::Node* text = node->getChildByName("Node_Text");
    auto* label = dynamic_cast<eng::TextAtlas*>(text ? uiTools::seekNodeByName(text, "AtlasLabel_add_score") : nullptr);
    if (label) label->setString(uiData::getDataNumK(count));
    node->setPosition(point);
    addChild(node.get(), 2);
    // The callback holds a plain pointer; being a child of this home keeps the node alive until
    // EndOfAddCoinActDelay removes it.
    eng::Node* raw = node.get();
    uiTools::playTimeLineAniThen(raw, layout, [this, raw, count] { EndOfAddCoinActDelay(raw, count); });
}

// A null node means there was no animation to remove. The coins are added before writeRMS so that
// the save includes them.
void LayerFishHome::EndOfAddCoinActDelay(eng::Node* node, int count)
{
    if (node) node->removeFromParentAndCleanup(true);
    uiData::addCoins(count);
    if (coinLabel) uiTools::NodeJumpAction(coinLabel, 0.2f, 1.2f, 1.0f);
    uiRms::writeRMS();
}

void LayerFishHome::addFlyLife(int count, eng::Vec2 point)
{
    MusicHelper::shared()->playEffect("soundfish/upgrade.mp3");
    // The 2 here and in both addScoreLayout calls must agree, since the timeline has to come from
    // the layout the node was built from.
    eng::RefPtr<eng::Node> node = uiTools::createAddScoreNode(2, count);
    if (!node) {
        eng::log("LayerFishHome: %s isNULL", uiTools::addScoreLayout(2).c_str());
        funcAddLifeDelay(nullptr, count);
        return;
    }
    node->setPosition(point);
    addChild(node.get(), 2);
    eng::Node* raw = node.get();
    uiTools::playTimeLineAniThen(raw, uiTools::addScoreLayout(2), [this, raw, count] { funcAddLifeDelay(raw, count); });
}

// Shared end of both paths of addFlyLife, with a null node when the counter could not be created;
// the lives are added first, then saved.
void LayerFishHome::funcAddLifeDelay(eng::Node* node, int count)
{
    if (node) node->removeFromParentAndCleanup(true);
    uiData::addLives(count);
    if (lifeNumLabel) uiTools::NodeJumpAction(lifeNumLabel, 0.2f, 1.2f, 1.0f);
    uiRms::writeRMS();
}
