#pragma once
// The home pager: the one scene after the splash. Five pages that live as
// long as it does (0 store, 1 fish collection, 2 fishing, 3 aquarium,
// 4 settings), a bottom bar of seven buttons (five page buttons, the coin
// counter, the lives counter), the coin and life fly-ins, the back-key exit
// and the per-frame dispatcher of rewarded-video results. Popups are added
// as its children and reach it through fishHomeInstance.
#include "engine/base/Types.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/ui/LayerBase.h"
#include "game/ui/ShownLabel.h"

#include <atomic>
#include <vector>

class LayerFishing;
class LayerFishInfo;
class LayerFishAquaria;

class LayerFishHome : public LayerBase {
  public:
    static eng::RefPtr<eng::Scene> createScene();
    // Forgets fishHomeInstance when it is this home.
    ~LayerFishHome() override;
    const char* getTypeName() const override { return "LayerFishHome"; }

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(int keyCode, eng::Event* event);
    void menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    void pageTouchEnd(eng::Ref* sender, eng::Widget::TouchEventType type);

    void addAllPageToHome();
    void ShowLayerMap();
    void ShowLayerStore();
    void ShowLayerStorePower();
    void updateShowScore();
    void updateShowBtItem();

    // The host's rewarded-video callback (any thread): outcome, then id.
    static void onRewardVideoAdResult(bool ok, int id);
    // Pays a waiting reward of ids 1 … 11 (12 and 13 are left to the role
    // and ship screens).
    void RewardVideoLogic();

    // Coin fly-in: credits `count` coins and saves when its animation ends.
    void addCoinAct(int count, eng::Vec2 point, int effectId);
    void EndOfAddCoinActDelay(eng::Node* node, int count);
    // Lives fly-in: adds `count` lives (no cap) and saves when it ends.
    void addFlyLife(int count, eng::Vec2 point);
    void funcAddLifeDelay(eng::Node* node, int count);
    // Tutorial step 6: the sea-map hint once the line is long enough.
    void addTeachBtMap();
    // Adds the tutorial overlay of step `id` (z 999, tag 1002).
    void addTeach(int id);

    eng::PageView* pageView = nullptr;
    eng::Node* bottomBar = nullptr;
    std::vector<eng::RefPtr<eng::Button>> buttonList;
    std::vector<eng::Vec2> buttonPosList;
    eng::TextAtlas* coinLabel = nullptr;
    eng::TextAtlas* lifeNumLabel = nullptr;
    eng::TextAtlas* lifeTimeLabel = nullptr;
    ShownValues coinShown_;
    ShownLabel::Lives livesShown_;
    eng::Node* infoBadge = nullptr;
    eng::Node* newFishBadge = nullptr;
    LayerFishing* fishingPage = nullptr;
    LayerFishInfo* fishInfoPage = nullptr;
    LayerFishAquaria* aquariaPage = nullptr;

    static LayerFishHome* fishHomeInstance;
    static int curPageIndex;
    static int prePageIndex;
    // The id is the flag the main thread polls: stored with release after
    // the outcome, loaded with acquire.
    static std::atomic<int> RewardVideID;
    static std::atomic<bool> RewardResult;
    static int RewardVideIDCoin;
    static int fishOpenCount;
};
