/*
 * Lays pages side by side in a clipped panel and slides them by one shared offset, scroll_: 0
 * shows the first page, minus one width the second. Touches on the view and those its children
 * report feed the same beginDrag, moveDrag and endDrag. A drag moves scroll_ directly; its end
 * picks a page and calls scrollToPage, which update then eases to the target before the page event
 * fires.
 */
#include "engine/ui/PageView.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

namespace eng {

RefPtr<PageView> PageView::create()
{
    return RefPtr<PageView>(new PageView());
}

PageView::PageView()
{
    clipping_ = true;
    setTouchEnabled(true);
}

// --- pages ------------------------------------------------------------------

void PageView::addPage(Panel* page)
{
    insertPage(page, static_cast<int>(pages_.size()));
}

void PageView::insertPage(Panel* page, int index)
{
    // A page that already has a parent is silently left where it is.
    if (!page || page->getParent()) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()));
    page->setAnchorPoint(Vec2(0, 0));
    page->setContentSize(contentSize_);
    addChild(page);
    pages_.insert(pages_.begin() + index, RefPtr<Panel>(page));
    layoutPages();
}

void PageView::removePage(Panel* page)
{
    auto it = std::find_if(pages_.begin(), pages_.end(), [page](const RefPtr<Panel>& p) { return p.get() == page; });
    if (it == pages_.end()) return;
    // Keeps the page alive through removeChild, once the list has dropped its own reference.
    RefPtr<Panel> keep = *it;
    pages_.erase(it);
    removeChild(page, true);
    current_ = clampIndex(current_);
    // Jumps without easing, which also ends a running scroll without its page event.
    setCurrentPageIndex(current_);
}

void PageView::removePageAtIndex(int index)
{
    if (Panel* p = getItem(index)) removePage(p);
}

void PageView::removeAllPages()
{
    while (!pages_.empty())
        removePage(pages_.back().get());
}

Panel* PageView::getItem(int index) const
{
    return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(index)].get() : nullptr;
}

int PageView::clampIndex(int i) const
{
    return pages_.empty() ? 0 : std::clamp(i, 0, static_cast<int>(pages_.size()) - 1);
}

void PageView::layoutPages()
{
    for (size_t i = 0; i < pages_.size(); ++i)
        pages_[i]->setPosition(static_cast<float>(i) * contentSize_.width + scroll_, 0);
}

void PageView::setContentSize(const Size& s)
{
    Panel::setContentSize(s);
    for (auto& p : pages_)
        p->setContentSize(s);
    // The offset depends on the width: on page 2, going from width 100 to 150 moves it from -200
    // to -300.
    scroll_ = -static_cast<float>(current_) * s.width;
    layoutPages();
}

// --- scrolling --------------------------------------------------------------

void PageView::setCurrentPageIndex(int index)
{
    animating_ = false;
    current_ = clampIndex(index);
    scroll_ = -static_cast<float>(current_) * contentSize_.width;
    layoutPages();
}

void PageView::scrollToPage(int index)
{
    if (pages_.empty()) return;
    // The target counts as the current page from here on, before the slide has finished.
    current_ = clampIndex(index);
    animFrom_ = scroll_;
    animTo_ = -static_cast<float>(current_) * contentSize_.width;
    animElapsed_ = 0;
    animating_ = true;
    scheduleUpdate();
}

void PageView::onEnter()
{
    Panel::onEnter();
    if (animating_) scheduleUpdate();
}

void PageView::update(float dt)
{
    if (!animating_) {
        unscheduleUpdate();
        return;
    }
    animElapsed_ += dt;
    if (animElapsed_ + ActionInterval::kTimeEpsilon >= kScrollTime) {
        animating_ = false;
        scroll_ = animTo_;
        layoutPages();
        // Unscheduling comes before the callback, so a scrollToPage made inside it keeps its
        // updates.
        unscheduleUpdate();
        firePageEvent();
        return;
    }
    scroll_ = animFrom_ + (animTo_ - animFrom_) * ease::sineOut(animElapsed_ / kScrollTime);
    layoutPages();
}

