#pragma once
// ObjLineHook: the hook the fishing page drags through the sea, with the
// line up to the boat, the catches hanging on it and the sparkles that show
// what was caught. Kind 0 is the normal hook, kind 1 the gold hook of one
// round (every catch counts as the special variant).
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "game/fishing/CatchPool.h"
#include "game/fishing/ObjHookFish.h"

#include <vector>

namespace eng {
class ActionTimeline;
class ParticleSystemQuad;
} // namespace eng

class ObjLineHook : public eng::Node {
  public:
    static constexpr int kNormal = 0;
    static constexpr int kGold = 1;

    // A hook of that kind with its layout loaded; line top at (0, 0).
    static eng::RefPtr<ObjLineHook> create(int kind);
    ~ObjLineHook() override;
    bool init(int kind);

    // Loads "Node_Line_Hook_ID_<kind>_Role_<role>.csb"; sparkles stay. A
    // gold hook lasts one round and turns back into the normal one at its
    // reel-up, inside a frame: the normal look is built ahead with it.
    void loadFishRes(int kind);
    // After a role change: reloads the look, hides line and hook, drops the sparkles.
    void modifyRoleLineColor();
    // Shows or hides line and hook together; hiding also drops the sparkles.
    void setLineVisible(bool visible);
    void setLineTopPos(const eng::Vec2& p) { lineTopPos_ = p; }
    const eng::Vec2& getLineTopPos() const { return lineTopPos_; }
    // Per frame: the line top trails the hook and the hook tilts towards it.
    void DoLogic();
    // Hangs a catch, starts its sparkle and records it in the round's catch list.
    void addFishToHook(int id, int variant);
    // Where catches take their hooked fish and sparkles from (null: built on
    // the spot); the pool must outlive the hook's catches.
    void setCatchPool(CatchPool* pool) { pool_ = pool; }
    // Room for `catches` more hooked fish (and the two stars).
    void reserveCatches(size_t catches);
    // The bitten effect (notice type 12) on the hook.
    void ShowHurtAni();
    void HiddenAllFishAndShowBone();
    void CollectAllHookFish();
    // Removes every hooked fish from the scene and empties the list.
    void clearAllFish();

    int getHookKind() const { return kind_; }
    bool isGold() const { return kind_ == kGold; }
    const std::vector<eng::RefPtr<ObjHookFish>>& getHookFish() const { return hookFish_; }
    eng::Node* getHookLayout() const { return hookLayout_.get(); }
    eng::Node* getLineImage() const { return lineImage_; }
    eng::Node* getNormalStar() const { return normalStar_.get(); }
    eng::Node* getGoldStar() const { return goldStar_.get(); }

  private:
    // A hook's layout and timeline as loaded, never attached or run.
    struct Look {
        eng::RefPtr<eng::Node> layout;
        eng::RefPtr<eng::ActionTimeline> timeline;
        int kind = -1, role = -1;
    };
    static Look buildLook(int kind);
    void removeStars();
    eng::RefPtr<eng::ParticleSystemQuad> takeParticles(const char* file);

    int kind_ = kNormal;
    int aniIndex_ = 0;
    eng::RefPtr<eng::Node> hookLayout_;
    eng::Node* lineImage_ = nullptr;
    eng::RefPtr<eng::ActionTimeline> timeline_;
    Look spare_;
    std::vector<eng::RefPtr<ObjHookFish>> hookFish_;
    eng::RefPtr<eng::Node> normalStar_;
    eng::RefPtr<eng::Node> goldStar_;
    eng::Vec2 lineTopPos_;
    CatchPool* pool_ = nullptr;
};
