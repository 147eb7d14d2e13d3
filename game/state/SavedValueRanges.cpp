#include "game/state/SavedValueRanges.h"

#include "engine/base/Log.h"
#include "game/state/uiData.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

struct Checker {
    int changed = 0;

    void set(const char* field, int& value, int fixed)
    {
        if (value == fixed) return;
        eng::log("save: %s %d out of range, now %d", field, value, fixed);
        value = fixed;
        ++changed;
    }
    void clamp(const char* field, int& value, int lo, int hi) { set(field, value, std::clamp(value, lo, hi)); }
    // A selected role or ship must be on sale and owned (entry 0 always is).
    void owned(const char* field, int& id, const int* owner, int count)
    {
        bool ok = id >= 0 && id < count && (id == 0 || owner[id] >= 1);
        set(field, id, ok ? id : 0);
    }
};

} // namespace

int SavedValueRanges::bringIntoRange(size_t lineLevels, size_t hookCounts)
{
    using D = uiData;
    Checker c;
    c.set("curCoin", D::curCoin, std::max(D::curCoin, 0));
    c.set("curZuan", D::curZuan, std::max(D::curZuan, 0));
    c.set("fishLifeNum", D::fishLifeNum, std::max(D::fishLifeNum, 0));
    c.set("curAquariaCoin", D::curAquariaCoin, std::max(D::curAquariaCoin, 0));
    c.owned("fishRoleID", D::fishRoleID, D::fishInfoRoles, kRoleCount);
    c.owned("fishShipID", D::fishShipID, D::fishInfoShips, kShipCount);
    c.clamp("ThemeID", D::ThemeID, 0, kThemeCount - 1);
    // Never below a new player's: a shorter save reads 0 there, and a line
    // or hook of 0 catches nothing. Level n buys from entry n, so the top
    // level equals the table's size; without a price table (a broken install,
    // logged by its loader) there is no top to check against.
    auto top = [](size_t n, int floor) {
        return n == 0 ? INT_MAX : std::max(static_cast<int>(std::min<size_t>(n, INT_MAX)), floor);
    };
    c.clamp("fishLineM", D::fishLineM, D::kNewPlayerLine, top(lineLevels, D::kNewPlayerLine));
    c.clamp("fishHookNum", D::fishHookNum, D::kNewPlayerHooks, top(hookCounts, D::kNewPlayerHooks));

    char field[40];
    for (int i = 0; i < D::kFishBoxSlots; ++i) {
        FishInfoSlot& slot = D::fishInfoBox[i];
        if (slot.fishID == -1) break;
        if (slot.fishID < kFishKindFirst || slot.fishID > kFishKindLast) {
            // An unknown kind ends the list: what follows cannot be trusted either.
            std::snprintf(field, sizeof field, "fishInfoBox[%d].fishID", i);
            c.set(field, slot.fishID, -1);
            break;
        }
        std::snprintf(field, sizeof field, "fishInfoBox[%d].level", i);
        c.clamp(field, slot.level, 0, kMaxFishLevel);
    }
    return c.changed;
}
