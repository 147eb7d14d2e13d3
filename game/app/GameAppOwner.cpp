#include "game/app/GameAppOwner.h"

#include "engine/base/Log.h"
#include "game/fishing/LayerTeach.h"
#include "game/fishing/ObjHookFish.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerFishMap.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"

namespace {
std::unique_ptr<GameApp>& owner()
{
    static std::unique_ptr<GameApp> app;
    return app;
}
} // namespace

namespace GameAppOwner {

void libraryInit()
{
    eng::logAt(eng::LogLevel::Info, "hookly: library initialisation, creating the application");
    install(std::make_unique<GameApp>());
}

void newStart()
{
    uiData::resetToLoadValues();
    MusicHelper::purgeShared();
    LayerFishHome::fishHomeInstance = nullptr;
    LayerFishHome::curPageIndex = 2;
    LayerFishHome::prePageIndex = -1;
    LayerFishHome::RewardVideID.store(-1);
    LayerFishHome::RewardResult.store(false);
    LayerFishHome::RewardVideIDCoin = 0;
    LayerFishHome::fishOpenCount = 0;
    LayerFishMap::curPageIndex = 0;
    LayerFishMap::prePageIndex = -1;
    LayerFishMap::TeachPageIndex = -1;
    ObjHookFish::pannelIndex = 0;
    LayerTeach::vecTouchRects.clear();
    // The reward slot keeps its callable: the host may call it from any
    // thread, and the new home installs the same one.
    libraryInit();
}

void install(std::unique_ptr<GameApp> app)
{
    // The new object registered itself with the engine when it was made,
    // before the old one goes: the engine never sees a moment without one.
    owner() = std::move(app);
}

GameApp* get()
{
    return owner().get();
}

void release()
{
    owner().reset();
}

} // namespace GameAppOwner
