// Any bytes as "data/fish_data.json": the loader must log and keep the
// tables empty or short, never crash, and the guarded lookups must stay in
// range.
#include "engine/base/Log.h"
#include "game/state/uiData.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uiData* state = [] {
        eng::setLogSink([](const std::string&) {});
        return uiData::getInstance();
    }();
    state->parseFishData(reinterpret_cast<const char*>(data), size);
    size_t n = state->lineUpgradeCost.size();
    if (state->hookUpgradeCost.size() != n || state->newFishCoin.size() != n || state->fishValue4.size() != n ||
        state->fishValue5.size() != n)
        __builtin_trap();
    int out = 0;
    for (int i = -1; i <= static_cast<int>(n) + 1; ++i) {
        bool inside = i >= 0 && i < static_cast<int>(n);
        if (state->getLineUpgradeCost(i, out) != inside || state->getNewFishCoin(i, out) != inside) __builtin_trap();
    }
    return 0;
}
