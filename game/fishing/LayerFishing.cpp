/*
 * Runs the fishing page: its scene, the upgrade and menu buttons, and the per-frame part of a
 * round. init loads the layout into a container that scrolls, while the hook and the two badges
 * hang on the page itself and do not move with it. Each update refills lives, rewrites the labels
 * from uiData, scrolls the container while the hook rises, and then runs the hook and the
 * collisions. roundState_ ties these together: it decides whether touches are taken, whether they
 * steer, and whether the sea scrolls.
 */
#include "game/fishing/LayerFishing.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/fishing/FishingScreens.h"
#include "game/fishing/SeaContainer.h"
#include "game/state/LifeRules.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

#include <cstdio>

using eng::Vec2;

// A plain pointer that does not keep the page alive; init sets it and the destructor clears it.
LayerFishing* LayerFishing::instance_ = nullptr;

using ShownLabel::showLives;
using ShownLabel::showNumK;
using ShownLabel::showText;

namespace {

const char* kRootFile = "Scene_Fishing.csb";

// Null when the node is missing or is not a TextAtlas.
eng::TextAtlas* atlas(eng::Node* root, const char* name)
{
    return dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(root, name));
}

} // namespace

eng::RefPtr<LayerFishing> LayerFishing::create()
{
    eng::RefPtr<LayerFishing> page(new LayerFishing());
    if (!page->init()) return nullptr;
    return page;
}

eng::RefPtr<eng::Scene> LayerFishing::createStandaloneScene()
{
    auto scene = eng::Scene::create();
    auto page = create();
    if (page) scene->addChild(page.get());
    return scene;
}

LayerFishing* LayerFishing::instance()
{
    return instance_;
}

LayerFishing::~LayerFishing()
{
    // A newer page may already have registered itself before this one dies; the test keeps its
    // entry in place.
    if (instance_ == this) instance_ = nullptr;
}

eng::ActionTimeline* LayerFishing::getFisherTimeline() const
{
    return fisherTimeline_.get();
}

// Null for an index outside the list, so a caller may probe any number.
eng::Button* LayerFishing::getButton(int index) const
{
    if (index < 0 || index >= static_cast<int>(buttonList.size())) return nullptr;
    return buttonList[index].get();
}

