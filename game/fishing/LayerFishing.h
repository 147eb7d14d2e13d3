#pragma once
// LayerFishing: the fishing page. Between rounds it shows the fisher on the
// boat, the counters and the upgrade, aquarium, settings, role, ship and
// play buttons; a round is one cast: the hook drops to the end of the line,
// rises through the sea while the player drags it, and every object it
// touches is caught until the hook is full, a bomb or boss bites, or the
// hook is back near the surface. The boat then reels in and the result opens.
//
// The sea is built once with the page; rounds only move the sea container.
// Round states: 0 idle, 1 casting, 2 hook rising, 3 reeling up.
//
// Sources: LayerFishing.cpp (creation, labels, buttons, touch, frame),
// LayerFishingRound.cpp (round flow, collisions, depth), LayerFishingSea.cpp
// (sea layout), LayerFishingRewards.cpp (popups, coin labels, upgrades).
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "game/fishing/CatchPool.h"
#include "game/fishing/ObjFish.h"
#include "game/fishing/ObjLineHook.h"
#include "game/fishing/SeaContainer.h"
#include "game/ui/LayerBase.h"
#include "game/ui/ShownLabel.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Action;
class ActionTimeline;
class Button;
class EventFrame;
class Scene;
class TextAtlas;
} // namespace eng

class LayerFishing : public LayerBase {
  public:
    const char* getTypeName() const override { return "LayerFishing"; }
    enum RoundState { kIdle = 0, kCasting = 1, kRising = 2, kReelingUp = 3 };
    static constexpr int kButtonCount = 8;
    static constexpr int kTagTouchHint = 1001;
    static constexpr int kTagTeach = 1002;
    // The price table's end mark (no balance reaches it): a maxed upgrade.
    static constexpr int kPriceEndMark = 2147483647;
    // Seconds from a bite to the loss of the catch.
    static constexpr float kBittenDelay = 0.6f;
    // Seconds of the last reel-up to the surface: from near it, and after a
    // full hook or a bite.
    static constexpr float kReelUpAtSurface = 0.3f;
    static constexpr float kReelUpAfterCatchEnd = 0.2f;

    static eng::RefPtr<LayerFishing> create();
    // A scene that holds the page alone (used while no home pager exists).
    static eng::RefPtr<eng::Scene> createStandaloneScene();
    // The live page, or null.
    static LayerFishing* instance();

    ~LayerFishing() override;
    bool init() override;
    void update(float dt) override;
    // The depth display, once the frame's drop or reel-up has moved the sea.
    void updateAfterActions(float dt) override;

    // --- page ---------------------------------------------------------
    // Loads the surface and the two sea tiles of sea map `theme`.
    void loadThemeRes(int theme);
    // Rebuilds the fisher-and-boat animation for the selected role and ship.
    void loadRoleShipRes();
    // Rewrites the counters, prices and button states (every frame).
    void refreshLabels();
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;

    // --- round --------------------------------------------------------
    // The play button: spends a life and casts (or opens the life store).
    void startPlay();
    // The hook is full: reel up to the first screen, then to the surface.
    void HookFishMaxLogic();
    // A bomb or boss bit: hurt effect, catch lost after `delay`, reel up.
    void HookFishMaxLogicDelayTime(float delay);
    // The catch is lost: score 0, catch list emptied, bones on the hook.
    void ChangeFishToBone();
    // Back to the surface in `t` seconds, then the reel-in.
    void MoveUpLogic(float t);
    // The boat reels the catch in.
    void fishingActShouGan();
    // One second after the reel-in: back to idle, the sea re-placed, result.
    void ShouGanDelayLogic();
    // Runs every sea object's logic, then (while rising) the hit tests.
    void collisionLogic();
    // Darkening panel and the two alternating sea tiles for the scroll.
    void updateDepthDisplay();

    // --- sea ----------------------------------------------------------
    // Fills the sea for the current line level (the argument is unused).
    void LoadSeaMap(int unused);
    void addLineRuler(int level);
    void addFishLine(int level);
    void addBubble(int level);
    void AddAllSkillTools();
    // Maybe places the treasure box of one cast.
    void addFishBox();

    // --- rewards ------------------------------------------------------
    void addShowScore(int score, const eng::Vec2& position, int variant);
    void AddWinFlyFishCoin();
    void EventFrameWinAddLiZi(eng::EventFrame* frame);
    void ShowUpgradeLineM();
    void ShowUpgradeHook();
    void addUpgradeFlyPlist(eng::Node* parent, const eng::Vec2& from, const eng::Vec2& to, int tag);

    // Score of one catch: id × (variant + 1) × 50, doubled for the gold hook.
    static int catchScore(int id, int variant, bool goldHook);

