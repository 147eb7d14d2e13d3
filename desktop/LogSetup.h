#pragma once
// The program's log threshold and the back ends' own output: --log-level
// wins over $HOOKLY_LOG, both over the default (warn). SDL's log and the ALSA
// library's error printing go through our log at info and debug, so a player
// sees one line per real problem and a developer can ask for the rest.
#include <string>

// Sets the threshold from `flag` (may be empty) or $HOOKLY_LOG. False, with
// `error` set, when a level name is unknown.
bool applyLogLevel(const std::string& flag, std::string& error);
// Routes SDL's and ALSA's messages into our log; call before SDL_Init.
void routeBackendLogs();
