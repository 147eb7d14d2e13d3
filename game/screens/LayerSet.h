#pragma once
// The settings screen: music and sound switches (saved at once) and the
// privacy-policy and terms-of-use pages. Page 4 of the home pager, and a
// popup over the fishing page from its settings button; "Button_Close"
// removes it after the exit effect in both cases. As a page it never claims
// a touch, so the pager can be swiped over it; as a popup it claims them.
//
// Buttons: "Button_Close", "Button_Sound", "Button_Music" by name; the web
// buttons 0 (privacy policy) and 1 (terms of use) are "Button_%d", inside
// "Button_Node_%d" when the layout has one, else in the root.
#include "engine/ui/Button.h"
#include "game/ui/LayerBase.h"

#include <vector>

class LayerSet : public LayerBase {
  public:
    static constexpr int kWebButtonCount = 2;
    static constexpr int kPopupZOrder = 9999; // over the fishing page

    // Null when the layout cannot be loaded.
    static eng::RefPtr<LayerSet> create();
    const char* getTypeName() const override { return "LayerSet"; }
    ~LayerSet() override;

    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    // "Button_Close": exit effect on the root, then removal.
    void menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    // The web buttons.
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    // "Button_Sound": toggles the effects switch and saves.
    void menuSoundCallback(eng::Ref* sender, eng::Widget::TouchEventType type);
    // "Button_Music": toggles the music switch, resumes or pauses it, saves.
    void menuMusicCallback(eng::Ref* sender, eng::Widget::TouchEventType type);

    // Opened over the fishing page rather than as the pager's page: claims
    // the touches that reach it, so the page below cannot be played blind.
    // The popup over the fishing page, with its close button; the page has none.
    void showAsPopup();
    bool isPopup() const { return asPopup_; }

    eng::Button* getSoundButton() const { return soundButton_; }
    eng::Button* getMusicButton() const { return musicButton_; }
    eng::Button* getCloseButton() const { return closeButton_; }

    std::vector<eng::RefPtr<eng::Button>> buttonList; // the web buttons; null where missing
    std::vector<eng::Vec2> buttonPosList;

  private:
    void showSwitches();

    eng::Button* closeButton_ = nullptr;
    eng::Button* soundButton_ = nullptr;
    eng::Button* musicButton_ = nullptr;
    bool asPopup_ = false;
};
