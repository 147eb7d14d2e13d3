/*
 * Keeps the hook's look, its tilt and the catches of a round together. loadFishRes swaps the look
 * by kind and role, DoLogic moves the line top each frame, and addFishToHook adds to hookFish_,
 * the list that the showing of bones, the collecting and the clearing walk through. Only
 * clearAllFish empties that list, so it comes after the other two.
 */
#include "game/fishing/ObjLineHook.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/particle/ParticleSystemQuad.h"
#include "engine/scene/Director.h"
#include "engine/timeline/ActionTimeline.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/Tools.h"
#include "game/ui/uiTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using eng::Vec2;

// Room beside the notice's art at the screen edge for its pop and the hook's tilt.
static constexpr float kNoticeMargin = 32;

eng::RefPtr<ObjLineHook> ObjLineHook::create(int kind)
{
    eng::RefPtr<ObjLineHook> hook(new ObjLineHook());
    if (!hook->init(kind)) return nullptr;
    return hook;
}

ObjLineHook::~ObjLineHook() = default;

bool ObjLineHook::init(int kind)
{
    loadFishRes(kind);
    return hookLayout_ != nullptr;
}

ObjLineHook::Look ObjLineHook::buildLook(int kind)
{
    Look look;
    look.kind = kind;
    // The role is stored with the look so that loadFishRes can tell when a look built ahead no
    // longer matches the current role.
    look.role = static_cast<int>(uiData::fishRoleID);
    char file[64];
    std::snprintf(file, sizeof file, "Node_Line_Hook_ID_%d_Role_%d.csb", kind, look.role);
    look.layout = eng::LayoutLoader::createNode(file);
    if (look.layout) look.timeline = eng::LayoutLoader::createTimeline(file);
    return look;
}

void ObjLineHook::loadFishRes(int kind)
{
    kind_ = kind;
    // The old look goes first, so if the new one fails to load the hook has no layout at all; the
    // other methods therefore test these pointers before use.
    if (hookLayout_) {
        hookLayout_->removeFromParentAndCleanup(true);
        hookLayout_ = nullptr;
        lineImage_ = nullptr;
        timeline_ = nullptr;
    }
    Look look;
    // The swap leaves spare_ empty. Loading gold fills it with a normal look; going back to normal
    // under the same role uses that look without reading files, and the next gold load fills it
    // again.
    if (spare_.layout && spare_.kind == kind && spare_.role == static_cast<int>(uiData::fishRoleID))
        std::swap(look, spare_);
    else
        look = buildLook(kind);
    if (kind != kNormal && (!spare_.layout || spare_.role != static_cast<int>(uiData::fishRoleID)))
        spare_ = buildLook(kNormal);
    hookLayout_ = look.layout;
    if (!hookLayout_) return;
    lineImage_ = uiTools::seekNodeByName(hookLayout_.get(), "Image_line");
    timeline_ = look.timeline;
    if (timeline_) {
        char anim[24];
        std::snprintf(anim, sizeof anim, "animation%d", aniIndex_);
        timeline_->play(anim, true);
        hookLayout_->runAction(timeline_.get());
    }
    addChild(hookLayout_.get());
}

void ObjLineHook::modifyRoleLineColor()
{
    // Reloading comes before hiding, because it replaces the very nodes that are hidden below.
    loadFishRes(kind_);
    if (lineImage_) lineImage_->setVisible(false);
    if (hookLayout_) hookLayout_->setVisible(false);
    removeStars();
}

void ObjLineHook::removeStars()
{
    if (normalStar_) normalStar_->removeFromParentAndCleanup(true);
    if (goldStar_) goldStar_->removeFromParentAndCleanup(true);
    // Clearing the references lets the next catch of either grade start a new sparkle.
    normalStar_ = nullptr;
    goldStar_ = nullptr;
}

void ObjLineHook::setLineVisible(bool visible)
{
    if (lineImage_) lineImage_->setVisible(visible);
    if (hookLayout_) hookLayout_->setVisible(visible);
    if (!visible) removeStars();
}

