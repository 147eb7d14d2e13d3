#include "game/fishing/FishingScreens.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/fishing/LayerTeach.h"
#include "game/screens/LayerChoseRole.h"
#include "game/screens/LayerChoseShip.h"
#include "game/screens/LayerFishAquaria.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerFishWin.h"
#include "game/screens/LayerSet.h"
#include "game/screens/LayerStorePower.h"
#include "game/state/uiData.h"

namespace FishingScreens {

static constexpr int kTopZOrder = 9999;
static constexpr int kPopupZOrder = 999;

// Adds a screen created by make() to parent; without a parent (the page
// shown alone) nothing is created and one line says what was skipped.
template <class Make> static void addTo(eng::Node* parent, const char* what, Make make, int z)
{
    if (!parent) {
        eng::log("%s: no home pager to open on", what);
        return;
    }
    if (auto layer = make()) parent->addChild(layer.get(), z);
}

eng::Node* fishHome()
{
    return LayerFishHome::fishHomeInstance;
}

eng::Node* homeChildByTag(int tag)
{
    eng::Node* home = fishHome();
    return home ? home->getChildByTag(tag) : nullptr;
}

void setHomeBottomBarVisible(bool visible)
{
    LayerFishHome* home = LayerFishHome::fishHomeInstance;
    if (home && home->bottomBar) home->bottomBar->setVisible(visible);
}

int& fishOpenCount()
{
    return LayerFishHome::fishOpenCount;
}

void openSettings(eng::Node* page)
{
    addTo(
        page, "LayerSet",
        [] {
            auto settings = LayerSet::create();
            if (settings) settings->showAsPopup();
            return settings;
        },
        kTopZOrder);
}

void openAquarium(eng::Node* page)
{
    addTo(
        page, "LayerFishAquaria",
        [] {
            auto aquaria = LayerFishAquaria::create();
            if (aquaria) aquaria->showAsPopup();
            return aquaria;
        },
        kTopZOrder);
}

void openLifeStore()
{
    addTo(
        fishHome(), "LayerStorePower", [] { return LayerStorePower::create(); }, kTopZOrder);
}

void openChoseRole()
{
    addTo(
        fishHome(), "LayerChoseRole", [] { return LayerChoseRole::create(); }, kTopZOrder);
}

void openChoseShip()
{
    addTo(
        fishHome(), "LayerChoseShip", [] { return LayerChoseShip::create(); }, kTopZOrder);
}

void openRoundResult(int score, int catches)
{
    eng::logAt(eng::LogLevel::Info, "round end: score %d, catches %d", score, catches);
    addTo(
        fishHome(), "LayerFishWin", [score] { return LayerFishWin::create(score); }, kPopupZOrder);
}

// The line-upgrade overlay masks everything but the line button, and buying
// the line puts up the hook-upgrade overlay at once, which masks everything
// but the hook button. Shown to a player who cannot pay for both, they would
// leave no way back to the play button; the step then waits for a later
// round's end, when the coins suffice.
static bool canBuyLineThenHook()
{
    const uiData* data = uiData::getInstance();
    int line = 0;
    int hook = 0;
    if (!data->getLineUpgradeCost(uiData::fishLineM, line) || !data->getHookUpgradeCost(uiData::fishHookNum, hook))
        return false;
    return static_cast<long long>(uiData::getCoins()) >= static_cast<long long>(line) + hook;
}

void showTeach(int id)
{
    LayerFishHome* home = LayerFishHome::fishHomeInstance;
    if (!home) return;
    if (id == 2 && !canBuyLineThenHook()) return;
    home->addTeach(id);
}

void addTeachBtMap()
{
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance) home->addTeachBtMap();
}

} // namespace FishingScreens
