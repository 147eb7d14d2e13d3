// LayerFishing: the round — play, cast, drop, rise, its three endings, the
// reel-in and the round end; the collision loop and the depth display.
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/timeline/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "game/fishing/FishingScreens.h"
#include "game/fishing/LayerFishing.h"
#include "game/fishing/SeaContainer.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

#include <algorithm>
#include <cmath>

using eng::Vec2;

namespace {
constexpr float kDropTime = 0.5f;
constexpr float kScreen = 1280.0f;
constexpr float kTile = 1520.0f;
} // namespace

int LayerFishing::catchScore(int id, int variant, bool goldHook)
{
    int score = uiData::saturatingMul(uiData::saturatingMul(id, uiData::saturatingAdd(variant, 1)), 50);
    return goldHook ? uiData::saturatingMul(score, 2) : score;
}

void LayerFishing::startPlay()
{
    uiData::winCountCurDay = uiData::saturatingAdd(uiData::winCountCurDay, 1);
    // Overlays go without their exit animation: no cleanup.
    if (uiData::fishTeachIndex == 0 && FishingScreens::homeChildByTag(kTagTeach)) {
        FishingScreens::fishHome()->removeChildByTag(kTagTeach, false);
        uiData::fishTeachIndex += 1;
    }
    MusicHelper::shared()->playEffect("soundfish/hookdown.mp3");
    if (uiData::fishLifeNum < 1) {
        FishingScreens::openLifeStore();
        return;
    }
    FishingScreens::setHomeBottomBarVisible(false);
    uiData::fishLifeNum -= 1;
    hook_->setPosition(360, 500);
    hook_->clearAllFish();
    uiData::getInstance()->caughtFish.clear();
    addFishBox();
    // Drawn, the round's sea shows every image its animations hold (a
    // boss's bite among them): loaded now, not in the frame first showing one.
    if (eng::Director::getInstance()->getRenderer()) loadSeaImages();
    // Whatever a catch of this round shows is built now, not while it rises.
    makeRoomForCatches(catchPool_.fill(seaObjects_, uiData::fishHookNum));
    // And every image the round can draw is on the renderer's side now (a
    // GPU backend uploads on first use), not in the frame first showing it.
    if (eng::Renderer* renderer = eng::Director::getInstance()->getRenderer())
        eng::TextureCache::getInstance()->forEach([renderer](eng::Texture* t) { renderer->prepareTexture(t); });
    dropToLineEnd();
    prepareBittenReelUp(kBittenDelay);
    // The full hook's reel-up lasts by the screens still to go: one sequence
    // for each duration, run again each time (a sequence starts over).
    if (!reelUpToFirstScreen_[0])
        for (size_t i = 0; i < reelUpToFirstScreen_.size(); ++i)
            reelUpToFirstScreen_[i] = makeReelUpToFirstScreen(static_cast<double>(i));
    reelUpToSurface(kReelUpAtSurface);
    reelUpToSurface(kReelUpAfterCatchEnd);
    resultDelay();
    if (uiTop_) uiTop_->setVisible(false);
    buttonList[4]->setVisible(false);
    buttonList[5]->setVisible(false);
    catchCount_ = 0;
    roundScore_ = 0;

    roundState_ = kCasting;
    if (fisherTimeline_) {
        fisherTimeline_->play("animation1", false);
        fisherTimeline_->setLastFrameCallFunc([this] { onCastEnd(); });
    } else {
        onCastEnd();
    }
}

void LayerFishing::loadSeaImages()
{
    auto* cache = eng::TextureCache::getInstance();
    // Only loaded here: startPlay then prepares every cached image for the
    // renderer, these among them.
    for (auto& obj : seaObjects_)
        if (eng::ActionTimeline* timeline = obj->getTimeline())
            for (const std::string& image : timeline->getImageNames())
                cache->addImage(image);
}

void LayerFishing::makeRoomForCatches(size_t catches)
{
    // Each catch adds a popup and a coin label to the sea, a fish (and the
    // first a star) to the hook, an entry to the catch list, a scheduled
    // sparkle, and five actions: the fish's two timelines, the popup's
    // timeline and removal, the label's flight.
    container_->reserveChildren(2 * catches);
    hook_->reserveCatches(catches);
    uiData::getInstance()->caughtFish.reserve(catches);
    auto* director = eng::Director::getInstance();
    director->getScheduler().reserve(catches);
    director->getActionManager().reserve(5 * catches);
    // The reel-in's fireworks go onto the nodes of the fisher's events.
    if (fisherTimeline_)
        for (const eng::EventFrame& e : fisherTimeline_->getEventFrames())
            if (e.getNode()) e.getNode()->reserveChildren(CatchPool::kFireworksPerRound);
}

