#pragma once
// Page 0 of the home pager: a free-lives offer ("Button_0", reward 6) and a
// free-coins offer ("Button_1", reward 7), each paid for one watched
// rewarded video with no limit. The payout runs later from the home's
// reward dispatcher, through the static bt* functions. The page never
// claims a touch, so the pager can be swiped over it.
#include "engine/ui/Button.h"
#include "game/ui/LayerBase.h"

#include <vector>

class LayerFishStore : public LayerBase {
  public:
    static constexpr int kButtonCount = 2;
    static constexpr int kLives = 10;
    static constexpr int kCoins = 50000;

    static eng::RefPtr<LayerFishStore> create();
    const char* getTypeName() const override { return "LayerFishStore"; }
    ~LayerFishStore() override;

    void update(float dt) override;
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    // Exit effect, then removal (bound to no button).
    void menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;

    // Asks the host for a rewarded video with that id when one is ready.
    void ShowVideo(int id);

    // Reward 6: 10 lives fly in on the home pager, when there is one.
    static void btAddLife();
    // Reward 7: 50000 coins fly in on the home pager, when there is one.
    static void btAddCoin();

    // Shared with the store popups: a ready video is requested with `id` (true); otherwise the
    // advert-not-ready notice goes onto `screen` (false).
    static bool offerVideo(eng::Node* screen, int id);

    std::vector<eng::RefPtr<eng::Button>> buttonList;
    std::vector<eng::Vec2> buttonPosList;
};