bool LayerFishing::init()
{
    if (!LayerBase::init()) return false;

    container_ = SeaContainer::create();
    container_->setPosition(0, 0);
    auto root = eng::LayoutLoader::createNode(kRootFile);
    // Each early return in init comes before instance_ is set, so a page that failed to build is
    // never registered.
    if (!root) return false;
    rootNode = root.get();
    // Everything in the layout scrolls with the container. The hook and the badges are added to
    // the page instead, which keeps their screen position independent of the scrolling.
    container_->addChild(rootNode, 1);
    addChild(container_.get());

    bgHome_ = uiTools::seekNodeByName(rootNode, "Image_bg_home");
    bg1_ = uiTools::seekNodeByName(rootNode, "Image_bg_1");
    bg2_ = uiTools::seekNodeByName(rootNode, "Image_bg_2");
    loadThemeRes(uiData::ThemeID);
    panelBlack_ = uiTools::seekNodeByName(rootNode, "Panel_M_black");
    hookPos_ = uiTools::seekNodeByName(rootNode, "Sprite_hook_pos");

    hook_ = ObjLineHook::create(ObjLineHook::kNormal);
    if (!hook_) return false;
    // The hook gets the address of the page's own pool, so both work on the same spares.
    hook_->setCatchPool(&catchPool_);
    hook_->setLineVisible(false);
    hook_->setPosition(360, 500);
    hook_->setLineTopPos(Vec2(360, 1300));
    addChild(hook_.get(), 18);

    goldHookBadge_ = eng::LayoutLoader::createNode("Node_Act_GoldHook.csb");
    if (goldHookBadge_) {
        goldHookTimeline_ = uiTools::playTimeLineAni(goldHookBadge_.get(), "Node_Act_GoldHook.csb", true);
        addChild(goldHookBadge_.get(), 21);
        goldHookBadge_->setPosition(360, 0);
        goldHookBadge_->setScaleY(static_cast<float>(uiData::mobile_Screen_Width) / 720.0f);
        goldHookBadge_->setVisible(false);
    }

    hookNumBadge_ = eng::LayoutLoader::createNode("Node_HookFishNum.csb");
    if (hookNumBadge_) {
        hookNumBadge_->setPosition(720, 1280);
        hookNumBadge_->setVisible(false);
        addChild(hookNumBadge_.get(), 20);
        labelBadgeNum_ = atlas(hookNumBadge_.get(), "AtlasLabel_num");
    }

    uiTop_ = uiTools::seekNodeByName(rootNode, "Node_ui_top");
    for (int i = 0; i < kButtonCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Button_%d", i);
        // Buttons 4 and 5 are looked up from the layout root, the others below Node_ui_top.
        eng::Node* parent = (i == 4 || i == 5) ? rootNode : uiTop_;
        auto* button = dynamic_cast<eng::Button*>(uiTools::seekNodeByName(parent, name));
        // One missing button fails the whole page. The code below indexes buttonList by button
        // number without checks, and skipping an entry would shift all later numbers.
        if (!button) {
            eng::log("%s: %s is missing", kRootFile, name);
            return false;
        }
        button->setPressedActionEnabled(true);
        // The listener captures a plain pointer. A counted reference would form a cycle, since the
        // page holds the button and the button holds the listener.
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { menuItemsCallback(sender, type); });
        buttonList.push_back(button);
    }
    newLine_ = uiTools::seekNodeByName(buttonList[1].get(), "Sprite_new");
    newHook_ = uiTools::seekNodeByName(buttonList[2].get(), "Sprite_new");

    rolePos_ = uiTools::seekNodeByName(rootNode, "Node_FishingRole_Pos");
    loadRoleShipRes();
    if (auto* box = uiTools::seekNodeByName(buttonList[5].get(), "ProjectNode_BtBox"))
        uiTools::playTimeLineAni(box, "Node_Act_BtBox.csb", true);
    uiTools::playTimeLineAni(buttonList[4].get(), "Node_Act_BtPlay.csb", true);
    if (auto* f1 = uiTools::seekNodeByName(rootNode, "ProjectNode_fish_1"))
        uiTools::playTimeLineAni(f1, "Node_Act_Fish1.csb", true);
    if (auto* f2 = uiTools::seekNodeByName(rootNode, "ProjectNode_fish_2"))
        uiTools::playTimeLineAni(f2, "Node_Act_Fish2.csb", true);

    // Needs uiTop_ and the complete button list, and must come before refreshLabels, which writes
    // to the labels found here.
    bindLabels();
    newFish_ = uiTools::seekNodeByName(buttonList[3].get(), "Sprite_new");
    if (newFish_) newFish_->setVisible(uiData::isHaveNewFish);

    // Stored before refreshLabels, which reads this count for the label on button 3.
    FishingScreens::fishOpenCount() = uiData::getFishOpenNum();

    refreshLabels();
    LoadSeaMap(0);
    scheduleUpdate();
    scheduleUpdateAfterActions();
    MusicHelper::shared()->playEffect("soundfish/open_layer.mp3");
    // Set last, so instance() does not return a page whose init is still running.
    instance_ = this;
    return true;
}

void LayerFishing::bindLabels()
{
    labelCoin_ = atlas(uiTop_, "AtlasLabel_coin");
    labelLifeNum_ = atlas(uiTop_, "AtlasLabel_life_num");
    labelLifeTime_ = atlas(uiTop_, "AtlasLabel_life_time");
    labelLineM_ = atlas(buttonList[1].get(), "AtlasLabel_line_m");
    labelLineCoin_ = atlas(buttonList[1].get(), "AtlasLabel_line_coin");
    labelHookNum_ = atlas(buttonList[2].get(), "AtlasLabel_hook_num");
    labelHookCoin_ = atlas(buttonList[2].get(), "AtlasLabel_hook_coin");
    // The empty last field is the tag's record of the number shown, which showPrice passes on to
    // showNumK.
    linePriceTag_ = {labelLineCoin_,
                     uiTools::seekNodeByName(buttonList[1].get(), "Sprite_coin"),
                     uiTools::seekNodeByName(buttonList[1].get(), "Sprite_max"),
                     {}};
    hookPriceTag_ = {labelHookCoin_,
                     uiTools::seekNodeByName(buttonList[2].get(), "Sprite_coin"),
                     uiTools::seekNodeByName(buttonList[2].get(), "Sprite_max"),
                     {}};
    labelFishNum_ = atlas(buttonList[3].get(), "AtlasLabel_fish_num");
}

// Can be called again for another theme, as it only swaps textures on existing nodes. Theme 2, for
// example, loads bg_home_2.png, map_2_sea_0.png and map_2_sea_1.png; a node that is missing or is
// not an ImageView is skipped.
void LayerFishing::loadThemeRes(int theme)
{
    char file[64];
    std::snprintf(file, sizeof file, "res/fish_map/bg_home_%d.png", theme);
    if (auto* img = dynamic_cast<eng::ImageView*>(bgHome_)) img->loadTexture(file);
    std::snprintf(file, sizeof file, "res/fish_map/map_%d_sea_0.png", theme);
    if (auto* img = dynamic_cast<eng::ImageView*>(bg1_)) img->loadTexture(file);
    std::snprintf(file, sizeof file, "res/fish_map/map_%d_sea_1.png", theme);
    if (auto* img = dynamic_cast<eng::ImageView*>(bg2_)) img->loadTexture(file);
}

