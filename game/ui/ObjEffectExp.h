#pragma once
// A one-shot notice: plays the timeline of its type's layout once and then
// removes itself, so its creator never tracks it.
//   10 "Node_Exp_Powerfull.csb"   lives are already full
//   11 "Node_Exp_AdsLoadFail.csb" no rewarded video is available
//   12 "Node_Exp_Boss_Eat.csb"    the hook was hit by a bomb or boss
// Screens add it at (360, 640) with z 999; the hook adds it to itself.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace eng {
class ActionTimeline;
}

class ObjEffectExp : public eng::Node {
  public:
    static constexpr int kLivesFull = 10;
    static constexpr int kNoVideo = 11;
    static constexpr int kHookBitten = 12;

    // Null for a type without a layout or a layout that cannot be loaded.
    static eng::RefPtr<ObjEffectExp> create(int type);
    // The same, loaded but not started (built ahead of its moment); start()
    // plays it, once.
    static eng::RefPtr<ObjEffectExp> build(int type);
    void start();
    const char* getTypeName() const override { return "ObjEffectExp"; }

    bool init(int type);
    // Last-frame handler: clears itself and removes the effect with cleanup.
    void EndOfDisAni();

    int getType() const { return type_; }
    // The layout file of a type, or null.
    static const char* layoutFor(int type);

  private:
    bool load(int type);

    int type_ = 0;
    eng::RefPtr<eng::ActionTimeline> builtTimeline_; // held from load() to start()
    eng::Node* layoutNode_ = nullptr;
    eng::ActionTimeline* timeline_ = nullptr;
};
