#include "game/fishing/FishingScreens.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace FishingScreens {

eng::Node* fishHome() { return nullptr; }

eng::Node* homeChildByTag(int tag)
{
    eng::Node* home = fishHome();
    return home ? home->getChildByTag(tag) : nullptr;
}

void setHomeBottomBarVisible(bool visible) {}

int& fishOpenCount()
{
    static int count = 0;
    return count;
}

void openSettings(eng::Node* page) { eng::log("LayerSet is not available yet"); }

void openAquarium(eng::Node* page) { eng::log("LayerFishAquaria is not available yet"); }

void openLifeStore() { eng::log("LayerStorePower is not available yet"); }

void openChoseRole() { eng::log("LayerChoseRole is not available yet"); }

void openChoseShip() { eng::log("LayerChoseShip is not available yet"); }

void openRoundResult(int score, int catches)
{
    eng::log("round end: score %d, catches %d", score, catches);
}

void showTeach(int id) { eng::log("LayerTeach %d is not available yet", id); }

void addTeachBtMap() {}

} // namespace FishingScreens
