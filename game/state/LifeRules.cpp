/*
 * Applies the refills and display rules directly to the lives and timer in uiData. The startup
 * refill works from the saved day and second stamps, the timed one from the countdown alone.
 */
#include "game/state/LifeRules.h"

#include "game/state/uiData.h"
#include "game/state/uiRms.h"
#include "game/ui/uiTools.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

bool LifeRules::startupRefill()
{
    if (uiData::lastAllDays == 0) return false;
    MyDate now = uiTools::getcurrTime();
    int today = uiTools::GetAbsDays(now);
    int secs = uiTools::GetAbsSecs(now);
    const int cap = uiData::kLifeCap;
    const int period = uiData::kLifeTimerPeriod;

    if (today > uiData::lastAllDays) {
        if (uiData::fishLifeNum < cap) uiData::fishLifeNum = cap;
        uiData::lastAllDays = today;
        uiData::lastSecs = secs;
    } else {
        // A day stamp later than today also lands here, and a clock set back makes diff negative.
        int64_t diff = int64_t(secs) - uiData::lastSecs;
        int64_t gain = 0;
        if (diff >= kOfflineStepSecs) {
            uiData::lastSecs = secs;
            uiData::fishLifeTime.store(period, std::memory_order_relaxed);
            // Only whole steps count: 95 s away gives 3 steps and a gain of 1800, which the cap
            // below cuts to 30 lives.
            gain = diff / kOfflineStepSecs * kOfflineGainPerStep;
        } else {
            // A short absence is taken off the timer: 1800 after 20 s becomes 1780. The clamp
            // stops a negative diff from raising it above a full period.
            int64_t t = int64_t(uiData::fishLifeTime.load(std::memory_order_relaxed)) - diff;
            uiData::fishLifeTime.store(static_cast<int>(std::clamp<int64_t>(t, 0, period)), std::memory_order_relaxed);
        }
        // A stock already above the cap is kept, not cut down.
        if (uiData::fishLifeNum < cap)
            uiData::fishLifeNum = static_cast<int>(std::min<int64_t>(int64_t(uiData::fishLifeNum) + gain, cap));
    }
    uiRms::writeRMS();
    return true;
}

bool LifeRules::timedRefill()
{
    if (uiData::fishLifeTime.load(std::memory_order_relaxed) != 0) return false;
    // Restarting the timer first makes each expiry pay once, although this is called every frame.
    uiData::fishLifeTime.store(uiData::kLifeTimerPeriod, std::memory_order_relaxed);
    uiData::addLives(kTimedRefill);
    return true;
}

void LifeRules::livesDisplay(LivesView& view)
{
    std::snprintf(view.lives, sizeof view.lives, "%d/%d", uiData::fishLifeNum, uiData::kLifeCap);
    view.timerVisible = uiData::fishLifeNum < uiData::kLifeCap;
    int t = timerShown();
    std::snprintf(view.timer, sizeof view.timer, "%02d/%02d", t / 60, t % 60);
}

int LifeRules::timerShown()
{
    if (uiData::fishLifeNum >= uiData::kLifeCap)
        uiData::fishLifeTime.store(uiData::kLifeTimerPeriod, std::memory_order_relaxed);
    return uiData::fishLifeTime.load(std::memory_order_relaxed);
}
