/*
 * Runs a coin through a chain of callbacks: the end of the drop clip starts the looping shine, the
 * first end of the shine starts the flight, and the end of the flight credits the pool and removes
 * the node. Both clip ends arrive at onClipEnd, which tells them apart by phase_.
 */
#include "game/screens/ObjCoin.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/timeline/ActionTimeline.h"
#include "game/screens/LayerFishAquaria.h"
#include "game/screens/LayerFishHome.h"
#include "game/state/uiData.h"

#include <cstdio>

eng::RefPtr<ObjCoin> ObjCoin::create(int kind, int value)
{
    eng::RefPtr<ObjCoin> coin(new ObjCoin());
    if (!coin->init(kind, value)) return nullptr;
    return coin;
}

bool ObjCoin::init(int kind, int value)
{
    kind_ = kind;
    value_ = value;
    char file[48];
    std::snprintf(file, sizeof file, "Node_Act_Coin_%d.csb", kind);
    eng::RefPtr<eng::Node> layout = eng::LayoutLoader::createNode(file);
    if (!layout) return false;
    eng::RefPtr<eng::ActionTimeline> timeline = eng::LayoutLoader::createTimeline(file);
    if (!timeline) {
        eng::log("ObjCoin: %s has no timeline", file);
        return false;
    }
    layout_ = layout.get();
    timeline_ = timeline.get();
    layout_->runAction(timeline_);
    timeline_->play("animation0", false);
    // Cleanup of the coin stops the timeline, so `this` outlives every call.
    timeline_->setLastFrameCallFunc([this] { onClipEnd(); });
    addChild(layout_);
    return true;
}

void ObjCoin::onClipEnd()
{
    if (phase_ == 0) {
        phase_ = 1;
        timeline_->play("animation1", true);
        return;
    }
    // The shine clip loops, so without this its end would be reported again during the flight and
    // start a second one, crediting the value twice.
    timeline_->clearLastFrameCallFunc();
    setLocalZOrder(kFlyZOrder);
    runAction(eng::Sequence::create(eng::MoveTo::create(kFlyTime, eng::Vec2(360, 480)),
                                    eng::CallFunc::create([this] { EndOfFly(); })));
}

void ObjCoin::EndOfFly()
{
    uiData::addAquariaCoin(value_);
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance)
        if (home->aquariaPage) home->aquariaPage->StartActionPigFlash();
    // Last, because the parent may hold the only reference and the coin can be gone after this
    // call.
    removeFromParentAndCleanup(true);
}
