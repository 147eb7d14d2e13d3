/*
 * Fills a page with fish built from the collection entries, steps them and turns their running
 * time into coin drops. update() calls DoLogic() on the listed objects, an aquarium fish reports
 * back through onAquariaFrame into dropCoins(), and the labels are then refreshed from uiData.
 * loadOpenFish() has to run before loadOpenFishNews(), because it sets the entry count from which
 * the second one continues. The coin pool is paid out in btGetCoinByVideo(), which needs a live
 * home.
 */
#include "game/screens/LayerFishAquaria.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/ObjCoin.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/Tools.h"
#include "game/ui/uiTools.h"

#include <string>

static constexpr const char* kAquariaLayout = "Scene_FishAquaria.csb";
static constexpr const char* kPigLayout = "Node_Act_GoldPig.csb";

eng::RefPtr<LayerFishAquaria> LayerFishAquaria::create()
{
    eng::RefPtr<LayerFishAquaria> layer(new LayerFishAquaria());
    if (!layer->init()) return nullptr;
    return layer;
}

LayerFishAquaria::~LayerFishAquaria()
{
    // The fish may outlive the page in someone else's hands; their drops
    // must not reach a page that is gone.
    for (auto& f : fishList)
        f->onAquariaFrame = nullptr;
}

bool LayerFishAquaria::init()
{
    if (!LayerBase::init()) return false;
    // Starts equal to the pool, so the first updateShowScore() does not make the label jump for
    // coins that were already there.
    showCoin = uiData::curAquariaCoin;
    eng::RefPtr<eng::Node> root = loadRootLayout(kAquariaLayout, true, false);
    if (!root) return false;
    addChild(rootNode);

    eng::Node* down = uiTools::seekNodeByName(rootNode, "Node_ui_down");
    if (down) {
        down->setLocalZOrder(20);
        uiTools::playTimeLineAni(uiTools::seekNodeByName(down, "ProjectNode_grass"), "Node_Act_Grass.csb", true);
        pigNode = uiTools::seekNodeByName(down, "ProjectNode_GoldPig");
    }
    if (pigNode) {
        // The timeline must exist and be attached to the pig before StartActionPig(), which
        // returns at once without one.
        pigTimeline = eng::LayoutLoader::createTimeline(kPigLayout);
        if (pigTimeline) pigNode->runAction(pigTimeline.get());
        StartActionPig();
        coinLabel = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(pigNode, "AtlasLabel_coin"));
    }
    if (down) numLabel = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(down, "AtlasLabel_num"));

    // The collect button.
    bindButtons(1, buttonList, &buttonPosList, {.reportMissingIn = kAquariaLayout});

    updateShowScore();
    loadOpenFish();
    scheduleUpdate();
    MusicHelper::shared()->playEffect("soundfish/open_layer.mp3");
    return true;
}

void LayerFishAquaria::addFish(int index)
{
    // There is no range check here: both loading loops keep the index below kMaxFish.
    int id = uiData::fishInfoBox[index].fishID;
    // Counted even when the fish cannot be made, so a later load never
    // retries this entry and shifts the others.
    ++fishMade;
    eng::RefPtr<ObjFish> fish = ObjFish::create(id, 2, 0);
    if (!fish) return;
    fish->onAquariaFrame = [this](ObjFish* f) { dropCoins(f); };
    rootNode->addChild(fish.get(), kFishZOrder);
    fishList.push_back(fish);
}

void LayerFishAquaria::loadOpenFish()
{
    // Filling stops at the first entry whose id is not above 0, so the entries must be packed
    // without gaps: ids 5, 8, 0 give two fish.
    for (int i = 0; i < kMaxFish && uiData::fishInfoBox[i].fishID > 0; ++i)
        addFish(i);
    // fishMade counts collection entries and the bubbles below never raise it, so the later top-up
    // can use it as an index into fishInfoBox.
    loadedEntries = fishMade;
    for (int i = 0; i < kBubbleCount; ++i) {
        eng::RefPtr<ObjFish> bubble = ObjFish::create(ObjFish::kBubble, 0, 0);
        if (!bubble) continue;
        rootNode->addChild(bubble.get(), kBubbleZOrder);
        fishList.push_back(bubble);
    }
}

void LayerFishAquaria::loadOpenFishNews()
{
    // Continues where the last load ended: with 7 entries loaded and 9 filled, indices 7 and 8 are
    // added. A call with nothing new adds nothing. New fish land behind the bubbles in fishList,
    // so a list position is not a collection index.
    for (int i = loadedEntries; i < kMaxFish && uiData::fishInfoBox[i].fishID >= 1; ++i)
        addFish(i);
    loadedEntries = fishMade;
}

