#pragma once
// The aquarium: page 3 of the home pager, and a popup the fishing page can
// open over itself. Every kind in the collection swims here as an aquarium
// fish; each fish drops coins (as many per drop as its level) that fly into
// the gold pig and pile up in uiData::curAquariaCoin. The pool is emptied
// into the coin balance only through rewarded video 1. The page never
// claims a touch, so the pager underneath keeps its swipes.
#include "engine/base/Types.h"
#include "engine/timeline/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/fishing/ObjFish.h"
#include "game/ui/LayerBase.h"
#include "game/ui/ShownLabel.h"

#include <vector>

class LayerFishAquaria : public LayerBase {
  public:
    static constexpr int kMaxFish = 100;
    static constexpr int kBubbleCount = 4;
    static constexpr int kFishZOrder = 4;
    static constexpr int kBubbleZOrder = 6;
    static constexpr int kCoinZOrder = 4;
    static constexpr int kCoinScatter = 200;

    static eng::RefPtr<LayerFishAquaria> create();
    ~LayerFishAquaria() override;
    const char* getTypeName() const override { return "LayerFishAquaria"; }

    void update(float dt) override;
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;

    // First filling: one fish per collection entry, then four bubbles.
    void loadOpenFish();
    // Adds fish for the collection entries that arrived since the last load.
    void loadOpenFishNews();
    // Pool label (jumps when the pool changed) and collection count label.
    void updateShowScore();
    // The pig's idle loop.
    void StartActionPig();
    // The pig's flash, then back to idle.
    void StartActionPigFlash();
    // Asks the host for rewarded video 1.
    void ShowVideoGetCoin();
    // Reward 1 earned: the pool flies into the coin balance; the pool becomes 1.
    void btGetCoinByVideo();
    // Opened over the fishing page rather than as the pager's page: shows its
    // close button and claims the touches that reach it, so the hidden page
    // below can neither be played blind nor keep the aquarium on it for good.
    void showAsPopup();
    bool isPopup() const { return asPopup; }

    // Drop interval of a kind in frames: (id mod 10) × 100 + 900.
    static int dropPeriod(int fishId) { return (fishId % 10) * 100 + 900; }
    // The coin drop of one aquarium fish, run on each of its logic steps.
    void dropCoins(ObjFish* fish);

    const std::vector<eng::RefPtr<ObjFish>>& getSeaObjects() const { return fishList; }
    int getLoadedEntries() const { return loadedEntries; }
    eng::Node* getPigNode() const { return pigNode; }
    eng::ActionTimeline* getPigTimeline() const { return pigTimeline.get(); }

    std::vector<eng::RefPtr<eng::Button>> buttonList;
    std::vector<eng::Vec2> buttonPosList;
    eng::TextAtlas* coinLabel = nullptr;
    eng::TextAtlas* numLabel = nullptr;
    ShownValues coinShown_, countShown_;

  private:
    // Creates and lists the aquarium fish of collection entry `index`.
    void addFish(int index);

    std::vector<eng::RefPtr<ObjFish>> fishList;
    eng::Node* pigNode = nullptr;
    eng::RefPtr<eng::ActionTimeline> pigTimeline;
    int loadedEntries = 0;
    int fishMade = 0;
    int showCoin = 0;
    bool asPopup = false;
};