void LayerFishing::onCastEnd()
{
    if (fisherTimeline_) fisherTimeline_->clearLastFrameCallFunc();
    hook_->setLineVisible(true);
    if (hookNumBadge_) hookNumBadge_->setVisible(true);
    container_->runAction(dropToLineEnd());
}

eng::Action* LayerFishing::dropToLineEnd()
{
    // Built when the round starts and run again while the line stays the
    // same: a sequence starts over when run.
    const float target = uiData::fishLineM * kScreen + 640.0f;
    if (!drop_ || dropTarget_ != target) {
        dropTarget_ = target;
        drop_ = eng::RefPtr<eng::Action>(eng::Sequence::create(eng::MoveTo::create(kDropTime, Vec2(0, target)),
                                                               eng::CallFunc::create([this] { onDropEnd(); })));
    }
    return drop_.get();
}

void LayerFishing::onDropEnd()
{
    roundState_ = kRising;
    offerTouchHint();
}

void LayerFishing::offerTouchHint()
{
    if (uiData::fishTeachIndex != 1 || getChildByTag(kTagTouchHint)) return;
    auto hint = eng::LayoutLoader::createNode("Node_Touch_Click.csb");
    if (!hint) return;
    uiTools::playTimeLineAni(hint.get(), "Node_Touch_Click.csb", true);
    hint->setPosition(360, 400);
    addChild(hint.get(), 999, kTagTouchHint);
}

void LayerFishing::HookFishMaxLogic()
{
    MusicHelper::shared()->playEffect("soundfish/hookupline.mp3");
    double screens = std::trunc(container_->getPositionY() / 1280.0);
    // Deeper than the last prepared one, the time is the same (the longest).
    size_t prepared = static_cast<size_t>(std::clamp(screens, 0.0, double(kReelUpScreens - 1)));
    if (screens >= 0 && reelUpToFirstScreen_[prepared])
        container_->runAction(reelUpToFirstScreen_[prepared].get());
    else
        container_->runAction(makeReelUpToFirstScreen(screens).get());
}

eng::RefPtr<eng::Action> LayerFishing::makeReelUpToFirstScreen(double screens)
{
    double t = std::min(screens * 0.03 + 0.1, 0.6);
    return eng::RefPtr<eng::Action>(
        eng::Sequence::create(eng::MoveTo::create(static_cast<float>(t), Vec2(0, kScreen)),
                              eng::CallFunc::create([this] { MoveUpLogic(kReelUpAfterCatchEnd); })));
}

void LayerFishing::HookFishMaxLogicDelayTime(float delay)
{
    hook_->ShowHurtAni();
    prepareBittenReelUp(delay);
    container_->runAction(bittenReelUp_.get());
}

void LayerFishing::prepareBittenReelUp(float delay)
{
    // Built once and run again each time: a sequence starts over when run.
    if (bittenReelUp_ && bittenDelay_ == delay) return;
    bittenDelay_ = delay;
    bittenReelUp_ = eng::RefPtr<eng::Action>(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this] { ChangeFishToBone(); }),
                              eng::CallFunc::create([this] { HookFishMaxLogic(); })));
}

void LayerFishing::ChangeFishToBone()
{
    roundScore_ = 0;
    uiData::getInstance()->caughtFish.clear();
    hook_->HiddenAllFishAndShowBone();
}

void LayerFishing::MoveUpLogic(float t)
{
    if (uiData::fishTeachIndex == 1) {
        uiData::fishTeachIndex = 2;
        removeChildByTag(kTagTouchHint);
    }
    if (hook_->isGold()) hook_->loadFishRes(ObjLineHook::kNormal);
    hook_->setLineVisible(false);
    if (hookNumBadge_) hookNumBadge_->setVisible(false);
    container_->runAction(reelUpToSurface(t));
}

eng::Action* LayerFishing::reelUpToSurface(float t)
{
    for (auto& [time, action] : reelUpToSurface_)
        if (time == t) return action.get();
    reelUpToSurface_.emplace_back(
        t, eng::RefPtr<eng::Action>(eng::Sequence::create(eng::MoveTo::create(t, Vec2(0, 0)),
                                                          eng::CallFunc::create([this] { fishingActShouGan(); }))));
    return reelUpToSurface_.back().second.get();
}

