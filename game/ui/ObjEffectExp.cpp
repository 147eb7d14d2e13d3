#include "game/ui/ObjEffectExp.h"

#include "engine/action/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/timeline/ActionTimeline.h"
#include "game/ui/uiTools.h"

const char* ObjEffectExp::layoutFor(int type)
{
    static const struct {
        int type;
        const char* file;
    } kLayouts[] = {{kLivesFull, "Node_Exp_Powerfull.csb"},
                    {kNoVideo, "Node_Exp_AdsLoadFail.csb"},
                    {kHookBitten, "Node_Exp_Boss_Eat.csb"}};
    for (const auto& l : kLayouts)
        if (l.type == type) return l.file;
    return nullptr;
}

eng::RefPtr<ObjEffectExp> ObjEffectExp::create(int type)
{
    eng::RefPtr<ObjEffectExp> e(new ObjEffectExp());
    if (!e->init(type)) return nullptr;
    return e;
}

eng::RefPtr<ObjEffectExp> ObjEffectExp::build(int type)
{
    eng::RefPtr<ObjEffectExp> e(new ObjEffectExp());
    if (!e->load(type)) return nullptr;
    return e;
}

bool ObjEffectExp::init(int type)
{
    if (!load(type)) return false;
    start();
    return true;
}

bool ObjEffectExp::load(int type)
{
    type_ = type;
    const char* file = layoutFor(type);
    if (!file) {
        eng::log("ObjEffectExp: no layout for effect type %d", type);
        return false;
    }
    eng::RefPtr<eng::Node> layout = eng::LayoutLoader::createNode(file);
    if (!layout) return false;
    layoutNode_ = layout.get();
    builtTimeline_ = eng::LayoutLoader::createTimeline(file);
    addChild(layoutNode_);
    return true;
}

void ObjEffectExp::start()
{
    if (builtTimeline_) {
        uiTools::playTimeLine(layoutNode_, builtTimeline_.get(), false);
        timeline_ = builtTimeline_.get();
        builtTimeline_ = nullptr; // the layout's action list owns it now
    }
    // The callback is cleared before removal and cleanup stops the timeline,
    // so `this` is never used after the effect is gone.
    if (timeline_)
        timeline_->setLastFrameCallFunc([this] { EndOfDisAni(); });
    else // nothing to wait for: go on the first frame instead of staying forever
        runAction(eng::CallFunc::create([this] { EndOfDisAni(); }));
}

void ObjEffectExp::EndOfDisAni()
{
    if (timeline_) timeline_->clearLastFrameCallFunc();
    timeline_ = nullptr;
    removeFromParentAndCleanup(true);
}
