/*
 * Shows the collected fish as a scrolling strip with a detail view of the selected one, and lets
 * the player claim and upgrade entries. The data lives in uiData::fishInfoBox; tiles, newMarkers
 * and selectIndex use the same index as that array, so their order must stay in step.
 * updateFishList adds tiles and picks a selection, LoadFishRes redraws the details from it, and
 * modifyAllListPos derives tile positions from scrollOffset. Arrows and taps change the selection,
 * drags change the offset. An upgrade is requested from the host here and applied later, when the
 * home's reward dispatcher calls btUpgradeLogic.
 */
#include "game/screens/LayerFishInfo.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/ActionTimeline.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/uiTools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

static constexpr const char* kInfoLayout = "Scene_FishInfo.csb";
static constexpr const char* kTileLayout = "Node_fish_info_item.csb";
static constexpr const char* kUpgradeSound = "soundfish/upgrade.mp3";
static constexpr const char* kButtonSound = "soundfish/btbutton.mp3";

// Fills the id into a path pattern: "res/fish_show/%d.png" with 7 gives "res/fish_show/7.png".
// Results over 63 characters would be cut.
static std::string fishFile(const char* pattern, int id)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, id);
    return buf;
}

// Returns null when init fails; the local reference then releases the half-built layer.
eng::RefPtr<LayerFishInfo> LayerFishInfo::create()
{
    eng::RefPtr<LayerFishInfo> layer(new LayerFishInfo());
    if (!layer->init()) return nullptr;
    return layer;
}

// The comparison with this leaves the home's pointer alone when it already refers to a different
// page.
LayerFishInfo::~LayerFishInfo()
{
    // Button_0 can remove the page while the home still runs; its rewards
    // and page switches must not reach a page that is gone.
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance)
        if (home->fishInfoPage == this) home->fishInfoPage = nullptr;
}

// Accepts null so that callers need not check each optional layout node.
void LayerFishInfo::setShown(eng::Node* n, bool visible)
{
    if (n) n->setVisible(visible);
}

bool LayerFishInfo::init()
{
    if (!LayerBase::init()) return false;
    eng::RefPtr<eng::Node> root = loadRootLayout(kInfoLayout, true, false);
    if (!root) return false;
    placePopupRoot();
    // The fixed indexes below rely on one slot per button id; a button the layout lacks is a null
    // slot, which setShown tolerates.
    bindButtons(kButtonCount, buttonList, &buttonPosList, {.reportMissingIn = kInfoLayout});
    btLeft = buttonList[1].get();
    btRight = buttonList[2].get();
    btGet = buttonList[3].get();
    btUpgrade = buttonList[4].get();
    // Both stay hidden until LoadFishRes chooses between them by the level of the selected entry.
    setShown(btGet, false);
    setShown(btUpgrade, false);

    char name[24];
    for (int k = 1; k <= kMaxLevel; ++k) {
        std::snprintf(name, sizeof name, "Sprite_star_%d", k);
        // A missing star still takes a slot, so that stars[k - 1] remains the star of level k.
        stars.emplace_back(uiTools::seekNodeByName(rootNode, name));
    }
    fishNameImage = dynamic_cast<eng::ImageView*>(uiTools::seekNodeByName(rootNode, "Image_fish_text"));
    fishImage = dynamic_cast<eng::ImageView*>(uiTools::seekNodeByName(rootNode, "Image_fish"));
    if (fishImage) fishImage->ignoreContentAdaptWithSize(true);
    lvNode = uiTools::seekNodeByName(rootNode, "Node_Lv");
    lvLabel = lvNode ? dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(lvNode, "AtlasLabel_lv")) : nullptr;
    listPanel = uiTools::seekNodeByName(rootNode, "Panel_fish_list");
    // The list code and the tap test use listPanel without a null check, so its absence fails
    // init, while the picture, name and level nodes are optional.
    if (!listPanel) {
        eng::log("%s: no Panel_fish_list", kInfoLayout);
        return false;
    }
    selectFrame = uiTools::seekNodeByName(listPanel, "Sprite_select");
    // Measured once and compared with touch locations in onTouchBegan, so moving or resizing the
    // panel later would need a new rectangle.
    listRect = eng::Rect(listPanel->getPositionX(), listPanel->getPositionY(), listPanel->getContentSize().width,
                         listPanel->getContentSize().height);

    if (selectIndex < 0) showDetails(false);
    updateFishList();
    scrollOffset = 0;
    // On a first fill the selection is entry 0, matching offset 0. With an empty collection the id
    // is -1, which LoadFishRes ignores.
    LoadFishRes(uiData::fishInfoBox[0].fishID);

    scheduleUpdate();
    playOpenEffect(true);
    return true;
}

