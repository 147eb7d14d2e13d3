#include "game/app/GameAppOwner.h"

#include "engine/base/Log.h"

#include <memory>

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
    eng::log("hookly: library initialisation, creating the application");
    // The new object registers itself with the engine before the old one
    // goes, so the engine never sees a moment without one.
    auto fresh = std::make_unique<GameApp>();
    owner() = std::move(fresh);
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
