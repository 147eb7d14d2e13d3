#pragma once
// The gold store popup: "Button_0" closes it, "Button_1" asks for a
// rewarded video (reward 7, paid by LayerFishStore::btAddCoin) and closes it
// when one is ready. The home pager's coin counter opens it.
// Without a video the advert-not-ready notice shows and the popup stays.
// Modal: every touch is claimed.
#include "engine/ui/Button.h"
#include "game/ui/LayerBase.h"

#include <vector>

class LayerStroeGold : public LayerBase {
  public:
    static constexpr int kButtonCount = 2;

    // Null when the layout cannot be loaded.
    static eng::RefPtr<LayerStroeGold> create();
    const char* getTypeName() const override { return "LayerStroeGold"; }
    ~LayerStroeGold() override;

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
    // Reward 9: 10 lives fly in on the home pager.
    static void btAddLife();
    // Reward 10: 50000 coins fly in on the home pager.
    static void btAddCoin();

    std::vector<eng::RefPtr<eng::Button>> buttonList;
    std::vector<eng::Vec2> buttonPosList;
};
