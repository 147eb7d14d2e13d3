/*
 * Makes a catch in two stages, so that the file loading can be done before the catch happens:
 * buildLayouts loads the hanging layout and the fish, and hang picks a slot, starts the timelines
 * and moves the fish into it. Afterwards the fish either gives way to the slot's bone or plays its
 * collecting animation and hides.
 */
#include "game/fishing/ObjHookFish.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/timeline/ActionTimeline.h"
#include "game/ui/uiTools.h"

#include <cstdio>

int ObjHookFish::pannelIndex = 0;

namespace {
const char* kHangFile = "Node_Hook_fish.csb";
}

eng::RefPtr<ObjHookFish> ObjHookFish::create(int id, int variant)
{
    eng::RefPtr<ObjHookFish> fish(new ObjHookFish());
    if (!fish->init(id, variant)) return nullptr;
    return fish;
}

eng::RefPtr<ObjHookFish> ObjHookFish::build(int id)
{
    eng::RefPtr<ObjHookFish> fish(new ObjHookFish());
    if (!fish->buildLayouts(id)) return nullptr;
    return fish;
}

ObjHookFish::~ObjHookFish() = default;

eng::ActionTimeline* ObjHookFish::getHangTimeline() const
{
    return hangTimeline_.get();
}
eng::ActionTimeline* ObjHookFish::getFishTimeline() const
{
    return fishTimeline_.get();
}

bool ObjHookFish::init(int id, int variant)
{
    // When the layouts fail to load, hang is not reached, so the shared slot counter does not
    // advance.
    return buildLayouts(id) && hang(variant);
}

bool ObjHookFish::buildLayouts(int id)
{
    fishID_ = id;
    hangLayout_ = eng::LayoutLoader::createNode(kHangFile);
    if (!hangLayout_) return false;
    hangTimeline_ = eng::LayoutLoader::createTimeline(kHangFile);
    addChild(hangLayout_.get());
    char name[64];
    std::snprintf(name, sizeof name, "fish_items/Node_Fish_ID_%d.csb", id);
    fishLayout_ = eng::LayoutLoader::createNode(name);
    if (!fishLayout_) return false;
    fishTimeline_ = eng::LayoutLoader::createTimeline(name);
    // Room for what hanging adds: the sparkle here, the fish in its slot.
    reserveChildren(1);
    // The slot is not known until hang, since other catches may advance the counter first, so
    // every slot gets room.
    for (int slot = 0; slot < kSlots; ++slot) {
        std::snprintf(name, sizeof name, "Node_%d", slot);
        eng::Node* slotNode = uiTools::seekNodeByName(hangLayout_.get(), name);
        if (eng::Node* panel = slotNode ? uiTools::seekNodeByName(slotNode, "Panel_fish") : nullptr)
            panel->reserveChildren(1);
    }
    return true;
}

bool ObjHookFish::hang(int variant)
{
    variant_ = variant;
    if (hangTimeline_) {
        hangLayout_->runAction(hangTimeline_.get());
        hangTimeline_->play("animation0", true);
    }

    // Counted up before use: 5 becomes 6, and 6 % 6 selects Node_0. The step is kept even if the
    // slot lookup below fails.
    pannelIndex += 1;
    slot_ = pannelIndex % kSlots;
    char name[24];
    std::snprintf(name, sizeof name, "Node_%d", slot_);
    eng::Node* slotNode = uiTools::seekNodeByName(hangLayout_.get(), name);
    eng::Node* panel = slotNode ? uiTools::seekNodeByName(slotNode, "Panel_fish") : nullptr;
    if (!panel) {
        eng::log("%s: slot %s has no Panel_fish", kHangFile, name);
        return false;
    }
    bone_ = uiTools::seekNodeByName(panel, "Sprite_bone");

    if (fishTimeline_) {
        fishLayout_->runAction(fishTimeline_.get());
        // A fallback: the loop from frame 0 stays in force when the file has no animation for this
        // variant.
        fishTimeline_->gotoFrameAndPlay(0, true);
        char anim[24];
        std::snprintf(anim, sizeof anim, "animation%d", variant);
        if (fishTimeline_->IsAnimationInfoExists(anim)) fishTimeline_->play(anim, true);
    }
    eng::Node* box = uiTools::seekNodeByName(fishLayout_.get(), "Panel_box");
    float bw = 0;
    if (box) {
        box->setVisible(false);
        bw = box->getContentSize().width;
    }
    // With a box 120 wide and a panel 80 high, the fish sits at (60, 40); without a box, x is 0.
    fishLayout_->setPosition(bw * 0.5f, panel->getContentSize().height * 0.5f);
    panel->addChild(fishLayout_.get());
    return true;
}

void ObjHookFish::ShowBoneAndHideFish()
{
    if (bone_) bone_->setVisible(true);
    if (fishLayout_) fishLayout_->setVisible(false);
}

void ObjHookFish::setDieExp()
{
    // Without a timeline no last frame would ever come, so the fish hides at once.
    if (!hangTimeline_) {
        setVisible(false);
        return;
    }
    hangTimeline_->play("animation1", true);
    hangTimeline_->setLastFrameCallFunc([this] { onCollectEnd(); });
}

void ObjHookFish::onCollectEnd()
{
    // The animation was started as a loop, so a callback left in place would run again at each
    // further end. The node is only hidden here and stays in its parent.
    hangTimeline_->clearLastFrameCallFunc();
    setVisible(false);
}
