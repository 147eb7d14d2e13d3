#pragma once
// The treasure-box popup, shown after the round result when the catch held
// a box. It draws one of two prizes at creation (about 81 in 100 the gold
// hook, else 10 lives) and grants it only after a rewarded video:
// "Button_0" closes it with nothing, "Button_1" asks for the video (reward
// id 3 for the gold hook, 2 for the lives). It removes itself at once; the
// payouts run later from the home's dispatcher. Lives at z 999 on the home.
#include "engine/ui/Button.h"
#include "game/ui/LayerBase.h"

#include <vector>

class LayerFishBox : public LayerBase {
  public:
    static constexpr int kButtonCount = 2;
    static constexpr int kPrizeNodes = 3;
    static constexpr int kLives = 0;
    static constexpr int kGoldHook = 1;

    // Null when the layout cannot be loaded.
    static eng::RefPtr<LayerFishBox> create();
    const char* getTypeName() const override { return "LayerFishBox"; }

    bool init() override;
    void update(float dt) override;
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;

    // The open button: asks for the video of the drawn prize, or shows the
    // no-video notice and stays.
    void btGetBox();

    // Reward id 2 watched: 10 lives fly in on the home.
    static void btGetPowerByVideo();
    // Reward id 3 watched: the fishing page's hook becomes the gold hook for
    // its next cast and the gold-hook effect shows.
    static void btGetGoldHookByVideo();

    std::vector<eng::RefPtr<eng::Button>> buttonList; // by id; null where the layout lacks one
    int boxKind = kLives;

  private:
    // Removes the popup; safe from inside one of its own button callbacks.
    void closeNow();
};
