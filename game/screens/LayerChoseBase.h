#pragma once
// The common body of the role and ship choice popups. Five entries sit on
// the pages of "PageView_map"; entry 0 is always available, any other once
// its ownership element is 1 or more. A locked entry is unlocked by one
// rewarded video watched while its page is shown: the screen itself picks
// the result up from LayerFishHome::RewardVideID in its per-frame update,
// whatever outcome the host reported. Choosing an available entry makes it
// current and closes the popup. Modal: every touch is claimed.
//
// Buttons: 0 close, 1 choose, 2 previous, 3 next, 4 unlock by video.
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "game/ui/LayerBase.h"

#include <vector>

class LayerFishing;

class LayerChoseBase : public LayerBase {
  public:
    static constexpr int kEntryCount = 5;
    static constexpr int kButtonCount = 5;
    static constexpr int kZOrder = 9999;       // the fishing page adds it to the home there
    static constexpr int kTagNameScale = 4701; // the running name-sprite scale

    // What differs between the role and the ship screen.
    struct Kind {
        const char* layout;       // "Scene_Select_Role.csb"
        const char* lockName;     // lock overlay inside each "Panel_%d"
        const char* voicePattern; // played with the shown index on a refresh
        int* owned;               // ownership array (element i ≥ 1: owned)
        int* current;             // the current entry
        int rewardId;             // rewarded-video id of an unlock
        bool role;                // pages animate "Node_Role_%d.csb"; choosing recolours the line
    };

    explicit LayerChoseBase(const Kind& kind) : kind_(kind) {}
    ~LayerChoseBase() override;

    bool init() override;
    // Consumes a reported unlock of this screen's id, then refreshes.
    void update(float dt) override;
    // A touch ending anywhere brings the current page's name back.
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    // Exit effect, then removal (no button is bound to it).
    void menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;

    // Page-view touches: names shrink while dragging, the current one returns.
    void pageTouchEnd(eng::Ref* sender, eng::Widget::TouchEventType type);
    // Sets buttons, lock and name up for the page view's current page when
    // it differs from the page they were last set up for; plays its voice.
    void updateShowBtItem();
    // Asks the host for a rewarded video with that id when one is ready.
    void ShowVideo(int id);

    // Entry i counts as locked (entry 0 never is).
    bool isLocked(int i) const { return i != 0 && kind_.owned[i] < 1; }
    int getShownIndex() const { return shownIndex_; }
    int getRefreshedIndex() const { return refreshedIndex_; }
    eng::PageView* getPageView() const { return pageView_; }
    eng::Button* getButton(int id) const;
    // Page i's name sprite and lock overlay; null outside 0 … 4 or where missing.
    eng::Node* getNameSprite(int i) const { return entryNode(nameSprites_, i); }
    eng::Node* getLockOverlay(int i) const { return entryNode(lockOverlays_, i); }

  private:
    static eng::Node* entryNode(const std::vector<eng::RefPtr<eng::Node>>& list, int i)
    {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
    }
    void choose();
    void showNextPage(int step);
    void scaleName(eng::Node* name, float to);
    static LayerFishing* fishingPage();

    Kind kind_;
    std::vector<eng::RefPtr<eng::Button>> buttonList;
    std::vector<eng::Vec2> buttonPosList;
    eng::PageView* pageView_ = nullptr;
    std::vector<eng::RefPtr<eng::Node>> nameSprites_;
    std::vector<eng::RefPtr<eng::Node>> lockOverlays_;
    eng::Button* btPrev_ = nullptr;
    eng::Button* btNext_ = nullptr;
    eng::Button* btChoose_ = nullptr;
    eng::Button* btUnlock_ = nullptr;
    int refreshedIndex_ = -1;
    int shownIndex_ = 0;
};