void LayerFishInfo::showDetails(bool visible)
{
    setShown(fishNameImage, visible);
    setShown(fishImage, visible);
    setShown(listPanel, visible);
    setShown(lvNode, visible);
}

// Can be called again after each catch: it resumes at listedEntries and stops at the first fishID
// of -1 or at 100 tiles. With 3 tiles listed and 2 new entries, before is 3 and tileCount becomes
// 5, so selectIndex becomes 3, the first of the new ones.
void LayerFishInfo::updateFishList()
{
    int before = tileCount;
    if (listedEntries <= kMaxTiles - 1) {
        for (int i = listedEntries; i < kMaxTiles && uiData::fishInfoBox[i].fishID != -1; ++i) {
            const FishInfoSlot& entry = uiData::fishInfoBox[i];
            eng::RefPtr<eng::Node> tile = eng::LayoutLoader::createNode(kTileLayout);
            // Stopping rather than skipping keeps tile and entry indexes equal; since
            // listedEntries is set from tileCount, the next call retries this entry.
            if (!tile) break;
            if (auto* pic = dynamic_cast<eng::Sprite*>(uiTools::seekNodeByName(tile.get(), "Sprite_fish")))
                pic->setTexture(fishFile("res/fish_show/%d.png", entry.fishID));
            eng::Node* marker = uiTools::seekNodeByName(tile.get(), "Sprite_point");
            if (entry.level > 0) {
                setShown(marker, false);
                setShown(btGet, false);
            }
            // Unscrolled position, for example 108 + 193 * 2 = 494 for tile 2; modifyAllListPos
            // adds the scroll offset below.
            tile->setPosition(static_cast<float>(kTileX0 + kTilePitch * i), static_cast<float>(kTileY));
            listPanel->addChild(tile.get(), 1);
            tiles.push_back(tile);
            newMarkers.emplace_back(marker);
            ++tileCount;
        }
        // New kinds are shown first.
        if (tileCount != before) selectIndex = std::min(before, tileCount - 1);
    }
    listedEntries = tileCount;
    // An empty collection leaves selectIndex at -1 and the details hidden, and the button handlers
    // test for that.
    if (tileCount < 1) return;
    showDetails(true);
    if (selectIndex < 0) selectIndex = 0;
    LoadFishRes(uiData::fishInfoBox[selectIndex].fishID);
    // Must run before bringIntoView, which reads the position of the selection frame that this
    // call sets.
    modifyAllListPos();
    bringIntoView();
}

// fishId picks the images, but the level comes from selectIndex, so callers set the selection
// first and pass the id of that same entry.
void LayerFishInfo::LoadFishRes(int fishId)
{
    if (fishId < 1 || selectIndex < 0) return;
    if (fishNameImage) fishNameImage->loadTexture(fishFile("res/fish_name/in%d.png", fishId));
    if (fishImage) fishImage->loadTexture(fishFile("res/fish_items/%d.png", fishId));
    int level = uiData::fishInfoBox[selectIndex].level;
    for (int k = 1; k <= kMaxLevel; ++k)
        setShown(stars[static_cast<size_t>(k - 1)].get(), k <= level);
    eng::Node* marker = static_cast<size_t>(selectIndex) < newMarkers.size()
                            ? newMarkers[static_cast<size_t>(selectIndex)].get()
                            : nullptr;
    // Level 0 is a landed but unclaimed kind: the label reads 1, no star is lit, and the claim
    // button takes the place of the upgrade button.
    if (level <= 0) {
        if (lvLabel) lvLabel->setString("1");
        setShown(marker, true);
        setShown(btGet, true);
        setShown(btUpgrade, false);
        return;
    }
    setShown(marker, false);
    setShown(btGet, false);
    // At level 5 neither button is shown, which ends the upgrades for this entry.
    setShown(btUpgrade, level < kMaxLevel);
    if (lvLabel) lvLabel->setString(std::to_string(level));
}