// Rebuilds the fisher from the current role and ship ids, so it has to be called again after
// either changes.
void LayerFishing::loadRoleShipRes()
{
    if (fisher_) {
        // The old fisher leaves the scene before its reference is dropped; otherwise the parent
        // would keep it and two fishers would show. The timeline goes too, so getFisherTimeline
        // does not return one that belongs to the old role.
        fisher_->removeFromParentAndCleanup(true);
        fisher_ = nullptr;
        fisherTimeline_ = nullptr;
    }
    if (!rolePos_) return;
    char file[64];
    std::snprintf(file, sizeof file, "Node_Act_Fishing_%d.csb", static_cast<int>(uiData::fishRoleID));
    fisher_ = eng::LayoutLoader::createNode(file);
    if (!fisher_) return;
    rolePos_->addChild(fisher_.get());
    fisherTimeline_ = eng::LayoutLoader::createTimeline(file);
    if (fisherTimeline_) {
        fisher_->runAction(fisherTimeline_.get());
        fisherTimeline_->clearLastFrameCallFunc();
        fisherTimeline_->play("animation0", true);
    }
    // All five ships are visited so that the unchosen ones get hidden. With ship 2, Node_ship_bg_2
    // and Node_ship_2 show and the other four pairs are hidden; an id outside 0 to 4 hides them
    // all.
    for (int i = 0; i < 5; ++i) {
        char name[32];
        bool shown = i == uiData::fishShipID;
        std::snprintf(name, sizeof name, "Node_ship_bg_%d", i);
        if (auto* n = uiTools::seekNodeByName(fisher_.get(), name)) n->setVisible(shown);
        std::snprintf(name, sizeof name, "Node_ship_%d", i);
        if (auto* n = uiTools::seekNodeByName(fisher_.get(), name)) n->setVisible(shown);
    }
}

int LayerFishing::lineUpgradePrice()
{
    int price = -1;
    // Returns -1 when there is no price, whatever the failed lookup may have left in the variable.
    return uiData::getInstance()->getLineUpgradeCost(uiData::fishLineM, price) ? price : -1;
}

int LayerFishing::hookUpgradePrice()
{
    int price = -1;
    return uiData::getInstance()->getHookUpgradeCost(uiData::fishHookNum, price) ? price : -1;
}

void LayerFishing::showPrice(PriceTag& tag, int price)
{
    // A price of 0 still counts as a price. At the maximum only the visibility changes, and the
    // hidden label keeps its old number.
    const bool max = price < 0 || price >= kPriceEndMark;
    if (tag.label) tag.label->setVisible(!max);
    if (tag.coin) tag.coin->setVisible(!max);
    if (tag.max) tag.max->setVisible(max);
    if (!max) showNumK(tag.label, tag.shown, price);
}

// Runs on every frame, so the enabled states set here override what other code gave buttons 1, 2,
// 6 and 7. The shown records travel with the values, and the badge text is formatted only when one
// of its two numbers has changed.
void LayerFishing::refreshLabels()
{
    // The label shows curCoin, whereas the upgrade buttons below are decided by getCoins.
    showNumK(labelCoin_, coinShown_, uiData::curCoin);
    showLives(labelLifeNum_, labelLifeTime_, livesShown_);

    // A level past the end of a price table has no price, and the table's
    // last price is its end mark: the button shows MAX and stays disabled.
    int coins = uiData::getCoins();
    // The level is shown times ten: level 6 reads 60.
    showNumK(labelLineM_, lineMShown_, uiData::fishLineM * 10);
    int linePrice = lineUpgradePrice();
    showPrice(linePriceTag_, linePrice);
    // The test for a negative price is needed, because -1 would pass the coin comparison for any
    // balance. Having exactly the price is enough: 500 coins buy an upgrade at 500.
    bool lineOk = linePrice >= 0 && linePrice < kPriceEndMark && coins >= linePrice;
    buttonList[1]->setEnabled(lineOk);
    if (newLine_) newLine_->setVisible(lineOk);

    showNumK(labelHookNum_, hookNumShown_, uiData::fishHookNum);
    int hookPrice = hookUpgradePrice();
    showPrice(hookPriceTag_, hookPrice);
    bool hookOk = hookPrice >= 0 && hookPrice < kPriceEndMark && coins >= hookPrice;
    buttonList[2]->setEnabled(hookOk);
    if (newHook_) newHook_->setVisible(hookOk);

    showNumK(labelFishNum_, fishNumShown_, FishingScreens::fishOpenCount());
    if (labelBadgeNum_ && badgeShown_.changed(catchCount_, uiData::fishHookNum)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d/%d", catchCount_, static_cast<int>(uiData::fishHookNum));
        showText(labelBadgeNum_, buf);
    }
    // Button 6 opens from level 6, shown as 60, and button 7 from level 8, shown as 80.
    buttonList[6]->setEnabled(uiData::fishLineM > 5);
    buttonList[7]->setEnabled(uiData::fishLineM > 7);
}

