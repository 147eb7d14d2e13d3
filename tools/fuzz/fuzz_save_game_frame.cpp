// Any bytes as the save file of a starting game: read, brought into range,
// then one frame each of the home pager (with its fishing page, aquarium
// and collection) and of a round in progress on the fishing page. Nothing
// may crash, and the values the screens use must be in range.
#include "FuzzSupport.h"
#include "engine/file/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/fishing/LayerFishing.h"
#include "game/screens/LayerFishHome.h"
#include "game/state/SavedValueRanges.h"
#include "game/state/uiData.h"

namespace {

void oneFrame(eng::RefPtr<eng::Scene> scene)
{
    auto* director = eng::Director::getInstance();
    director->reset();
    if (!scene) __builtin_trap(); // every save must give a playable screen
    director->runWithScene(scene.get());
    director->mainLoopStep();
    director->reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = [] {
        fuzz::quietLog();
        auto* fu = eng::FileUtils::getInstance();
        fu->setSearchPaths({fuzz::resourceRoot()});
        fu->setWritablePath(fuzz::scratchDir().string() + "/");
        return true;
    }();
    (void)once;
    fuzz::writeFile(fuzz::scratchDir() / "hookly_rms_db", data, size);
    uiData::resetToLoadValues();
    uiData* state = uiData::getInstance();

    using R = SavedValueRanges;
    using D = uiData;
    if (D::curCoin < 0 || D::curZuan < 0 || D::fishLifeNum < 0 || D::curAquariaCoin < 0 || D::ThemeID < 0 ||
        D::ThemeID >= R::kThemeCount || D::fishRoleID < 0 || D::fishRoleID >= R::kRoleCount || D::fishShipID < 0 ||
        D::fishShipID >= R::kShipCount || D::fishLineM < 0 ||
        D::fishLineM > static_cast<int>(state->lineUpgradeCost.size()) || D::fishHookNum < 0 ||
        D::fishHookNum > static_cast<int>(state->hookUpgradeCost.size()))
        __builtin_trap();

    oneFrame(LayerFishHome::createScene());
    oneFrame(LayerFishing::createStandaloneScene());
    return 0;
}
