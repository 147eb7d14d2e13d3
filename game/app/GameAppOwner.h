#pragma once
// The process-wide owner of the application object, and the library
// initialisation hook that the Android start-up runs when the host loads
// the library: one debug log line, a new GameApp stored here, the previously
// stored one (if any) destroyed. The engine reaches the object through
// eng::Application::getInstance().
#include "game/app/GameApp.h"

#include <memory>

namespace GameAppOwner {

// The initialisation hook; safe to run again (the old object goes).
void libraryInit();
// A new start in a process whose game already ran and was shut down (an
// Android app's process outlives its activity): the game's process-wide
// state goes back to its load values, so the save is read again, then the
// hook runs. Main thread, with no scene running.
void newStart();
// Stores `app`, destroying the object stored before (what the hook does
// with a new GameApp).
void install(std::unique_ptr<GameApp> app);
// The stored application object, or null before the hook ran.
GameApp* get();
// Destroys the stored object (process exit, tests).
void release();

} // namespace GameAppOwner
