/*
 * Builds the five-page pager with its bottom bar and gives other screens a shared way to reach it
 * through fishHomeInstance. init() loads the layout, fills the pages, collects the buttons and
 * publishes the instance only once those steps have succeeded. After that, update() refreshes the
 * counters, brings the bar in line with the pager and runs the reward logic. Video results enter
 * through one static handler, so they do not depend on a particular home object.
 */
#include "game/screens/LayerFishHome.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/ui/Panel.h"
#include "game/fishing/LayerFishing.h"
#include "game/fishing/LayerTeach.h"
#include "game/platform/Host.h"
#include "game/platform/jni/VarnSDK.h"
#include "game/screens/LayerFishAquaria.h"
#include "game/screens/LayerFishInfo.h"
#include "game/screens/LayerFishMap.h"
#include "game/screens/LayerFishStore.h"
#include "game/screens/LayerSet.h"
#include "game/screens/LayerStorePower.h"
#include "game/screens/LayerStroeGold.h"
#include "game/state/LifeRules.h"
#include "game/state/uiData.h"
#include "game/state/uiDataTime.h"
#include "game/state/uiRms.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/uiTools.h"

#include <cstdio>
#include <functional>

static constexpr const char* kHomeLayout = "Scene_Fish_Home.csb";
static constexpr int kPageCount = 5;
static constexpr int kBottomButtonCount = 7;
static constexpr int kFishingPage = 2;
static constexpr int kBackKey = 6;
static constexpr int kTagTeach = 1002;
static constexpr float kRaisedButtonLift = 30.0f;

LayerFishHome* LayerFishHome::fishHomeInstance = nullptr;
int LayerFishHome::curPageIndex = 2;
int LayerFishHome::prePageIndex = -1;
// Atomic, so a reward result may be stored from a different thread than the one that reads it in
// the update.
std::atomic<int> LayerFishHome::RewardVideID{-1};
std::atomic<bool> LayerFishHome::RewardResult{false};
// Holds the new-fish amount between the video request and its payout, when the popup that knew it
// is gone. There is one slot, so a later request overwrites the earlier amount.
int LayerFishHome::RewardVideIDCoin = 0;
int LayerFishHome::fishOpenCount = 0;

eng::RefPtr<eng::Scene> LayerFishHome::createScene()
{
    auto scene = eng::Scene::create();
    eng::RefPtr<LayerFishHome> layer(new LayerFishHome());
    // When init() fails the layer is released with the local reference and the caller still
    // receives a scene, only without a home in it.
    if (layer->init())
        scene->addChild(layer.get());
    else
        eng::log("LayerFishHome: %s isNULL", kHomeLayout);
    return scene;
}

LayerFishHome::~LayerFishHome()
{
    // The comparison matters when a newer home has already registered itself: destroying the old
    // one must not clear the new pointer.
    if (fishHomeInstance == this) fishHomeInstance = nullptr;
}

bool LayerFishHome::init()
{
    if (!LayerBase::init()) return false;
    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](int key, eng::Event* e) { onKeyReleased(key, e); };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys.get(), this);

    // Both doors lead to the same two stores; the JNI slot is empty on the desktop.
    VarnSDK::rewardAdCallback_ = [](bool ok, int id) { onRewardVideoAdResult(ok, id); };
    // Neither handler captures this home, so a result that arrives after its destruction does not
    // reach a dead object.
    HostBridge::setRewardHandler([](bool ok, int id) { onRewardVideoAdResult(ok, id); });

    eng::RefPtr<eng::Node> root = eng::LayoutLoader::createNode(kHomeLayout);
    if (!root) return false;
    // The local `root` reference keeps the loaded tree alive until addChild() makes this layer its
    // owner.
    rootNode = root.get();
    addChild(rootNode);

    pageView = dynamic_cast<eng::PageView*>(uiTools::seekNodeByName(rootNode, "PageView_home"));
    if (!pageView) {
        eng::log("LayerFishHome: PageView_home not found in %s", kHomeLayout);
        return false;
    }
    pageView->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { pageTouchEnd(sender, type); });
    addAllPageToHome();
    pageView->setCurrentPageIndex(kFishingPage);
    // Read back from the pager instead of copied from the constant, so the shared index holds the
    // page the pager really accepted.
    curPageIndex = pageView->getCurrentPageIndex();

    bottomBar = uiTools::seekNodeByName(rootNode, "Node_UI");
    char name[16];
    for (int i = 0; bottomBar && i < kBottomButtonCount; ++i) {
        std::snprintf(name, sizeof name, "Button_%d", i);
        auto* button = dynamic_cast<eng::Button*>(uiTools::seekNodeByName(bottomBar, name));
        // A missing button is stored as null to keep list position and button number equal:
        // without Button_4, the coin button is still found at 5. The position list grows in step
        // for the same reason.
        buttonList.emplace_back(button);
        buttonPosList.push_back(button ? button->getPosition() : eng::Vec2());
        if (!button) continue;
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { menuItemsCallback(sender, type); });
        button->setPressedActionEnabled(true);
    }
    // Returns null for a missing button or a list left empty by a missing bar, so the badge and
    // label lookups below need no checks of their own.
    auto child = [this](int button, const char* childName) -> eng::Node* {
        eng::Button* b = button < static_cast<int>(buttonList.size()) ? buttonList[button].get() : nullptr;
        return b ? uiTools::seekNodeByName(b, childName) : nullptr;
    };
    infoBadge = child(1, "Sprite_point");
    newFishBadge = child(3, "Sprite_point");
    coinLabel = dynamic_cast<eng::TextAtlas*>(child(5, "AtlasLabel_coin"));
    lifeNumLabel = dynamic_cast<eng::TextAtlas*>(child(6, "AtlasLabel_life_num"));
    lifeTimeLabel = dynamic_cast<eng::TextAtlas*>(child(6, "AtlasLabel_life_time"));

    // The home is made once per run; a fresh one starts with nothing raised.
    prePageIndex = -1;
    // Has to follow the button and badge lookups, which it uses. With prePageIndex at -1 no button
    // is lowered, and the button of the starting page is raised.
    updateShowBtItem();
    updateShowScore();
    scheduleUpdate();

    fishHomeInstance = this;
    // Step 0 of the tutorial: the spotlight on the fishing page's play button.
    if (fishingPage && uiData::fishTeachIndex == 0) addTeach(0);
    return true;
}