    // --- state for the driver and the tests ---------------------------
    int getRoundState() const { return roundState_; }
    int getCatchCount() const { return catchCount_; }
    int getRoundScore() const { return roundScore_; }
    eng::Node* getSeaContainer() const { return container_.get(); }
    ObjLineHook* getHook() const { return hook_.get(); }
    const std::vector<eng::RefPtr<ObjFish>>& getSeaObjects() const { return seaObjects_; }
    const CatchPool& getCatchPool() const { return catchPool_; }
    eng::Button* getButton(int index) const;
    eng::Node* getRootLayout() const { return rootNode; }
    eng::Node* getHookNumBadge() const { return hookNumBadge_.get(); }
    eng::Node* getGoldHookBadge() const { return goldHookBadge_.get(); }
    eng::Node* getDarkPanel() const { return panelBlack_; }
    eng::Node* getSeaTile(int i) const { return i == 0 ? bg1_ : bg2_; }
    eng::Node* getTopBar() const { return uiTop_; }
    eng::Node* getFisher() const { return fisher_.get(); }
    eng::ActionTimeline* getFisherTimeline() const;

  private:
    void bindLabels();
    void addSeaObject(int id, int variant, int row);
    // Room in every list a catch adds to, so the catches allocate nothing.
    void makeRoomForCatches(size_t catches);
    // Loads every image the sea objects' animations can show.
    void loadSeaImages();
    // The bite's wait, loss of the catch and reel-up, built ahead.
    void prepareBittenReelUp(float delay);
    // From `screens` deep to the first screen, then to the surface.
    eng::RefPtr<eng::Action> makeReelUpToFirstScreen(double screens);
    // To the surface in `t` seconds, then the reel-in (one per duration).
    eng::Action* reelUpToSurface(float t);
    // One second after the reel-in, the round end.
    eng::Action* resultDelay();
    // The drop to the end of the line, then the rise (by the line's length).
    eng::Action* dropToLineEnd();
    void onCastEnd();
    void onDropEnd();
    void onReelInEnd();
    void offerTouchHint();
    eng::Vec2 rolePosIn(eng::Node* space) const;
    static int lineUpgradePrice();
    static int hookUpgradePrice();

    int roundState_ = kIdle;
    int catchCount_ = 0;
    int roundScore_ = 0;

    eng::RefPtr<SeaContainer> container_;
    // Before the hook, which takes from it: it goes after the hook.
    CatchPool catchPool_;
    eng::RefPtr<ObjLineHook> hook_;
    eng::RefPtr<eng::Action> bittenReelUp_;
    float bittenDelay_ = 0;
    // From 17 screens deep on, the reel-up takes its longest (0.6 s): 18 durations.
    static constexpr int kReelUpScreens = 18;
    std::array<eng::RefPtr<eng::Action>, kReelUpScreens> reelUpToFirstScreen_;
    std::vector<std::pair<float, eng::RefPtr<eng::Action>>> reelUpToSurface_;
    eng::RefPtr<eng::Action> resultDelay_;
    eng::RefPtr<eng::Action> drop_;
    float dropTarget_ = 0;
    eng::RefPtr<eng::Node> goldHookBadge_;
    eng::RefPtr<eng::ActionTimeline> goldHookTimeline_;
    eng::RefPtr<eng::Node> hookNumBadge_;
    eng::RefPtr<eng::Node> fisher_;
    eng::RefPtr<eng::ActionTimeline> fisherTimeline_;
    std::vector<eng::RefPtr<ObjFish>> seaObjects_;
    // The objects at the hook's height this frame (indices into seaObjects_),
    // found while they swim; as many reserved as the sea can hold.
    std::vector<size_t> atHookHeight_;
    std::vector<eng::RefPtr<eng::Button>> buttonList;

    eng::Node* bgHome_ = nullptr;
    eng::Node* bg1_ = nullptr;
    eng::Node* bg2_ = nullptr;
    eng::Node* panelBlack_ = nullptr;
    eng::Node* hookPos_ = nullptr;
    eng::Node* uiTop_ = nullptr;
    eng::Node* rolePos_ = nullptr;
    eng::TextAtlas* labelCoin_ = nullptr;
    eng::TextAtlas* labelLifeNum_ = nullptr;
    eng::TextAtlas* labelLifeTime_ = nullptr;
    eng::TextAtlas* labelLineM_ = nullptr;
    eng::TextAtlas* labelLineCoin_ = nullptr;
    eng::TextAtlas* labelHookNum_ = nullptr;
    eng::TextAtlas* labelHookCoin_ = nullptr;
    eng::TextAtlas* labelFishNum_ = nullptr;
    eng::TextAtlas* labelBadgeNum_ = nullptr;
    // What each label was last made from (refreshLabels runs every frame).
    ShownValues coinShown_, lineMShown_, hookNumShown_, fishNumShown_, badgeShown_;
    ShownLabel::Lives livesShown_;
    eng::Node* newLine_ = nullptr;
    eng::Node* newHook_ = nullptr;
    // The price or the MAX mark of the line and hook buttons.
    struct PriceTag {
        eng::TextAtlas* label = nullptr;
        eng::Node* coin = nullptr;
        eng::Node* max = nullptr;
        ShownValues shown;
    };
    PriceTag linePriceTag_, hookPriceTag_;
    static void showPrice(PriceTag& tag, int price);
    eng::Node* newFish_ = nullptr;

    static LayerFishing* instance_;
};
