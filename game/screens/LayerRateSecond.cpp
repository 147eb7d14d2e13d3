/*
 * Shows the rating popup and reacts to its two buttons without keeping a record of the answer.
 * create returns the popup only when init has loaded and placed the layout and bound the buttons;
 * after that menuItemsCallback does the rest. No update is scheduled here.
 */
#include "game/screens/LayerRateSecond.h"

#include "engine/layout/LayoutLoader.h"
#include "game/platform/Host.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

#include <cstdio>

static constexpr const char* kRateLayout = "Scene_RateUs.csb";

eng::RefPtr<LayerRateSecond> LayerRateSecond::create()
{
    eng::RefPtr<LayerRateSecond> layer(new LayerRateSecond());
    if (!layer->init()) return nullptr;
    return layer;
}

LayerRateSecond::~LayerRateSecond() = default;

bool LayerRateSecond::init()
{
    if (!LayerBase::init()) return false;
    eng::RefPtr<eng::Node> root = loadRootLayout(kRateLayout, true, false);
    if (!root) return false;
    placePopupRoot();
    raiseRootOnTallScreen();
    bindButtons(kButtonCount, buttonList, &buttonPosList);
    playOpenEffect(false);
    return true;
}

void LayerRateSecond::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    const int id = releasedButton(buttonList, sender, type);
    if (id < 0) return;
    // Only 0 and 1 get here, so whatever passes this branch is the close button.
    if (id == 1) {
        HostBridge::rate();
        return;
    }
    // Removal happens while the button is still reporting.
    eng::RefPtr<LayerRateSecond> self(this);
    removeFromParentAndCleanup(true);
}