void LayerFishing::fishingActShouGan()
{
    MusicHelper::shared()->playEffect("soundfish/hookup.mp3");
    if (hookPos_)
        hook_->setPosition(convertToNodeSpace(hookPos_->getParent()->convertToWorldSpace(hookPos_->getPosition())));
    hook_->CollectAllHookFish();
    if (fisherTimeline_) {
        fisherTimeline_->play("animation2", false);
        fisherTimeline_->setFrameEventCallFunc([this](eng::EventFrame* e) { EventFrameWinAddLiZi(e); });
        fisherTimeline_->setLastFrameCallFunc([this] { onReelInEnd(); });
    }
    AddWinFlyFishCoin();
    if (!fisherTimeline_) onReelInEnd();
}

void LayerFishing::onReelInEnd()
{
    if (fisherTimeline_) {
        fisherTimeline_->clearLastFrameCallFunc();
        fisherTimeline_->play("animation0", true);
    }
    runAction(resultDelay());
}

eng::Action* LayerFishing::resultDelay()
{
    if (!resultDelay_)
        resultDelay_ = eng::RefPtr<eng::Action>(eng::Sequence::create(
            eng::DelayTime::create(1.0f), eng::CallFunc::create([this] { ShouGanDelayLogic(); })));
    return resultDelay_.get();
}

void LayerFishing::ShouGanDelayLogic()
{
    roundState_ = kIdle;
    if (uiTop_) uiTop_->setVisible(true);
    buttonList[4]->setVisible(true);
    buttonList[5]->setVisible(true);
    if (goldHookBadge_) goldHookBadge_->setVisible(false);
    FishingScreens::setHomeBottomBarVisible(true);
    for (size_t i = seaObjects_.size(); i-- > 0;) {
        ObjFish* obj = seaObjects_[i].get();
        obj->resetDisplayDisExp();
        if (obj->getFishID() == ObjFish::kBox) {
            obj->removeFromParentAndCleanup(true);
            seaObjects_.erase(seaObjects_.begin() + static_cast<long>(i));
        }
    }
    if (uiData::fishTeachIndex == 2) FishingScreens::showTeach(2);
    FishingScreens::openRoundResult(roundScore_, catchCount_);
}

void LayerFishing::collisionLogic()
{
    // Swimming moves no hook and no other object: the hook's height is known
    // before, and an object's height test can follow its own step.
    const bool rising = roundState_ == kRising;
    const Vec2 p = hook_->getPosition();
    const float hookY = p.y - container_->getPositionY();
    atHookHeight_.clear();
    for (size_t i = 0; i < seaObjects_.size(); ++i) {
        ObjFish* obj = seaObjects_[i].get();
        obj->DoLogic();
        // Away from the hook's height nothing is touched, and a test that
        // misses changes nothing.
        if (rising && obj->mayTouchAtHeight(hookY)) atHookHeight_.push_back(i);
    }
    if (!rising) return;
    for (size_t k = atHookHeight_.size(); k-- > 0;) {
        ObjFish* obj = seaObjects_[atHookHeight_[k]].get();
        if (!obj->checkCollision(p, container_.get())) continue;
        int id = obj->getFishID();
        if (ObjFish::isBombOrBoss(id)) {
            roundState_ = kReelingUp;
            HookFishMaxLogicDelayTime(kBittenDelay);
            return;
        }
        int variant = obj->getVariant();
        obj->setDieExp();
        hook_->addFishToHook(id, variant);
        catchCount_ += 1;
        int score = catchScore(id, variant, hook_->isGold());
        roundScore_ = uiData::saturatingAdd(roundScore_, score);
        addShowScore(score, obj->getPosition(), variant);
        if (catchCount_ >= uiData::fishHookNum) {
            roundState_ = kReelingUp;
            HookFishMaxLogic();
            return;
        }
    }
}

void LayerFishing::updateDepthDisplay()
{
    float y = container_->getPositionY();
    if (panelBlack_) {
        panelBlack_->setPosition(0, -y);
        double dark = std::min(std::trunc(std::fabs(y / kScreen) * 3.0), 216.0);
        panelBlack_->setOpacity(static_cast<uint8_t>(dark));
    }
    int n = static_cast<int>(y / kTile);
    eng::Node* upper = (n % 2 == 0) ? bg1_ : bg2_;
    eng::Node* lower = (n % 2 == 0) ? bg2_ : bg1_;
    if (upper) upper->setPosition(0, -n * kTile);
    if (lower) lower->setPosition(0, -(n + 1) * kTile);
}