// Positions are recomputed from index and offset instead of being shifted, so repeated scrolling
// cannot make the tiles drift apart.
void LayerFishInfo::modifyAllListPos()
{
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->setPosition(static_cast<float>(kTileX0 + kTilePitch * static_cast<int>(i) + scrollOffset),
                              static_cast<float>(kTileY));
    frameToSelection();
}

void LayerFishInfo::frameToSelection()
{
    if (!selectFrame || selectIndex < 0 || static_cast<size_t>(selectIndex) >= tiles.size()) return;
    selectFrame->setPosition(tiles[static_cast<size_t>(selectIndex)]->getPosition());
}

// Scrolls when the frame's centre is left of 0 or beyond the panel width, leaving it 90 inside
// that edge. At x = -85 the offset grows by 175 and the frame lands at 90. With a width of 600 and
// x = 687 it shrinks by 177 and the frame lands at 510.
void LayerFishInfo::bringIntoView()
{
    if (!selectFrame) return;
    int sx = static_cast<int>(selectFrame->getPositionX());
    float width = listRect.size.width;
    if (sx < 0)
        scrollOffset += kViewMargin - sx;
    else if (static_cast<float>(sx) > width)
        scrollOffset -= static_cast<int>(static_cast<float>(sx) - width + kViewMargin);
    modifyAllListPos();
}

// The index is not checked, so callers must pass one that has a tile. The strip is not scrolled;
// the arrow handlers call bringIntoView afterwards.
void LayerFishInfo::select(int index)
{
    selectIndex = index;
    LoadFishRes(uiData::fishInfoBox[index].fishID);
    frameToSelection();
}

void LayerFishInfo::ShowBtLeft()
{
    if (selectIndex < 0) return;
    select(std::max(selectIndex - 1, 0));
    bringIntoView();
}

// Clamped to the last tile, so a press at the end reselects the same entry.
void LayerFishInfo::ShowBtRight()
{
    if (selectIndex < 0) return;
    select(std::min(selectIndex + 1, tileCount - 1));
    bringIntoView();
}

void LayerFishInfo::ShowAddLife()
{
    if (selectIndex < 0) return;
    MusicHelper::shared()->playEffect(kUpgradeSound);
    FishInfoSlot& entry = uiData::fishInfoBox[selectIndex];
    if (entry.level != 0) return;
    // Raised at once, not when the fly-in ends, so a second press during the animation fails the
    // level test and grants no more lives. The new level is written by the save that follows the
    // lives.
    entry.level = 1;
    setShown(newMarkers[static_cast<size_t>(selectIndex)].get(), false);
    setShown(btGet, false);
    setShown(btUpgrade, true);
    addFlyLife(kClaimLives, eng::Vec2(360, 640));
}

void LayerFishInfo::addFlyLife(int amount, eng::Vec2 at)
{
    MusicHelper::shared()->playEffect(kUpgradeSound);
    eng::RefPtr<eng::Node> node = uiTools::createAddScoreNode(2, amount);
    if (!node) {
        // Without the counter the lives are still granted.
        uiData::addLives(amount);
        uiRms::writeRMS();
        return;
    }
    node->setPosition(at);
    addChild(node.get(), 999);
    eng::Node* raw = node.get();
    uiTools::playTimeLineAniThen(raw, uiTools::addScoreLayout(2),
                                 [this, raw, amount] { funcAddLifeDelay(raw, amount); });
}

// Unlike the home's function of this name, this one needs a non-null node; addFlyLife grants the
// lives itself when it has none.
void LayerFishInfo::funcAddLifeDelay(eng::Node* node, int amount)
{
    node->removeFromParentAndCleanup(true);
    uiData::addLives(amount);
    uiRms::writeRMS();
}

// Changes nothing by itself; the level rises once the home receives a watched result for this id.
void LayerFishInfo::ShowVideoUpgrade()
{
    HostBridge::requestRewardVideo(RewardId::InfoUpgrade);
}

