#include "game/app/GameAppOwner.h"

#include "engine/base/Log.h"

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
