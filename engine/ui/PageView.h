#pragma once
// PageView: a horizontal pager. Pages are Panels added with addPage; each
// is sized to the view and laid out side by side (page i at x = i × width
// + scroll offset). setCurrentPageIndex jumps; scrollToPage animates over
// kScrollTime with a per-frame update, and the current index changes at
// once to the target. A horizontal drag moves the pages with the finger;
// on release the view turns to the next / previous page when dragged more
// than a third of its width or flicked (last move ≥ kFlickSpeed per frame),
// else it returns. Drags that start on a widget inside a page reach the
// view through interceptTouchEvent and cancel that widget's press.
// Events: the page-turn callback gets kEventTurning (0) when a scroll
// (animated or swipe) comes to rest; setCurrentPageIndex sends none. Touch
// phases go to the Widget touch callback; on ENDED the index is already
// the page the view turns to. Clipping is on by default.
#include "engine/ui/Panel.h"

#include <functional>
#include <vector>

namespace eng {

class PageView : public Panel {
  public:
    static constexpr int kEventTurning = 0;
    static constexpr float kScrollTime = 0.3f;
    static constexpr float kDragStartDistance = 10.0f;
    static constexpr float kFlickSpeed = 20.0f;
    using PageCallback = std::function<void(Ref* sender, int eventType)>;

    static RefPtr<PageView> create();
    PageView();
    const char* getTypeName() const override { return "PageView"; }

    void addPage(Panel* page);
    void insertPage(Panel* page, int index);
    void removePage(Panel* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    const std::vector<RefPtr<Panel>>& getPages() const { return pages_; }
    Panel* getItem(int index) const;

    int getCurrentPageIndex() const { return current_; }
    void setCurrentPageIndex(int index);
    void scrollToPage(int index);
    bool isScrolling() const { return animating_ || dragging_; }
    // Horizontal offset of page 0 (0 or negative).
    float getScrollOffset() const { return scroll_; }

    void addEventListener(PageCallback cb) { pageCallback_ = std::move(cb); }

    void setContentSize(const Size& s) override;
    void update(float dt) override;
    void onEnter() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

  protected:
    int clampIndex(int i) const;
    void layoutPages();
    void beginDrag(Touch* touch);
    void moveDrag(Touch* touch, Widget* sender);
    void endDrag(Touch* touch);
    void firePageEvent();

    std::vector<RefPtr<Panel>> pages_;
    int current_ = 0;
    float scroll_ = 0;
    bool animating_ = false;
    float animFrom_ = 0, animTo_ = 0, animElapsed_ = 0;
    bool dragging_ = false, dragMoved_ = false;
    int dragTouchId_ = -1;
    float dragStartX_ = 0, dragStartScroll_ = 0, lastDx_ = 0, lastX_ = 0;
    PageCallback pageCallback_;
};

} // namespace eng
