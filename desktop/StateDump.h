#pragma once
// Writes the game's state as one JSON object for the automation driver's
// `dump` command: "uiData", "uiDataTime", "LayerFishHome", "round",
// "caughtFish" and "hostCalls". Members of screens not built yet are null.
#include <string>

namespace StateDump {
std::string toJson();
// False (one log line naming the file) when the file cannot be written.
bool write(const std::string& path);
} // namespace StateDump