void LayerFishAquaria::dropCoins(ObjFish* fish)
{
    int id = fish->getFishID();
    // Drops fall on multiples of the kind's period. For id 23 that is 3 × 100 + 900 = 1200, so
    // frames 1200 and 2400 drop and those between do not.
    if (fish->getFrameCount() % dropPeriod(id) != 0) return;
    // The coins become siblings of the fish, so its coordinates can be used unchanged; a fish
    // outside the tree has nowhere to drop them.
    eng::Node* parent = fish->getParent();
    if (!parent) return;
    int count = uiData::getFishLevel(id);
    for (int i = 0; i < count; ++i) {
        // Each coin is created with 50 times the fish id: id 23 at level 2 makes two coins of
        // 1150.
        eng::RefPtr<ObjCoin> coin = ObjCoin::create(0, uiData::saturatingMul(id, 50));
        if (!coin) return;
        int dx = Tools::getRandomInt(kCoinScatter);
        int dy = Tools::getRandomInt(kCoinScatter);
        // The sum is cut to whole units before it becomes a position again: x 100.7 with an offset
        // of 15 gives 115.
        coin->setPosition(static_cast<float>(static_cast<int>(fish->getFishX() + static_cast<float>(dx))),
                          static_cast<float>(static_cast<int>(fish->getFishY() + static_cast<float>(dy))));
        parent->addChild(coin.get(), kCoinZOrder);
    }
}

void LayerFishAquaria::update(float)
{
    // Index loop: a drop adds coins to the tree, never to this list.
    for (size_t i = 0; i < fishList.size(); ++i)
        fishList[i]->DoLogic();
    updateShowScore();
}

void LayerFishAquaria::updateShowScore()
{
    // showCoin is kept apart from the label's own coinShown_ and serves to detect a change, so the
    // jump starts once per new amount and not on each frame.
    if (uiData::curAquariaCoin != showCoin) {
        showCoin = uiData::curAquariaCoin;
        if (coinLabel) uiTools::NodeJumpAction(coinLabel, 0.2f, 1.2f, 1.0f);
    }
    ShownLabel::showNumK(coinLabel, coinShown_, showCoin);
    ShownLabel::showInt(numLabel, countShown_, LayerFishHome::fishOpenCount);
}

void LayerFishAquaria::StartActionPig()
{
    if (!pigTimeline) return;
    // Removes the hook left by StartActionPigFlash() before looping; otherwise the idle loop would
    // carry a callback that restarts it.
    pigTimeline->clearLastFrameCallFunc();
    pigTimeline->play("animation0", true);
}

void LayerFishAquaria::StartActionPigFlash()
{
    if (!pigTimeline) return;
    pigTimeline->play("animation1", false);
    pigTimeline->setLastFrameCallFunc([this] { StartActionPig(); });
}

void LayerFishAquaria::ShowVideoGetCoin()
{
    HostBridge::requestRewardVideo(RewardId::AquariaCoin);
}

void LayerFishAquaria::btGetCoinByVideo()
{
    LayerFishHome* home = LayerFishHome::fishHomeInstance;
    // Leaves before the pool is reset, so the coins stay in the aquarium when there is no home to
    // receive them.
    if (!home) {
        eng::log("LayerFishAquaria: no home to pay the aquarium pool into");
        return;
    }
    // The payout has to read the pool before the reset below: a pool of 1150 pays 1150, while the
    // reverse order would pay 1. The save comes after both.
    home->addCoinAct(uiData::curAquariaCoin, eng::Vec2(360, 760), 0);
    uiData::curAquariaCoin = 1;
    uiRms::writeRMS();
}

bool LayerFishAquaria::onTouchBegan(eng::Touch* touch, eng::Event*)
{
    // As a page it never claims a touch, so the pager receives the swipe; as
    // the popup over the fishing page it claims the touches on that page
    // only, which the player may leave by the bottom bar.
    return asPopup && isTouchOnLayer(touch);
}
void LayerFishAquaria::onTouchMoved(eng::Touch*, eng::Event*) {}
void LayerFishAquaria::onTouchEnded(eng::Touch*, eng::Event*) {}
void LayerFishAquaria::onTouchCancelled(eng::Touch*, eng::Event*) {}

void LayerFishAquaria::showAsPopup()
{
    // Set before the button lookup, so the layer claims its touches even when the layout has no
    // close button.
    asPopup = true;
    auto* close = dynamic_cast<eng::Button*>(rootNode ? rootNode->getChildByName("Button_Close") : nullptr);
    if (!close) return;
    close->setVisible(true);
    close->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { menuCloseCallback(sender, type); });
}

void LayerFishAquaria::menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    if (type == eng::Widget::TouchEventType::BEGAN) {
        playPressEffect(dynamic_cast<eng::Node*>(sender));
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
    // The page's root is not centred, so the popup leaves without the
    // scaling exit effect.
    eng::RefPtr<LayerFishAquaria> self(this);
    // `self` holds a reference across the removal; without it, dropping the parent's reference
    // could destroy the layer while its own button callback is still running.
    removeFromParentAndCleanup(true);
}

void LayerFishAquaria::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    // One button is bound, so 0 is the one id to act on; other results, such as an event that is
    // not a release, end here.
    if (releasedButton(buttonList, sender, type) != 0) return;
    if (HostBridge::hasRewardAd()) {
        // This only asks for the video. The pool stays as it is and keeps growing until
        // btGetCoinByVideo() runs.
        ShowVideoGetCoin();
        return;
    }
    showNoVideoNotice(this);
}
