#pragma once
// The round result popup: counts the round's coins up on a label with a
// looping sound and offers "Button_0" collect or "Button_1" double by video
// (reward id 8, hidden for a round worth nothing). Collecting, either way,
// is when the round's new fish kinds are recorded and their new-fish and
// treasure-box popups open on the home. It removes itself at once, with no
// exit effect; the video payouts run later from the home's dispatcher and
// need no result layer.
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/ui/LayerBase.h"
#include "game/ui/ShownLabel.h"

#include <vector>

class LayerFishWin : public LayerBase {
  public:
    static constexpr int kButtonCount = 2;
    static constexpr int kRewardId = 8;

    // Null when the layout of the selected role cannot be loaded.
    static eng::RefPtr<LayerFishWin> create(int coin);
    const char* getTypeName() const override { return "LayerFishWin"; }

    using LayerBase::init;
    bool init(int coin);
    void update(float dt) override;
    // Leaving the scene any other way also silences the count-up.
    void onExit() override;
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;

    // Reward id 8 watched: records the new fish and pays twice winRewardCoin.
    static void btGetCoinX2ByVideo();
    // Reward id 8 not watched to the end: records the new fish, pays winRewardCoin.
    static void btGetCoin();
    // Records the round's new kinds in the collection and opens their popups
    // on the home (one per new kind in catch order, then one box popup).
    static void ShowNewFish();
    // One step of the count-up; shows the current amount.
    void updateShowScore();

    // Coin value of the last result created; read by the video payouts.
    static int winRewardCoin;

    std::vector<eng::RefPtr<eng::Button>> buttonList; // by id; null where the layout lacks one
    eng::TextAtlas* coinLabel = nullptr;
    ShownValues coinShown_;
    int shownCoin = 0;
    int countStep = 1;
    int scoreSoundId = 0; // 0: no count-up sound playing

  private:
    // Flies `amount` coins into the home's counter and refreshes the
    // markers that depend on the collection.
    static void payCoins(int amount);
    void stopScoreSound();
    // Removes the popup; safe from inside one of its own button callbacks.
    void closeNow();
};