void LayerFishing::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    int index = -1;
    for (size_t i = 0; i < buttonList.size(); ++i)
        if (buttonList[i].get() == sender) index = static_cast<int>(i);
    // A sender that is not in the list is ignored, and -1 never reaches the indexing below.
    if (index < 0) return;
    if (type == eng::Widget::TouchEventType::BEGAN) {
        uiTools::uiButtonPressedEffect(buttonList[index].get(), nullptr, 0.3f, 0.9f, 0.9f);
        MusicHelper::shared()->playEffect("soundfish/btbutton.mp3");
        return;
    }
    // The action waits for the release on the button; moves and cancelled touches do nothing.
    if (type != eng::Widget::TouchEventType::ENDED) return;
    switch (index) {
    case 0:
        FishingScreens::openSettings(this);
        break;
    case 1:
        ShowUpgradeLineM();
        break;
    case 2:
        ShowUpgradeHook();
        break;
    case 3:
        uiData::isHaveNewFish = false;
        if (newFish_) newFish_->setVisible(false);
        FishingScreens::openAquarium(this);
        break;
    case 4:
        startPlay();
        break;
    case 6:
        // The tutorial moves on only when its step and its overlay are both present, so an
        // ordinary press leaves the step alone. Step 4 becomes 5 here and button 7 turns 5 into 6.
        // An overlay found by tag also proves that fishHome() is not null.
        if (uiData::fishTeachIndex == 4 && FishingScreens::homeChildByTag(kTagTeach)) {
            FishingScreens::fishHome()->removeChildByTag(kTagTeach, false);
            uiData::fishTeachIndex = 5;
        }
        FishingScreens::openChoseRole();
        break;
    case 7:
        if (uiData::fishTeachIndex == 5 && FishingScreens::homeChildByTag(kTagTeach)) {
            FishingScreens::fishHome()->removeChildByTag(kTagTeach, false);
            uiData::fishTeachIndex = 6;
        }
        FishingScreens::openChoseShip();
        break;
    default:
        break; // button 5: press effect only
    }
}

bool LayerFishing::onTouchBegan(eng::Touch* touch, eng::Event* event)
{
    // Claims the touch whenever a round is running, though onTouchMoved acts only while the hook
    // rises. A finger put down in an earlier phase can therefore steer as soon as the rise begins.
    return roundState_ != kIdle;
}

void LayerFishing::onTouchMoved(eng::Touch* touch, eng::Event* event)
{
    if (roundState_ != kRising) return;
    // Only the sideways change of the finger counts, so it need not be on the hook. The result is
    // held between 20 and 700: from 690, a move of 25 gives 715 and ends at 700. The next move
    // starts from 700, so turning back takes effect at once.
    float x = hook_->getPositionX() + touch->getDelta().x;
    x = std::min(std::max(x, 20.0f), 700.0f);
    hook_->setPositionX(x);
}

void LayerFishing::update(float dt)
{
    // Comes before refreshLabels so that a life gained now is shown in the same frame.
    LifeRules::timedRefill();
    refreshLabels();
    if (roundState_ == kRising) {
        // The step is 10 units per call and ignores dt, so the speed of the rise follows the frame
        // rate. From a height of 3280 it takes 200 frames to reach 1280.
        container_->setPositionY(container_->getPositionY() - 10.0f);
        if (container_->getPositionY() <= 1280.0f) {
            // The state changes before MoveUpLogic is called, so this branch is not entered again
            // on the next frame.
            roundState_ = kReelingUp;
            MoveUpLogic(kReelUpAtSurface);
        }
    }
    // The hook and then the collisions come after the scroll, so the collision test sees this
    // frame's positions.
    hook_->DoLogic();
    collisionLogic();
}

// Registered separately in init by scheduleUpdateAfterActions; the depth display is refreshed here
// and not in update.
void LayerFishing::updateAfterActions(float)
{
    updateDepthDisplay();
}