// Creates the page layer of one index and adds it to `page`; null when its
// init fails (the page then stays empty).
template <class T> static T* addPage(eng::Node* page)
{
    eng::RefPtr<T> layer = T::create();
    if (!layer) return nullptr;
    page->addChild(layer.get());
    // The page now holds a reference, so the raw pointer stays valid after `layer` goes out of
    // scope, for as long as the page keeps the child.
    return layer.get();
}

void LayerFishHome::addAllPageToHome()
{
    for (int i = 0; i < kPageCount; ++i) {
        eng::Panel* page = pageView->getItem(i);
        if (!page) {
            eng::log("LayerFishHome: page %d missing in %s", i, kHomeLayout);
            continue;
        }
        switch (i) {
        case 0:
            addPage<LayerFishStore>(page);
            break;
        case 1:
            uiData::isHavaNewInfo = false;
            fishInfoPage = addPage<LayerFishInfo>(page);
            break;
        case 2:
            fishingPage = addPage<LayerFishing>(page);
            break;
        case 3:
            aquariaPage = addPage<LayerFishAquaria>(page);
            break;
        case 4:
            addPage<LayerSet>(page);
            break;
        default:
            break;
        }
    }
}

void LayerFishHome::update(float)
{
    // The badges are set from the news flags here, before updateShowBtItem() may clear those flags
    // on a page change; a cleared flag therefore shows on the next refresh.
    updateShowScore();
    updateShowBtItem();
    RewardVideoLogic();
}

bool LayerFishHome::onTouchBegan(eng::Touch*, eng::Event*)
{
    return true;
}

void LayerFishHome::onKeyReleased(int keyCode, eng::Event*)
{
    if (keyCode != kBackKey) return;
    // Both time records are brought up to date before writeRMS(), and the save is made before the
    // exit dialog opens, because the player may leave the game from there.
    uiData::SaveTimer();
    uiDataTime::recordTimeData();
    uiRms::writeRMS();
    HostBridge::showAdExitDialog();
}

// The common close pattern; no home control is bound to it.
void LayerFishHome::menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    closeOnRelease(sender, type);
}

void LayerFishHome::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    // Starts at 7, which no case below handles, so an unknown sender falls through to the default
    // and does nothing on release.
    int index = kBottomButtonCount;
    for (size_t i = 0; i < buttonList.size(); ++i)
        if (buttonList[i] && buttonList[i].get() == sender) index = static_cast<int>(i);
    if (type == eng::Widget::TouchEventType::BEGAN) {
        uiTools::uiButtonPressedEffect(dynamic_cast<eng::Node*>(sender), {}, 0.3f, 0.9f, 0.9f);
        MusicHelper::shared()->playEffect("soundfish/btbutton.mp3");
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
    auto scrollTo = [this](int page) {
        // The pager is told first, because updateShowBtItem() reads the index from it again and
        // overwrites curPageIndex with the answer.
        pageView->scrollToPage(page);
        curPageIndex = page;
        updateShowBtItem();
    };
    switch (index) {
    case 0:
    case 1:
    case 3:
    case 4:
        scrollTo(index);
        break;
    case kFishingPage:
        // The middle button has two jobs: from another page it returns to fishing, and on the
        // fishing page it opens the map. Coming from page 0, it takes two taps to see the map.
        if (curPageIndex == kFishingPage)
            ShowLayerMap();
        else
            scrollTo(kFishingPage);
        break;
    case 5:
        // Buttons 5 and 6 lie beyond the page range and open stores over the home, leaving the
        // current page as it is.
        ShowLayerStore();
        break;
    case 6:
        ShowLayerStorePower();
        break;
    default:
        break;
    }
}

