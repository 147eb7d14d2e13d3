#pragma once
// What the two store popups have in common: their layout opens as a popup
// with sound, "Button_0" closes it, "Button_1" asks for the popup's
// rewarded video and closes it when one is ready; without a video the
// advert-not-ready notice shows and the popup stays. Modal: every touch is
// claimed. The concrete popups name the layout and the reward id.
#include "game/ui/LayerBase.h"

#include <vector>

class StorePopup : public LayerBase {
  public:
    static constexpr int kButtonCount = 2;

    bool init() override;
    void update(float dt) override;
    // Exit effect, then removal (bound to no button).
    void menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;

    // Asks the host for a rewarded video with that id when one is ready.
    void ShowVideo(int id);
    // 10 lives fly in on the home pager, when there is one.
    static void btAddLife();

    std::vector<eng::RefPtr<eng::Button>> buttonList;
    std::vector<eng::Vec2> buttonPosList;

  protected:
    StorePopup(const char* layout, int videoId) : layout_(layout), videoId_(videoId) {}

  private:
    const char* layout_;
    int videoId_;
};
