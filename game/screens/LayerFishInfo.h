#pragma once
// The fish collection: page 1 of the home pager. A horizontal strip of
// tiles, one per kind ever landed (in collection order), and the selected
// kind's picture, name, five level stars and level number. Buttons:
// 0 removes the page, 1 and 2 step the selection, 3 claims an unclaimed
// kind (level 0 → 1, 5 lives), 4 asks for rewarded video 5, which raises
// the level by one up to 5. The strip scrolls by dragging once it holds
// four tiles or more; a tap on a tile selects it.
#include "engine/base/Types.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/ui/LayerBase.h"

#include <vector>

class LayerFishInfo : public LayerBase {
  public:
    static constexpr int kButtonCount = 5;
    static constexpr int kMaxTiles = 100;
    static constexpr int kTilePitch = 193;
    static constexpr int kTileX0 = 108;
    static constexpr int kTileY = 98;
    static constexpr int kTapHalf = 90;
    static constexpr int kScrollThreshold = 10;
    static constexpr int kMinScrollTiles = 4;
    static constexpr int kScrollSpan = 579;
    static constexpr int kViewMargin = 90;
    static constexpr int kMaxLevel = 5;
    static constexpr int kClaimLives = 5;

    static eng::RefPtr<LayerFishInfo> create();
    ~LayerFishInfo() override;
    const char* getTypeName() const override { return "LayerFishInfo"; }

    void update(float dt) override;
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;

    // Appends tiles for the collection entries not listed yet; new kinds
    // are selected and scrolled into view.
    void updateFishList();
    // Shows the selected entry's picture, name, stars, level and buttons.
    void LoadFishRes(int fishId);
    // Places every tile at the scroll offset and the frame on the selection.
    void modifyAllListPos();
    void ShowBtLeft();
    void ShowBtRight();
    // Claims the selected entry when its level is 0.
    void ShowAddLife();
    // Asks the host for rewarded video 5.
    void ShowVideoUpgrade();
    // Reward 5 earned: the selected entry gains a level and is saved.
    void btUpgradeLogic();
    // Lives fly-in: adds `amount` lives (no cap) and saves when it ends.
    void addFlyLife(int amount, eng::Vec2 at);
    void funcAddLifeDelay(eng::Node* node, int amount);

    // Lowest scroll offset for the current tile count.
    int minScrollOffset() const { return kScrollSpan - kTilePitch * tileCount; }
    int getSelectIndex() const { return selectIndex; }
    int getTileCount() const { return tileCount; }
    int getScrollOffset() const { return scrollOffset; }
    void setScrollOffset(int offset) { scrollOffset = offset; }
    const std::vector<eng::RefPtr<eng::Node>>& getTiles() const { return tiles; }
    const std::vector<eng::RefPtr<eng::Node>>& getNewMarkers() const { return newMarkers; }
    const std::vector<eng::RefPtr<eng::Node>>& getStars() const { return stars; }
    eng::Node* getListPanel() const { return listPanel; }
    eng::Node* getSelectFrame() const { return selectFrame; }
    eng::ImageView* getPicture() const { return fishImage; }
    eng::ImageView* getNameImage() const { return fishNameImage; }
    eng::Node* getLevelNode() const { return lvNode; }
    eng::TextAtlas* getLevelLabel() const { return lvLabel; }

    std::vector<eng::RefPtr<eng::Button>> buttonList; // by id; null where the layout lacks one
    std::vector<eng::Vec2> buttonPosList;

  private:
    void select(int index);
    void frameToSelection();
    void bringIntoView();
    void showDetails(bool visible);
    static void setShown(eng::Node* n, bool visible);

    int selectIndex = -1;
    eng::ImageView* fishNameImage = nullptr;
    eng::ImageView* fishImage = nullptr;
    eng::Node* lvNode = nullptr;
    eng::TextAtlas* lvLabel = nullptr;
    std::vector<eng::RefPtr<eng::Node>> tiles;
    int tileCount = 0;
    int listedEntries = 0;
    std::vector<eng::RefPtr<eng::Node>> newMarkers;
    eng::Node* selectFrame = nullptr;
    eng::Button* btGet = nullptr;
    eng::Button* btUpgrade = nullptr;
    eng::Button* btLeft = nullptr;
    eng::Button* btRight = nullptr;
    int scrollOffset = 0;
    eng::Node* listPanel = nullptr;
    eng::Rect listRect;
    bool touchActive = false;
    bool moved = false;
    std::vector<eng::RefPtr<eng::Node>> stars;
};
