// LayerFishing: what a catch and a purchase show — score popups, the coin
// labels that fly to the boat, the reel-in fireworks, and the line and hook
// upgrades with their particle flight.
#include "engine/action/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/timeline/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/fishing/FishingScreens.h"
#include "game/fishing/LayerFishing.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

#include <cstdio>

using eng::Vec2;

namespace {

// Writes the score after a leading dot, so 300 becomes ".300". The dot, the longest int with its
// sign and the terminator all fit in the 24 bytes.
void setScoreLabel(eng::TextAtlas* label, int score)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, ".%d", score);
    label->setString(buf);
}

} // namespace

// Goes through world space, so the result allows for how far the sea has scrolled when `space` is
// the sea container. Without a role node it gives the origin.
eng::Vec2 LayerFishing::rolePosIn(eng::Node* space) const
{
    if (!rolePos_) return {};
    Vec2 world = rolePos_->getParent()->convertToWorldSpace(rolePos_->getPosition());
    return space->convertToNodeSpace(world);
}

// `position` is in the sea container's space, so the popup scrolls with the sea. collisionLogic
// has already counted the score, so a pool with no popup left costs only the display.
void LayerFishing::addShowScore(int score, const Vec2& position, int variant)
{
    CatchPool::ScorePopup popup = catchPool_.takeScorePopup(variant);
    if (!popup.node) return;
    uiTools::playTimeLine(popup.node.get(), popup.timeline.get(), false);
    if (popup.label) setScoreLabel(popup.label, score);
    popup.node->setPosition(position);
    container_->addChild(popup.node.get(), 2);
    popup.node->runAction(popup.removal.get());
}

// Runs at the reel-in, once the sea is back at the surface. After a bite ChangeFishToBone has
// emptied the catch list, so no label flies.
void LayerFishing::AddWinFlyFishCoin()
{
    const auto& caught = uiData::getInstance()->caughtFish;
    Vec2 role = rolePosIn(container_.get());
    // Fish beyond the pool's limit get no label; their scores are already in the round's total.
    int count = std::min(static_cast<int>(caught.size()), CatchPool::kMaxCoinLabels);
    for (int i = 0; i < count; ++i) {
        const FishData& f = caught[static_cast<size_t>(i)];
        CatchPool::CoinLabel label = catchPool_.takeCoinLabel(f.grade, i);
        if (!label.node) continue;
        // Without the gold doubling, id 3 of grade 1 shows 3 × 2 × 50 = 300.
        if (label.label) setScoreLabel(label.label, catchScore(f.fishID, f.grade, false));
        label.node->setPosition(role + Vec2(-100, 280));
        // Hidden now: the sequence's Hide runs only from the next frame on,
        // after this frame has drawn every label at the same point.
        label.node->setVisible(false);
        container_->addChild(label.node.get(), 17);
        // The flight comes ready-made from the pool, so its end point must be set before it runs.
        label.move->setEndPosition(role + Vec2(50, 0));
        label.node->runAction(label.flight.get());
    }
}

void LayerFishing::EventFrameWinAddLiZi(eng::EventFrame* frame)
{
    if (!frame) return;
    const std::string& text = frame->getEvent();
    if (text == "addplist_1" || text == "addplist_2" || text == "addplist_3")
        uiTools::addPaticeChildTo(frame->getNode(), catchPool_.takeParticles(CatchPool::kFireworks).get(), Vec2(0, 0));
}

// A price equal to the balance is accepted. A maxed line is refused by the same test, as its price
// is the end mark that no balance reaches.
void LayerFishing::ShowUpgradeLineM()
{
    int price = lineUpgradePrice();
    if (price < 0 || uiData::getCoins() < price) return;
    if (uiData::fishTeachIndex == 2 && FishingScreens::homeChildByTag(kTagTeach)) {
        FishingScreens::fishHome()->removeChildByTag(kTagTeach, false);
        uiData::fishTeachIndex += 1;
        FishingScreens::showTeach(3);
    }
    MusicHelper::shared()->playEffect("soundfish/upgrade.mp3");
    uiData::addCoins(-price);
    uiData::fishLineM = uiData::saturatingAdd(uiData::fishLineM, 1);
    // The sea is not rebuilt between rounds, so the new level's part is added here, after the
    // level has risen. The next cast notices the longer line too: going from 5 to 6 moves the drop
    // target from 7040 to 8320.
    addLineRuler(uiData::fishLineM);
    addFishLine(uiData::fishLineM);
    addBubble(uiData::fishLineM);
    // Saved once both the coins and the level have changed, so a purchase is never stored half
    // done.
    uiRms::writeRMS();
    addUpgradeFlyPlist(this, uiTop_->getPosition() + buttonList[1]->getPosition(), rolePosIn(this), 0);

    // Button 6 opens from line level 6 and button 7 from level 8; each hint also waits for its own
    // teaching step.
    buttonList[6]->setEnabled(uiData::fishLineM > 5);
    if (uiData::fishTeachIndex == 4 && uiData::fishLineM > 5) FishingScreens::showTeach(4);
    buttonList[7]->setEnabled(uiData::fishLineM > 7);
    if (uiData::fishTeachIndex == 5 && uiData::fishLineM > 7) FishingScreens::showTeach(5);
    FishingScreens::addTeachBtMap();
}

// Nothing in the sea changes here: the next round reads the new limit when it fills the catch pool
// and when collisionLogic tests for a full hook.
void LayerFishing::ShowUpgradeHook()
{
    int price = hookUpgradePrice();
    if (price < 0 || uiData::getCoins() < price) return;
    if (uiData::fishTeachIndex == 3 && FishingScreens::homeChildByTag(kTagTeach)) {
        FishingScreens::fishHome()->removeChildByTag(kTagTeach, false);
        uiData::fishTeachIndex += 1;
    }
    MusicHelper::shared()->playEffect("soundfish/upgrade.mp3");
    uiData::addCoins(-price);
    uiData::fishHookNum = uiData::saturatingAdd(uiData::fishHookNum, 1);
    uiRms::writeRMS();
    addUpgradeFlyPlist(this, uiTop_->getPosition() + buttonList[2]->getPosition(), rolePosIn(this), 0);
}

// Both points are in the space of `parent`. If the particle file fails to load, only the effect is
// missing, as the callers have already booked the purchase.
void LayerFishing::addUpgradeFlyPlist(eng::Node* parent, const Vec2& from, const Vec2& to, int tag)
{
    auto ps = eng::ParticleSystemQuad::create("res/lizi_fish/fly.plist");
    if (!ps) return;
    ps->setPositionType(eng::ParticleSystem::PositionType::Relative);
    ps->setPosition(from);
    // The parent keeps the particles alive after this function returns, until the sequence removes
    // them at the end of the 0.8 second flight.
    parent->addChild(ps.get(), 9999);
    // The end callback keeps the tag for callers that want to know which
    // flight ended; the page itself needs nothing then.
    ps->runAction(eng::Sequence::create(eng::MoveTo::create(0.8f, to), eng::CallFunc::create([tag] { (void)tag; }),
                                        eng::RemoveSelf::create()));
}