void LayerFishHome::pageTouchEnd(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::ENDED) return;
    // Covers swipes, which change the page without passing through menuItemsCallback().
    curPageIndex = pageView->getCurrentPageIndex();
    updateShowBtItem();
}

void LayerFishHome::ShowLayerMap()
{
    // The tutorial moves from step 6 to 7 only when its spotlight is really on the home; opening
    // the map at another time leaves the step alone. TeachPageIndex is set before the map is
    // created, so the map can already read it while being built.
    if (uiData::fishTeachIndex == 6 && getChildByTag(kTagTeach)) {
        removeChildByTag(kTagTeach, false);
        uiData::fishTeachIndex += 1;
        LayerFishMap::TeachPageIndex = 1;
    }
    if (auto map = LayerFishMap::create()) addChild(map.get());
}

void LayerFishHome::addTeach(int id)
{
    // The tag lets ShowLayerMap() find and remove this spotlight; the high z-order puts it above
    // the pager and the stores added with the default order.
    if (auto teach = LayerTeach::create(id)) addChild(teach.get(), 999, kTagTeach);
}

void LayerFishHome::addTeachBtMap()
{
    // Needs both the line length that unlocks map entry 1 and tutorial step 6. Once ShowLayerMap()
    // has advanced the step to 7, the spotlight is not offered again.
    if (uiData::fishLineM >= LayerFishMap::fishMapUnlockLine[1] && uiData::fishTeachIndex == 6) addTeach(6);
}

void LayerFishHome::ShowLayerStore()
{
    if (auto store = LayerStroeGold::create()) addChild(store.get());
}

void LayerFishHome::ShowLayerStorePower()
{
    // The store opens only below the cap; at or above it the player gets the lives-full notice
    // instead.
    if (uiData::fishLifeNum < uiData::kLifeCap) {
        if (auto store = LayerStorePower::create()) addChild(store.get());
        return;
    }
    if (auto notice = ObjEffectExp::create(ObjEffectExp::kLivesFull)) {
        notice->setPosition(360, 640);
        addChild(notice.get(), 999);
    }
}

void LayerFishHome::updateShowScore()
{
    ShownLabel::showNumK(coinLabel, coinShown_, uiData::curCoin);
    ShownLabel::showLives(lifeNumLabel, lifeTimeLabel, livesShown_);
    if (infoBadge) infoBadge->setVisible(uiData::isHavaNewInfo);
    if (newFishBadge) newFishBadge->setVisible(uiData::isHaveNewFish);
}

// Gives a page button its normal (raised) or lowered look; both states use
// the same image and the button takes that image's size.
static void setPageButtonImage(eng::Button* button, int index, int look)
{
    if (!button) return;
    char file[48];
    // File names count pages from 1, while the index counts from 0: page 2 uses btItem3_1.png when
    // raised and btItem3_2.png when lowered.
    std::snprintf(file, sizeof file, "res/fish_home/btItem%d_%d.png", index + 1, look);
    button->loadTextures(file, file);
}

void LayerFishHome::updateShowBtItem()
{
    if (!pageView) return;
    // The pager's own index is the authority, so taps and swipes end in the same state whichever
    // of them moved the page.
    const int cur = pageView->getCurrentPageIndex();
    curPageIndex = cur;
    // This runs on every update, and the early return limits the image loading, list refreshes and
    // flag changes below to real page changes.
    if (cur == prePageIndex) return;
    for (int i = 0; i < kPageCount && i < static_cast<int>(buttonList.size()); ++i) {
        // Lowers the button of the page being left. Going from page 2 to 3, this loop resets
        // button 2 and the one below lifts button 3; at -1 nothing matches.
        if (i != prePageIndex) continue;
        eng::Button* b = buttonList[static_cast<size_t>(i)].get();
        setPageButtonImage(b, i, 2);
        if (b) b->setPosition(buttonPosList[static_cast<size_t>(i)]);
        if (i == 1 && infoBadge) infoBadge->setVisible(uiData::isHavaNewInfo);
        if (i == 3 && newFishBadge) newFishBadge->setVisible(uiData::isHaveNewFish);
    }
    prePageIndex = curPageIndex;
    for (int j = 0; j < kPageCount && j < static_cast<int>(buttonList.size()); ++j) {
        if (j != curPageIndex) continue;
        eng::Button* b = buttonList[static_cast<size_t>(j)].get();
        setPageButtonImage(b, j, 1);
        // The lift is added to the stored layout position, not the current one, so repeated visits
        // do not add up: a button at y 50 goes to 80 each time.
        if (b) b->setPosition(buttonPosList[static_cast<size_t>(j)] + eng::Vec2(0, kRaisedButtonLift));
    }
    // Entering a page counts as seeing its news. The info list is rebuilt, or the aquarium
    // receives the fish added since its last load, and the matching flag is then dropped.
    if (curPageIndex == 1) {
        if (fishInfoPage) fishInfoPage->updateFishList();
        uiData::isHavaNewInfo = false;
    } else if (curPageIndex == 3) {
        if (aquariaPage) aquariaPage->loadOpenFishNews();
        uiData::isHaveNewFish = false;
    }
}