void PageView::firePageEvent()
{
    if (!pageCallback_) return;
    // The callback may release this view or replace pageCallback_, so both are held until it
    // returns.
    RefPtr<PageView> keep(this);
    PageCallback cb = pageCallback_;
    cb(this, kEventTurning);
}

// --- dragging ---------------------------------------------------------------

void PageView::beginDrag(Touch* touch)
{
    // The same touch reported again keeps its starting point; a different touch takes the drag
    // over.
    if (dragging_ && dragTouchId_ == touch->getId()) return;
    dragging_ = true;
    dragMoved_ = false;
    dragTouchId_ = touch->getId();
    dragStartX_ = lastX_ = touch->getLocation().x;
    lastDx_ = 0;
}

void PageView::moveDrag(Touch* touch, Widget* sender)
{
    if (!dragging_ || touch->getId() != dragTouchId_) return;
    float x = touch->getLocation().x;
    // endDrag calls this once more, often at an unchanged position; skipping zero moves keeps the
    // last real one for the flick test.
    if (x != lastX_) lastDx_ = x - lastX_;
    lastX_ = x;
    float dx = x - dragStartX_;
    // Up to this distance the touch moves nothing, and a running scroll carries on.
    if (!dragMoved_ && std::fabs(dx) > kDragStartDistance) {
        dragMoved_ = true;
        animating_ = false;
        dragStartScroll_ = scroll_;
    }
    if (!dragMoved_) return;
    if (sender && sender != this) sender->setHighlighted(false);
    // Three pages of width 200 give -400. The max with 1 keeps the unsigned subtraction from
    // wrapping when there are no pages.
    float minScroll = -static_cast<float>(std::max<size_t>(pages_.size(), 1) - 1) * contentSize_.width;
    scroll_ = std::clamp(dragStartScroll_ + dx, minScroll, 0.0f);
    layoutPages();
}

void PageView::endDrag(Touch* touch)
{
    if (!dragging_ || touch->getId() != dragTouchId_) return;
    moveDrag(touch, nullptr);
    dragging_ = false;
    if (!dragMoved_) return;
    float w = contentSize_.width;
    float dragged = scroll_ - (-static_cast<float>(current_) * w); // > 0: towards the previous page
    int target = current_;
    // Turns after more than a third of a page, or on a quick last move in the direction already
    // dragged. With w = 300 on page 1, scroll_ = -420 gives dragged = -120, past -100, so page 2.
    if (dragged < -w / 3 || (lastDx_ <= -kFlickSpeed && dragged < 0))
        target = current_ + 1;
    else if (dragged > w / 3 || (lastDx_ >= kFlickSpeed && dragged > 0))
        target = current_ - 1;
    // Clamps a target beyond either end; an unchanged target slides back and still fires the page
    // event.
    scrollToPage(target);
}

bool PageView::onTouchBegan(Touch* touch, Event* event)
{
    if (!Panel::onTouchBegan(touch, event)) return false;
    beginDrag(touch);
    return true;
}

void PageView::onTouchMoved(Touch* touch, Event* event)
{
    Panel::onTouchMoved(touch, event);
    moveDrag(touch, this);
}

void PageView::onTouchEnded(Touch* touch, Event* event)
{
    endDrag(touch);
    Panel::onTouchEnded(touch, event);
}

void PageView::onTouchCancelled(Touch* touch, Event* event)
{
    endDrag(touch);
    Panel::onTouchCancelled(touch, event);
}

void PageView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    switch (type) {
    case TouchEventType::BEGAN:
        beginDrag(touch);
        break;
    case TouchEventType::MOVED:
        moveDrag(touch, sender);
        break;
    case TouchEventType::ENDED:
    // A cancelled touch settles on a page just as a lifted one does, so the view is not left
    // between two.
    case TouchEventType::CANCELED:
        endDrag(touch);
        break;
    }
    Panel::interceptTouchEvent(type, sender, touch);
}

} // namespace eng
