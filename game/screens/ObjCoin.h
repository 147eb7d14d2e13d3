#pragma once
// ObjCoin: a coin dropped by an aquarium fish. It plays its drop clip once,
// shines in a loop until the shine first ends, flies to (360, 480) of its
// parent and credits its value to the aquarium pool exactly once, flashing
// the home's gold pig, then removes itself. The caller positions it and adds
// it to a parent, which owns it.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace eng {
class ActionTimeline;
}

class ObjCoin : public eng::Node {
  public:
    static constexpr float kFlyTime = 0.6f;
    static constexpr int kFlyZOrder = 999;

    // Loads "Node_Act_Coin_%d.csb" with kind; null when it cannot be loaded.
    static eng::RefPtr<ObjCoin> create(int kind, int value);
    const char* getTypeName() const override { return "ObjCoin"; }

    bool init(int kind, int value);
    // The coin has arrived: adds its value to uiData::curAquariaCoin, flashes
    // the pig of the home's aquarium page and removes the coin.
    void EndOfFly();

    int getKind() const { return kind_; }
    int getValue() const { return value_; }
    // 0 dropping, 1 shining (and flying).
    int getPhase() const { return phase_; }

  private:
    void onClipEnd();

    int kind_ = 0;
    int value_ = 0;
    int phase_ = 0;
    eng::Node* layout_ = nullptr;
    eng::ActionTimeline* timeline_ = nullptr;
};
