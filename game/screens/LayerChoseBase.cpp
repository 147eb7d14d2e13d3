/*
 * Drives a popup in which the player pages through five entries and chooses an owned one or
 * unlocks a locked one by video. init() binds the layout and collects the name sprite and lock of
 * each page. From then on update() compares the page view's index with refreshedIndex_ and sets up
 * buttons, lock and voice when they differ. The video result arrives through the atomic
 * LayerFishHome::RewardVideID. Ownership and current entry live outside the class, behind the
 * pointers in kind_, and are saved through uiRms::writeRMS().
 */
#include "game/screens/LayerChoseBase.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "game/fishing/LayerFishing.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/state/uiRms.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/uiTools.h"

#include <cstdio>

LayerChoseBase::~LayerChoseBase() = default;

bool LayerChoseBase::init()
{
    if (!LayerBase::init()) return false;
    eng::RefPtr<eng::Node> root = loadRootLayout(kind_.layout, true, false);
    if (!root) return false;
    placePopupRoot();
    pageView_ = dynamic_cast<eng::PageView*>(uiTools::seekNodeByName(rootNode, "PageView_map"));
    // Later methods use pageView_ without testing it, so a layout lacking it must fail here.
    if (!pageView_) {
        eng::log("%s: no PageView_map", kind_.layout);
        return false;
    }

    char name[48];
    for (int i = 0; i < kEntryCount; ++i) {
        std::snprintf(name, sizeof name, "Panel_%d", i);
        eng::Node* page = uiTools::seekNodeByName(pageView_, name);
        eng::Node* lock = uiTools::seekNodeByName(page, kind_.lockName);
        // Set for all pages now, since a swipe can bring a neighbour into view before
        // updateShowBtItem() has handled it.
        if (lock) lock->setVisible(isLocked(i));
        if (kind_.role) {
            if (eng::Node* fisher = uiTools::seekNodeByName(page, "ProjectNode_role")) {
                std::snprintf(name, sizeof name, "Node_Role_%d.csb", i);
                uiTools::playTimeLineAni(fisher, name, true);
            }
        }
        // Added even when null, so that index i in both lists stays page i.
        nameSprites_.emplace_back(uiTools::seekNodeByName(page, "Sprite_name"));
        lockOverlays_.emplace_back(lock);
    }
    pageView_->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { pageTouchEnd(sender, type); });
    // A stored value outside the range, such as 7, falls back to 0, which keeps the index valid
    // for kind_.owned.
    shownIndex_ = *kind_.current < 0 || *kind_.current >= kEntryCount ? 0 : *kind_.current;
    pageView_->setCurrentPageIndex(shownIndex_);

    bindButtons(kButtonCount, buttonList, &buttonPosList);
    btChoose_ = getButton(1);
    btPrev_ = getButton(2);
    btNext_ = getButton(3);
    btUnlock_ = getButton(4);

    // refreshedIndex_ is still -1, so the first update sets up the starting page and plays its
    // voice.
    scheduleUpdate();
    playOpenEffect(false);
    return true;
}

eng::Button* LayerChoseBase::getButton(int id) const
{
    if (id < 0 || id >= static_cast<int>(buttonList.size())) return nullptr;
    return buttonList[static_cast<size_t>(id)].get();
}

void LayerChoseBase::update(float)
{
    // Any report of this screen's id unlocks the shown entry, watched or not.
    int expected = kind_.rewardId;
    // Takes the report in one atomic step: only this screen's id is replaced by -1, so another id
    // stays for its own reader and one report unlocks once. A failed exchange overwrites expected,
    // which is why it is set afresh on each call.
    if (LayerFishHome::RewardVideID.compare_exchange_strong(expected, -1, std::memory_order_acq_rel)) {
        MusicHelper::shared()->playEffect("soundfish/upgrade.mp3");
        // No page has index -1, so updateShowBtItem() does its full work although the page is the
        // same, and the choose button replaces the unlock button.
        refreshedIndex_ = -1;
        kind_.owned[shownIndex_] = 1;
        uiRms::writeRMS();
    }
    updateShowBtItem();
}

