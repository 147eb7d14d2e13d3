#include "game/fishing/ObjFish.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/timeline/ActionTimeline.h"
#include "game/fishing/SeaContainer.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/Tools.h"
#include "game/ui/uiTools.h"

#include <cstdio>

using eng::Vec2;

namespace {

const char* bossSound(int id)
{
    switch (id) {
    case 92:
        return "soundfish/boss_1.mp3";
    case 93:
        return "soundfish/boss_2.mp3";
    case 94:
        return "soundfish/boss_3.mp3";
    case 95:
        return "soundfish/boss_4.mp3";
    default:
        return nullptr;
    }
}

} // namespace

eng::RefPtr<ObjFish> ObjFish::create(int id, int variant, int row)
{
    eng::RefPtr<ObjFish> fish(new ObjFish());
    if (!fish->init(id, variant, row)) return nullptr;
    return fish;
}

ObjFish::~ObjFish() = default;

eng::ActionTimeline* ObjFish::getTimeline() const
{
    return timeline_.get();
}

bool ObjFish::init(int id, int variant, int row)
{
    row_ = row;
    bandBottom_ = -row * kBandHeight;
    loadFishRes(id, variant);
    if (!layout_) return false;
    initBornXY();
    return true;
}

void ObjFish::loadFishRes(int id, int variant)
{
    fishID_ = id;
    swims_ = isSwimmer(id);
    variant_ = variant;
    if (layout_) {
        layout_->removeFromParentAndCleanup(true);
        layout_ = nullptr;
        hitBox_ = nullptr;
        timeline_ = nullptr;
    }
    char file[64];
    std::snprintf(file, sizeof file, "fish_items/Node_Fish_ID_%d.csb", id);
    layout_ = eng::LayoutLoader::createNode(file);
    if (!layout_) return;
    hitBox_ = uiTools::seekNodeByName(layout_.get(), "Panel_box");
    if (hitBox_) hitBox_->setVisible(false);
    timeline_ = eng::LayoutLoader::createTimeline(file);
    if (timeline_) layout_->runAction(timeline_.get());
    playAnimation(variant);
    addChild(layout_.get());
    // Most of the sea is off screen: its objects are not walked when drawing.
    // The margin covers what the swimming animation moves and scales.
    setCullRadius(measureSubtreeRadius() * 1.5f + 64.0f);
}

void ObjFish::playAnimation(int index)
{
    if (!timeline_) return;
    char name[24];
    std::snprintf(name, sizeof name, "animation%d", index);
    if (timeline_->IsAnimationInfoExists(name)) timeline_->play(name, true);
}

void ObjFish::visit(eng::Renderer& r, const eng::Affine& parentToWorld, float parentOpacity)
{
    if (!visible_ || isSurelyCulled(r, parentToWorld)) return;
    const eng::Affine world = parentToWorld * getNodeToParentTransform();
    if (isCulled(r, world)) return;
    if (timeline_) timeline_->setValuesApplied(true);
    drawnLastFrame_ = true;
    visitAt(r, world, parentOpacity);
}

void ObjFish::leftBand()
{
    inBand_ = false;
    if (auto* sea = dynamic_cast<SeaContainer*>(getParent())) sea->objectLeftBand();
}

void ObjFish::setDirection(int dir)
{
    direction_ = dir;
    if (layout_) layout_->setScaleX(dir == 1 ? -1.0f : 1.0f);
}

void ObjFish::placeInBand()
{
    float x = static_cast<float>(Tools::getRandomInt(720));
    float y = static_cast<float>(Tools::getRandomInt(1280)) - row_ * kBandHeight;
    setFishXY(x, y);
}