void LayerFishInfo::btUpgradeLogic()
{
    MusicHelper::shared()->playEffect(kUpgradeSound);
    uiTools::playPaticeChildTo(fishImage, "res/lizi/shengji3.plist", eng::Vec2(0, 0));
    if (selectIndex < 0) return;
    FishInfoSlot& entry = uiData::fishInfoBox[selectIndex];
    entry.level = uiData::saturatingAdd(entry.level, 1);
    // Going from level 4 to 5 hides the button and lights all five stars, so no further video can
    // be requested for this entry.
    setShown(btUpgrade, entry.level < kMaxLevel);
    for (int k = 1; k <= kMaxLevel; ++k)
        setShown(stars[static_cast<size_t>(k - 1)].get(), k <= entry.level);
    if (lvLabel) lvLabel->setString(std::to_string(entry.level));
    uiRms::writeRMS();
}

// Arrow visibility is derived every frame, so code that changes the selection need not update it.
// With a single tile both arrows are hidden.
void LayerFishInfo::update(float)
{
    setShown(btLeft, selectIndex != 0);
    setShown(btRight, selectIndex != tileCount - 1);
}

bool LayerFishInfo::onTouchBegan(eng::Touch* touch, eng::Event*)
{
    // The page lives on while another pager page is in front, so without the index test it would
    // claim touches meant for that page.
    if (LayerFishHome::curPageIndex != 1 || !listRect.containsPoint(touch->getLocation())) return false;
    touchActive = true;
    moved = false;
    return true;
}

void LayerFishInfo::onTouchMoved(eng::Touch* touch, eng::Event*)
{
    // With fewer than four tiles the strip stays put and moved stays false, so the touch still
    // counts as a tap on release.
    if (!touchActive || tileCount < kMinScrollTiles) return;
    float dx = touch->getDelta().x;
    // Small deltas are dropped, not accumulated.
    if (std::abs(dx) <= static_cast<float>(kScrollThreshold)) return;
    moved = true;
    // Not limited during the drag; onTouchEnded pulls the strip back into range.
    scrollOffset = static_cast<int>(static_cast<float>(scrollOffset) + dx);
    modifyAllListPos();
}

void LayerFishInfo::onTouchEnded(eng::Touch* touch, eng::Event*)
{
    if (!touchActive) return;
    touchActive = false;
    if (moved) {
        if (scrollOffset >= 1) {
            scrollOffset = 0;
            modifyAllListPos();
        } else if (scrollOffset < minScrollOffset()) {
            scrollOffset = minScrollOffset();
            modifyAllListPos();
        }
        // A drag ends here, so letting go over a tile does not select it.
        return;
    }
    eng::Vec2 at = touch->getLocation();
    eng::Vec2 panel = listPanel->getPosition();
    for (int i = 0; i < tileCount; ++i) {
        // Tiles are hit within 90 of their centre. At offset 0, tile 1 spans 211 to 391 from the
        // panel's left edge and tile 2 starts at 404, so a tap in the gap of 13 selects nothing.
        eng::Rect box(panel.x + static_cast<float>(kTileX0 + kTilePitch * i + scrollOffset - kTapHalf),
                      panel.y + static_cast<float>(kTileY - kTapHalf), 2.0f * kTapHalf, 2.0f * kTapHalf);
        if (!box.containsPoint(at)) continue;
        MusicHelper::shared()->playEffect(kButtonSound);
        select(i);
        return;
    }
}

void LayerFishInfo::onTouchCancelled(eng::Touch*, eng::Event*)
{
    touchActive = false;
}

void LayerFishInfo::menuCloseCallback(eng::Ref*, eng::Widget::TouchEventType)
{
    playExitEffect();
}

void LayerFishInfo::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    const int id = releasedButton(buttonList, sender, type);
    if (id < 0) return;
    using Action = void (LayerFishInfo::*)();
    // Indexed by button id. The null entries 0 and 4 are handled by the branches below and must
    // not reach the member call.
    static constexpr Action kActions[kButtonCount] = {nullptr, &LayerFishInfo::ShowBtLeft, &LayerFishInfo::ShowBtRight,
                                                      &LayerFishInfo::ShowAddLife, nullptr};
    if (id == 0) {
        // Removal happens while the button is still reporting.
        eng::RefPtr<LayerFishInfo> self(this);
        removeFromParentAndCleanup(true);
    } else if (id == 4) {
        if (HostBridge::hasRewardAd())
            ShowVideoUpgrade();
        else
            showNoVideoNotice(this);
    } else {
        (this->*kActions[id])();
    }
}