void LayerChoseBase::updateShowBtItem()
{
    // Swipes move the page view without telling this class, so its index is read back here.
    shownIndex_ = pageView_->getCurrentPageIndex();
    if (shownIndex_ == refreshedIndex_) return;
    if (btPrev_) btPrev_->setVisible(shownIndex_ != 0);
    if (btNext_) btNext_->setVisible(shownIndex_ != kEntryCount - 1);
    bool locked = isLocked(shownIndex_);
    if (btChoose_) btChoose_->setVisible(!locked);
    if (btUnlock_) btUnlock_->setVisible(locked);
    if (eng::Node* lock = getLockOverlay(shownIndex_)) lock->setVisible(locked);
    refreshedIndex_ = shownIndex_;
    scaleName(getNameSprite(shownIndex_), 1.0f);
    char voice[64];
    // The pattern is a printf format that receives one int; a result over 63 characters is cut.
    std::snprintf(voice, sizeof voice, kind_.voicePattern, shownIndex_);
    MusicHelper::shared()->playEffect(voice);
}

void LayerChoseBase::scaleName(eng::Node* name, float to)
{
    if (!name) return;
    // A new scale replaces one still running, so the last request wins.
    name->stopActionByTag(kTagNameScale);
    auto scale = eng::ScaleTo::create(0.3f, to);
    scale->setTag(kTagNameScale);
    name->runAction(scale.get());
}

void LayerChoseBase::pageTouchEnd(eng::Ref*, eng::Widget::TouchEventType type)
{
    switch (type) {
    case eng::Widget::TouchEventType::BEGAN:
        // All names shrink, because a drag can reveal either neighbour.
        for (int i = 0; i < kEntryCount; ++i)
            scaleName(getNameSprite(i), 0.0f);
        break;
    case eng::Widget::TouchEventType::ENDED:
    case eng::Widget::TouchEventType::CANCELED:
        // If the page index changes after this, updateShowBtItem() scales up the name of the new
        // page.
        scaleName(getNameSprite(pageView_->getCurrentPageIndex()), 1.0f);
        break;
    default:
        break;
    }
}

void LayerChoseBase::ShowVideo(int id)
{
    HostBridge::requestRewardVideo(id);
}

LayerFishing* LayerChoseBase::fishingPage()
{
    // The home's page takes precedence; the global instance serves when there is no home.
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance) return home->fishingPage;
    return LayerFishing::instance();
}

void LayerChoseBase::choose()
{
    // Choosing the entry that is already current skips the reload and the save, but still plays
    // the sound and closes.
    if (shownIndex_ != *kind_.current) {
        *kind_.current = shownIndex_;
        if (LayerFishing* page = fishingPage()) {
            page->loadRoleShipRes();
            if (kind_.role && page->getHook()) page->getHook()->modifyRoleLineColor();
        }
        uiRms::writeRMS();
    }
    MusicHelper::shared()->playEffect("soundfish/upgrade.mp3");
    // This can release the parent's hold on the layer; menuItemsCallback() keeps a reference of
    // its own until it returns.
    removeFromParentAndCleanup(true);
}

void LayerChoseBase::showNextPage(int step)
{
    int target = shownIndex_ + step;
    // A step past either end is ignored: from entry 4, +1 gives 5 and the index stays 4.
    if (target >= 0 && target < kEntryCount) shownIndex_ = target;
    if (eng::Node* name = getNameSprite(shownIndex_)) {
        // A scale still running would overwrite the zero. The name grows back from nothing when
        // updateShowBtItem() sees the new page.
        name->stopActionByTag(kTagNameScale);
        name->setScale(0.0f);
    }
    pageView_->scrollToPage(shownIndex_);
}

void LayerChoseBase::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    const int id = releasedButton(buttonList, sender, type);
    if (id < 0) return;
    eng::Button* button = buttonList[static_cast<size_t>(id)].get();
    // Closing removes this layer while its button is still reporting.
    eng::RefPtr<LayerChoseBase> self(this);
    switch (id) {
    case 0:
        removeFromParentAndCleanup(true);
        break;
    case 1:
        choose();
        break;
    case 2:
        showNextPage(-1);
        break;
    case 3:
        showNextPage(+1);
        break;
    case 4:
        if (HostBridge::hasRewardAd()) {
            // Hidden at once so that a second press cannot request another video. It stays hidden
            // until a page change or a reported unlock causes a refresh.
            button->setVisible(false);
            ShowVideo(kind_.rewardId);
        } else {
            showNoVideoNotice(this);
        }
        break;
    default:
        break;
    }
}

void LayerChoseBase::onTouchEnded(eng::Touch*, eng::Event*)
{
    scaleName(getNameSprite(pageView_->getCurrentPageIndex()), 1.0f);
}

void LayerChoseBase::menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    closeOnRelease(sender, type);
}
