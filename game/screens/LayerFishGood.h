#pragma once
// The new-fish popup: greets one fish kind caught for the first time with
// its name and picture, grants 5 lives through its own fly-in, and offers
// the kind's coin reward: "Button_0" collects it, "Button_1" asks for a
// video (reward id 4) that pays it ten-fold. Several can be stacked, one per
// new kind; each removes itself at once. Lives at z 999 on the home pager.
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/ui/LayerBase.h"

#include <vector>

class LayerFishGood : public LayerBase {
  public:
    static constexpr int kButtonCount = 2;
    static constexpr int kRewardId = 4;
    static constexpr int kGreetLives = 5;

    // Null when the layout cannot be loaded.
    static eng::RefPtr<LayerFishGood> create(int fishId);
    const char* getTypeName() const override { return "LayerFishGood"; }

    using LayerBase::init;
    bool init(int fishId);
    void update(float dt) override;
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;

    // Lives fly-in drawn on this popup; the lives are added when it ends.
    void addFlyLife(int count, eng::Vec2 point);
    // End of the fly-in: drops the node and adds the lives through the home.
    void funcAddLifeDelay(eng::Node* node, int count);

    // Reward id 4 watched: ten times LayerFishHome::RewardVideIDCoin fly in.
    static void btGetCoinX10ByVideo();
    // Reward id 4 not watched to the end: the plain amount flies in.
    static void btGetCoin();

    std::vector<eng::RefPtr<eng::Button>> buttonList; // by id; null where the layout lacks one
    eng::TextAtlas* coinLabel = nullptr;
    eng::ImageView* fishNameImage = nullptr;
    eng::ImageView* fishImage = nullptr;
    int rewardCoin = 0;

  private:
    static void payCoins(int amount);
    // Removes the popup; lives whose fly-in has not ended yet are added now
    // so that a quick close never loses them.
    void closeNow();

    eng::Node* lifeFly_ = nullptr; // the running fly-in, owned by this popup
    int lifeFlyCount_ = 0;
};
