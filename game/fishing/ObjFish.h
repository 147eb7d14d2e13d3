#pragma once
// ObjFish: one object of the sea (fish, bubble, treasure box, bomb, boss) or
// one fish of the aquarium. The kind id decides how it is placed at birth,
// whether it swims, and what a touch of the hook does to it.
//
// Kind ids: 1 … 53 fish, 81 bubble, 91 treasure box, 92 bomb, 93 … 95 bosses.
// Variant: 0 normal, 1 special fish (or: a bomb/boss animation is running),
// 2 aquarium fish. The object lives in the depth band ("row") that covers
// local y in [−row × 1280, −row × 1280 + 1280) of its parent.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <functional>

namespace eng {
class ActionTimeline;
}

class ObjFish final : public eng::Node {
  public:
    static constexpr int kBubble = 81;
    static constexpr int kBox = 91;
    static constexpr int kBomb = 92;
    static constexpr int kBossFirst = 93;
    static constexpr int kBossLast = 95;
    static constexpr float kBandHeight = 1280.0f;
    static constexpr double kSwimSpeed = 1.2;

    // A new object placed at birth; null when its layout cannot be loaded.
    static eng::RefPtr<ObjFish> create(int id, int variant, int row);
    ~ObjFish() override;

    bool init(int id, int variant, int row);
    // Loads "fish_items/Node_Fish_ID_%d.csb" (replacing any earlier layout)
    // and loops "animation<variant>".
    void loadFishRes(int id, int variant);
    // Birth placement by kind (random position in the band, direction).
    void initBornXY();
    // Per-frame logic: swimming and re-entry; bubbles, boxes and bombs rest.
    void DoLogic();
    void visit(eng::Renderer& r, const eng::Affine& parentToWorld, float parentOpacity) override;
    // Whether the hook at `point` (page coordinates) touches this object held
    // by `container`; bombs and bosses start their sound and animation here.
    bool checkCollision(const eng::Vec2& point, eng::Node* container);
    // Taken by the hook: hides the art (not for bubbles and bosses).
    void setDieExp();
    // Visible again at a new random place in the same band.
    void resetDisplayDisExp();

    // Moves the object and its own copy of the position (inline: every
    // object of the sea moves every frame).
    void setFishXY(float x, float y)
    {
        x_ = x;
        y_ = y;
        setPosition(x, y);
        if (inBand_ && (y < bandBottom_ || y >= bandBottom_ + kBandHeight)) leftBand();
    }
    // Whether it has stayed in its row's band so far (the game keeps it
    // there; tests may move it anywhere).
    bool isInBand() const { return inBand_; }
    // Sets the swimming direction (0 left, 1 right) and mirrors the art.
    void setDirection(int dir);

    int getFishID() const { return fishID_; }
    int getVariant() const { return variant_; }
    int getRow() const { return row_; }
    int getDirection() const { return direction_; }
    float getFishX() const { return x_; }
    float getFishY() const { return y_; }
    bool isHidden() const { return hidden_; }
    int getFrameCount() const { return frameCount_; }
    eng::Node* getLayout() const { return layout_.get(); }
    eng::Node* getHitBox() const { return hitBox_; }
    eng::ActionTimeline* getTimeline() const;
    // The hit rectangle in the container's space (mirrored for direction 1).
    eng::Rect getHitRect(eng::Node* container) const;
    // Whether a hook at height y of the container's space lies within the
    // hit rectangle's heights (with a unit to spare for rounding): the cheap
    // half of the test, so that most of the sea skips checkCollision.
    bool mayTouchAtHeight(float y) const
    {
        if (!hitBox_) return false;
        const float bottom = y_ + hitBox_->getPositionY();
        return y >= bottom - 1.0f && y <= bottom + hitBox_->getContentSize().height + 1.0f;
    }

    static bool isSwimmer(int id) { return id != kBubble && id != kBox && id != kBomb; }
    static bool isBombOrBoss(int id) { return id >= kBomb && id <= kBossLast; }

    // Called once per swimming frame for aquarium fish (variant 2); the
    // aquarium installs its coin drop here.
    std::function<void(ObjFish*)> onAquariaFrame;

  private:
    void playAnimation(int index);
    void leftBand();
    // Off a side of the screen: back in from a side at a new random height.
    void swimInAgain();
    void placeInBand();
    void startTouchAnimation();
    void onTouchAnimationEnd();

    int fishID_ = 0;
    bool swims_ = false; // isSwimmer(fishID_)
    int variant_ = 0;
    int row_ = 0;
    int direction_ = 0;
    float x_ = 0, y_ = 0;
    bool hidden_ = false;
    bool drawnLastFrame_ = false; // visit drew it since the last DoLogic
    bool inBand_ = true;
    float bandBottom_ = 0; // -row × 1280
    int frameCount_ = 0;
    eng::RefPtr<eng::Node> layout_;
    eng::Node* hitBox_ = nullptr;
    eng::RefPtr<eng::ActionTimeline> timeline_;
};
