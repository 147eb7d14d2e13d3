#pragma once
// ObjHookFish: one caught object hanging on the hook. Its hanging layout
// "Node_Hook_fish.csb" has six slots "Node_0" … "Node_5"; each catch takes
// the next slot of a counter shared by all hooked fish and never reset, so
// the slots go on from round to round (1, 2, 3, 4, 5, 0, 1, …).
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace eng {
class ActionTimeline;
}

class ObjHookFish : public eng::Node {
  public:
    static constexpr int kSlots = 6;
    // Slot counter shared by every hooked fish.
    static int pannelIndex;

    // A new hooked fish of kind `id` counting as `variant`; null on failure.
    static eng::RefPtr<ObjHookFish> create(int id, int variant);
    // The layouts and timelines of a hooked fish of kind `id`, not yet run
    // nor hung on a slot (built ahead of a catch); null on failure.
    static eng::RefPtr<ObjHookFish> build(int id);
    ~ObjHookFish() override;
    bool init(int id, int variant);
    // Takes the next slot, starts the timelines and shows the fish as
    // `variant`; false when the slot is missing. Once per built fish.
    bool hang(int variant);

    // The catch was lost: shows the slot's bone instead of the fish.
    void ShowBoneAndHideFish();
    // Collected into the boat: plays "animation1", then hides itself.
    void setDieExp();

    int getFishID() const { return fishID_; }
    int getVariant() const { return variant_; }
    int getSlot() const { return slot_; }
    eng::Node* getHangLayout() const { return hangLayout_.get(); }
    eng::Node* getFishLayout() const { return fishLayout_.get(); }
    eng::Node* getBone() const { return bone_; }
    eng::ActionTimeline* getHangTimeline() const;
    eng::ActionTimeline* getFishTimeline() const;

  private:
    bool buildLayouts(int id);
    void onCollectEnd();

    int fishID_ = 0;
    int variant_ = 0;
    int slot_ = 0;
    eng::RefPtr<eng::Node> hangLayout_;
    eng::RefPtr<eng::ActionTimeline> hangTimeline_;
    eng::RefPtr<eng::Node> fishLayout_;
    eng::RefPtr<eng::ActionTimeline> fishTimeline_;
    eng::Node* bone_ = nullptr;
};