void ObjLineHook::DoLogic()
{
    float hx = getPositionX();
    float tx = lineTopPos_.x;
    float d = std::fabs(hx - tx);
    // Moves a sixteenth of the gap, but at least 2 units, so the line top arrives instead of
    // creeping for ever. A gap of 100 moves 6.25, a gap of 16 moves 2, and a gap of 1 snaps to the
    // hook.
    float step = std::max(d * 0.0625f, 2.0f);
    if (d < step)
        tx = hx;
    else
        tx += hx > tx ? step : -step;
    lineTopPos_.x = tx;
    double a = Tools::getRad(getPosition(), lineTopPos_);
    // 57.29578 turns radians into degrees: an angle of π/2 gives 90 − 90, no tilt.
    setRotation(static_cast<float>(90.0 - a * 57.29578));
}

void ObjLineHook::addFishToHook(int id, int variant)
{
    MusicHelper::shared()->playEffect("soundfish/fish_collision.mp3");
    int grade = kind_ == kGold ? 1 : variant;
    eng::RefPtr<ObjHookFish> fish = pool_ ? pool_->takeHookFish(id) : ObjHookFish::build(id);
    if (fish && fish->hang(grade)) {
        addChild(fish.get());
        hookFish_.push_back(fish);
        uiTools::addPaticeChildTo(fish.get(), takeParticles(CatchPool::kCollisionParticles).get(), Vec2(0, 0));
    }
    // A reference to the member itself, so the assignment below stores the new star in it. Later
    // catches of the same grade find it set and add no second one.
    eng::RefPtr<eng::Node>& star = grade == 1 ? goldStar_ : normalStar_;
    if (!star) {
        auto ps = takeParticles(grade == 1 ? CatchPool::kGoldStarParticles : CatchPool::kStarParticles);
        if (ps) {
            ps->setPosition(0, 0);
            addChild(ps.get(), 1);
            star = ps.get();
        }
    }
    // Runs even when no hooked fish could be built or hung, so the catch still counts for the
    // round.
    uiData::getInstance()->caughtFish.push_back(FishData{id, grade});
}

void ObjLineHook::reserveCatches(size_t catches)
{
    reserveChildren(catches + 2);
    // The vector's reserve takes a total, hence the fish already hanging are added.
    hookFish_.reserve(hookFish_.size() + catches);
}

eng::RefPtr<eng::ParticleSystemQuad> ObjLineHook::takeParticles(const char* file)
{
    if (pool_) return pool_->takeParticles(file);
    auto ps = eng::ParticleSystemQuad::create(file);
    if (ps) ps->setAutoRemoveOnFinish(true);
    return ps;
}

void ObjLineHook::ShowHurtAni()
{
    auto fx = pool_ ? pool_->takeBittenNotice() : ObjEffectExp::build(ObjEffectExp::kHookBitten);
    if (!fx) return;
    fx->start();
    addChild(fx.get(), 999);
    // Centred on the hook, but never past the side of the screen: near an
    // edge the notice slides inwards.
    eng::Node* note = uiTools::seekNodeByName(fx.get(), "Sprite_note");
    const float half = note ? note->getContentSize().width / 2 + kNoticeMargin : 0;
    const float screenW = eng::Director::getInstance()->getVisibleSize().width;
    const float x = convertToWorldSpace(Vec2()).x;
    // The offset is relative to the hook. With a notice 200 wide, half is 132; on a screen 720
    // wide, a hook at x 50 shifts it by 82. The width test also keeps the clamp bounds in order,
    // which std::clamp requires.
    if (half > 0 && screenW > 2 * half) fx->setPositionX(std::clamp(x, half, screenW - half) - x);
}

void ObjLineHook::HiddenAllFishAndShowBone()
{
    for (auto& f : hookFish_)
        f->ShowBoneAndHideFish();
}

void ObjLineHook::CollectAllHookFish()
{
    for (auto& f : hookFish_)
        f->setDieExp();
}

void ObjLineHook::clearAllFish()
{
    // The list still holds its references during the loop, so each fish outlives its removal until
    // clear. The stars are not touched here.
    for (auto& f : hookFish_)
        f->removeFromParentAndCleanup(true);
    hookFish_.clear();
}