void ObjFish::initBornXY()
{
    if (fishID_ == kBox || fishID_ == kBomb) {
        placeInBand();
        return;
    }
    if (fishID_ == kBubble) {
        placeInBand();
        // The bubble rises through its animation and starts again elsewhere.
        if (timeline_) timeline_->setLastFrameCallFunc([this] { placeInBand(); });
        return;
    }
    float x = static_cast<float>(Tools::getRandomInt(1020) - 150);
    float y = static_cast<float>(Tools::getRandomInt(1280)) - row_ * kBandHeight;
    setFishXY(x, y);
    setDirection(Tools::getRandomInt(2));
    // Born at a side of the screen, a swimmer always heads inwards.
    if (x <= 0) setDirection(1);
    if (x >= 720) setDirection(0);
}

void ObjFish::DoLogic()
{
    // The art's animation writes its values only while it is drawn (visit);
    // the game never touches the animated nodes, and the hit box is not one.
    // Drawn on the last frame, the values stay on, so the step writes only
    // what moves instead of visit writing every track again.
    if (timeline_ && !drawnLastFrame_) timeline_->setValuesApplied(false);
    drawnLastFrame_ = false;
    if (!swims_) return;
    ++frameCount_;
    double x = x_;
    x += direction_ == 0 ? -kSwimSpeed : kSwimSpeed;
    // Across its band only: the height, and so the band, stays. Every object
    // of the sea does this each frame, so the node's position is written
    // directly (ObjFish does not override setPosition).
    x_ = static_cast<float>(x);
    position_ = Vec2(x_, y_);
    toParentStale_ = true;
    if (x_ < -150.0f || x_ > 870.0f) swimInAgain();
    if (variant_ == 2 && onAquariaFrame) onAquariaFrame(this);
}

void ObjFish::swimInAgain()
{
    float y = static_cast<float>(Tools::getRandomInt(1280)) - row_ * kBandHeight;
    int r = Tools::getRandomInt(150);
    setDirection(Tools::getRandomInt(2));
    float nx = direction_ == 0 ? static_cast<float>(r + 770) : static_cast<float>(-r - 50);
    setFishXY(nx, y);
}

eng::Rect ObjFish::getHitRect(eng::Node* container) const
{
    if (!hitBox_) return {};
    float bx = hitBox_->getPositionX();
    float by = hitBox_->getPositionY();
    const eng::Size& s = hitBox_->getContentSize();
    if (direction_ == 1) bx = -(bx + s.width);
    float cx = container ? container->getPositionX() : 0.0f;
    float cy = container ? container->getPositionY() : 0.0f;
    return {bx + cx + x_, by + cy + y_, s.width, s.height};
}

bool ObjFish::checkCollision(const Vec2& point, eng::Node* container)
{
    if (hidden_ || fishID_ == kBubble || !hitBox_) return false;
    if (!getHitRect(container).containsPoint(point)) return false;
    if (isBombOrBoss(fishID_) && variant_ == 0) {
        MusicHelper::shared()->playEffect(bossSound(fishID_));
        startTouchAnimation();
    }
    return true;
}

void ObjFish::startTouchAnimation()
{
    variant_ = 1;
    playAnimation(1);
    if (timeline_)
        timeline_->setLastFrameCallFunc([this] { onTouchAnimationEnd(); });
    else
        onTouchAnimationEnd();
}

void ObjFish::onTouchAnimationEnd()
{
    if (timeline_) timeline_->clearLastFrameCallFunc();
    variant_ = 0;
    playAnimation(0);
    // A bomb is gone after its explosion; a boss stays and swims on.
    if (fishID_ == kBomb) {
        if (layout_) layout_->setVisible(false);
        hidden_ = true;
    }
}

void ObjFish::setDieExp()
{
    if (fishID_ == kBubble || (fishID_ >= kBossFirst && fishID_ <= kBossLast)) return;
    if (layout_) layout_->setVisible(false);
    hidden_ = true;
}

void ObjFish::resetDisplayDisExp()
{
    hidden_ = false;
    if (layout_) layout_->setVisible(true);
    initBornXY();
}
