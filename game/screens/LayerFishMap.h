#pragma once
// The sea-map popup: five maps on a pager, unlocked by the line level. The
// chosen map (uiData::ThemeID) selects the fishing page's background art and
// is saved. "Button_0" closes, "Button_1" chooses the shown map (only shown
// for an open map), "Button_2" / "Button_3" step to the previous / next map.
// The map's name image pops in whenever a page comes to rest.
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "game/ui/LayerBase.h"

#include <vector>

class LayerFishMap : public LayerBase {
  public:
    static constexpr int kMapCount = 5;

    // Null when the layout cannot be loaded.
    static eng::RefPtr<LayerFishMap> create();
    const char* getTypeName() const override { return "LayerFishMap"; }

    bool init() override;
    void update(float dt) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;
    // The pager's touch phases: names shrink while dragging, pop in at rest.
    void pageTouchEnd(eng::Ref* sender, eng::Widget::TouchEventType type);
    // Per frame: arrows and the choose button follow the current page.
    void updateShowBtItem();

    // Whether map `index` is open at the current line level.
    static bool isMapOpen(int index);

    eng::PageView* pageView = nullptr;
    std::vector<eng::RefPtr<eng::Node>> mapNameImages;
    std::vector<eng::RefPtr<eng::Button>> buttonList;

    // Entry i: line level that opens map i (the last entry is never used).
    static const int fishMapUnlockLine[6];
    static int curPageIndex;
    static int prePageIndex;
    // Page the next map screen opens on instead of the chosen map; -1 none.
    static int TeachPageIndex;

  private:
    void popName(int page);
};
