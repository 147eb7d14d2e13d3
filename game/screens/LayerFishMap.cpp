/*
 * Lets the player page through the fishing maps and choose one as the current theme. init prepares
 * the pages, locks those whose line requirement is not met and opens on the tutorial's page or the
 * current theme. Each frame update copies the pager's position into curPageIndex, and when it
 * differs from prePageIndex the buttons are refreshed and the page's name grows in. Choosing a map
 * stores it in uiData::ThemeID, reloads the fishing page through the home, saves and closes the
 * popup. The page indexes are static, so they outlive any one popup.
 */
#include "game/screens/LayerFishMap.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "game/fishing/LayerFishing.h"
#include "game/screens/LayerFishHome.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

#include <cstdio>

static constexpr const char* kMapLayout = "Scene_Fish_Map.csb";
static constexpr int kButtonCount = 4;
static constexpr float kNameScaleTime = 0.3f;

// Line length needed for each map, by map index. With uiData::fishLineM at 17, maps 0 to 2 are
// open and map 3, at 20, is locked.
const int LayerFishMap::fishMapUnlockLine[6] = {0, 10, 15, 20, 25, 30};
int LayerFishMap::curPageIndex = 0;
int LayerFishMap::prePageIndex = -1;
// A page to open on once; init resets it to -1, after which the popup opens on the current theme
// again.
int LayerFishMap::TeachPageIndex = -1;

eng::RefPtr<LayerFishMap> LayerFishMap::create()
{
    eng::RefPtr<LayerFishMap> layer(new LayerFishMap());
    if (!layer->init()) return nullptr;
    return layer;
}

// The range test comes first so that a bad index never reads the table. Reaching the value exactly
// opens the map: 10 opens map 1.
bool LayerFishMap::isMapOpen(int index)
{
    return index >= 0 && index < kMapCount && fishMapUnlockLine[index] <= uiData::fishLineM;
}

bool LayerFishMap::init()
{
    // Being static, it still holds the last popup's page; without the reset, reopening on that
    // page would skip the first button refresh.
    prePageIndex = -1;
    if (!LayerBase::init()) return false;
    eng::RefPtr<eng::Node> root = loadRootLayout(kMapLayout);
    if (!root) return false;
    addChild(rootNode);
    if (eng::Node* water = uiTools::seekNodeByName(rootNode, "ProjectNode_water"))
        uiTools::playTimeLineAni(water, "Node_Act_Water.csb", true);

    pageView = dynamic_cast<eng::PageView*>(uiTools::seekNodeByName(rootNode, "PageView_map"));
    if (!pageView) {
        eng::log("LayerFishMap: PageView_map not found in %s", kMapLayout);
        return false;
    }
    char name[64];
    for (int i = 0; i < kMapCount; ++i) {
        // Panels count from 1 but the animation folders from 0: page 0 is Panel_1 and uses
        // builds_map_0.
        std::snprintf(name, sizeof name, "Panel_%d", i + 1);
        eng::Node* page = uiTools::seekNodeByName(pageView, name);
        if (!page) {
            // The null entry keeps mapNameImages[i] matched to page i.
            mapNameImages.emplace_back(nullptr);
            continue;
        }
        eng::Node* builds = uiTools::seekNodeByName(page, "Node_Builds");
        if (builds) {
            int j = 0;
            for (const eng::RefPtr<eng::Node>& build : builds->getChildren()) {
                // The building number comes from the child's position under Node_Builds, so
                // reordering those children in the layout would pair them with the wrong
                // timelines.
                std::snprintf(name, sizeof name, "res/fish_map/builds_map_%d/Node_build_%d.csb", i, j++);
                uiTools::playTimeLineAni(build.get(), name, true);
            }
        }
        // Map 0 needs a line of 0 and has no locked state to set up.
        if (i > 0) {
            const bool locked = !isMapOpen(i);
            if (eng::Node* cover = uiTools::seekNodeByName(page, "Image_unlock")) cover->setVisible(locked);
            if (builds) builds->setVisible(!locked);
        }
        mapNameImages.emplace_back(uiTools::seekNodeByName(page, "Image_name"));
    }
    pageView->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { pageTouchEnd(sender, type); });

    if (TeachPageIndex != -1) {
        pageView->setCurrentPageIndex(TeachPageIndex);
        TeachPageIndex = -1;
    } else {
        pageView->setCurrentPageIndex(uiData::ThemeID);
    }
    curPageIndex = pageView->getCurrentPageIndex();

    bindButtons(kButtonCount, buttonList, nullptr, {.search = ButtonSearch::Deep, .scaleOnPress = false});
    scheduleUpdate();
    return true;
}

