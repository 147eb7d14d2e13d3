#pragma once
// The privacy consent popup shown over the splash until the player first
// reaches the home. "Button_0" agrees (the only way on), "Button_1" and
// "Button_2" open the privacy-policy and terms-of-use pages and leave the
// popup open. It swallows every touch and has no close button.
#include "engine/ui/Button.h"
#include "game/ui/LayerBase.h"

#include <functional>
#include <vector>

class LayerPrivacy : public LayerBase {
  public:
    static constexpr int kButtonCount = 3;
    static constexpr int kZOrder = 999;

    // With privacyShowCount above 0: runs onDone (when set) and returns false.
    // Otherwise adds a new popup to parent at z 999 and returns true (false
    // and nothing shown when it cannot be created).
    static bool CheckAndShowPrivacy(eng::Node* parent, std::function<void()> onDone);
    static eng::RefPtr<LayerPrivacy> create();
    const char* getTypeName() const override { return "LayerPrivacy"; }

    bool init() override;
    void setEndAniCallFunc(std::function<void()> fn) { onConsentDone = std::move(fn); }

    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    void update(float dt) override;

    // Records consent, runs onConsentDone once and removes the popup.
    void gotoSceneHome();

    std::vector<eng::RefPtr<eng::Button>> buttonList; // by id; null where the layout lacks one
    std::function<void()> onConsentDone;
};
