#pragma once
// The fishing page's doors to the screens around it: the home pager and
// the popups it opens. Every popup that belongs to the home is added to
// LayerFishHome::fishHomeInstance; while no home exists (the page shown
// alone, as in its own tests) those calls do nothing, so a round stays fully
// playable on its own.
namespace eng {
class Node;
}

namespace FishingScreens {

// The home pager layer (LayerFishHome::fishHomeInstance), or null.
eng::Node* fishHome();
// A child of the home pager by tag (tutorial overlays use 1002), or null.
eng::Node* homeChildByTag(int tag);
// Shows or hides the home pager's bottom bar ("Node_UI").
void setHomeBottomBarVisible(bool visible);
// Number of fish in the collection shown on the aquarium button
// (LayerFishHome::fishOpenCount).
int& fishOpenCount();

// LayerSet on the page at z 9999.
void openSettings(eng::Node* page);
// LayerFishAquaria on the page at z 9999.
void openAquarium(eng::Node* page);
// LayerStorePower on the home at z 9999.
void openLifeStore();
// LayerChoseRole / LayerChoseShip on the home at z 9999.
void openChoseRole();
void openChoseShip();
// LayerFishWin with the round score on the home at z 999.
void openRoundResult(int score, int catches);
// LayerTeach::create(id) on the home at z 999, tag 1002. The line-upgrade
// overlay (2) waits until the coins pay for the line and then the hook.
void showTeach(int id);
// LayerFishHome::addTeachBtMap: the sea-map hint after a line upgrade.
void addTeachBtMap();

} // namespace FishingScreens
