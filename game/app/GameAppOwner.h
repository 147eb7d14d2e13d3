#pragma once
// The process-wide owner of the application object, and the library
// initialisation hook that the Android start-up runs when the host loads
// the library: one debug log line, a new GameApp stored here, the previously
// stored one (if any) destroyed. The engine reaches the object through
// eng::Application::getInstance().
#include "game/app/GameApp.h"

namespace GameAppOwner {

// The initialisation hook; safe to run again (the old object goes).
void libraryInit();
// The stored application object, or null before the hook ran.
GameApp* get();
// Destroys the stored object (process exit, tests).
void release();

} // namespace GameAppOwner