void LayerFishMap::update(float)
{
    updateShowBtItem();
}

void LayerFishMap::updateShowBtItem()
{
    const int cur = pageView->getCurrentPageIndex();
    curPageIndex = cur;
    // The work below runs once per page change; without this test the name's scale action would be
    // started again every frame.
    if (cur == prePageIndex) return;
    auto show = [this](int i, bool visible) {
        if (buttonList[static_cast<size_t>(i)]) buttonList[static_cast<size_t>(i)]->setVisible(visible);
    };
    show(2, cur != 0);
    show(3, cur != kMapCount - 1);
    // The choose button is hidden on a locked map, which is what prevents such a map from becoming
    // the theme.
    show(1, isMapOpen(cur));
    prePageIndex = cur;
    popName(cur);
}

// Grows the name to full size from whatever scale it has; a page without a name image is ignored.
void LayerFishMap::popName(int page)
{
    if (page < 0 || page >= static_cast<int>(mapNameImages.size()) || !mapNameImages[static_cast<size_t>(page)]) return;
    mapNameImages[static_cast<size_t>(page)]->runAction(eng::ScaleTo::create(kNameScaleTime, 1.0f).get());
}

void LayerFishMap::onTouchEnded(eng::Touch*, eng::Event*)
{
    popName(pageView->getCurrentPageIndex());
}

void LayerFishMap::menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    closeOnRelease(sender, type);
}

void LayerFishMap::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    const int index = releasedButton(buttonList, sender, type);
    if (index < 0) return;
    // Keep the popup alive until this callback returns.
    eng::RefPtr<LayerFishMap> self(this);
    switch (index) {
    case 0:
        removeFromParentAndCleanup(true);
        break;
    case 1:
        // Choosing the theme already in use skips the reload and the save, and just closes the
        // popup.
        if (uiData::ThemeID != curPageIndex) {
            uiData::ThemeID = curPageIndex;
            LayerFishHome* home = LayerFishHome::fishHomeInstance;
            // ThemeID is set before this call and the save, so the fishing page and the stored
            // state get the same map.
            if (home && home->fishingPage) home->fishingPage->loadThemeRes(uiData::ThemeID);
            uiRms::writeRMS();
        }
        MusicHelper::shared()->playEffect("soundfish/upgrade.mp3");
        removeFromParentAndCleanup(true);
        break;
    case 2:
    case 3:
        // The bounds are tested again because curPageIndex goes on to index mapNameImages.
        if (index == 2 && curPageIndex > 0) --curPageIndex;
        if (index == 3 && curPageIndex < kMapCount - 1) ++curPageIndex;
        // The target's name starts at zero size so that popName can grow it when updateShowBtItem
        // notices the new page.
        if (eng::Node* nameImage = mapNameImages[static_cast<size_t>(curPageIndex)].get()) nameImage->setScale(0);
        pageView->scrollToPage(curPageIndex);
        break;
    default:
        break;
    }
}

// A press on the pager shrinks all names, and its end or cancellation regrows the one on the
// current page. If the pager settles on another page later, updateShowBtItem grows that page's
// name.
void LayerFishMap::pageTouchEnd(eng::Ref*, eng::Widget::TouchEventType type)
{
    switch (type) {
    case eng::Widget::TouchEventType::BEGAN:
        for (const eng::RefPtr<eng::Node>& nameImage : mapNameImages)
            if (nameImage) nameImage->runAction(eng::ScaleTo::create(kNameScaleTime, 0.0f).get());
        break;
    case eng::Widget::TouchEventType::ENDED:
    case eng::Widget::TouchEventType::CANCELED:
        popName(pageView->getCurrentPageIndex());
        break;
    default:
        break;
    }
}
