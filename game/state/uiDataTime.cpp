#include "game/state/uiDataTime.h"

#include "game/state/IOHelper.h"
#include "game/state/uiData.h"
#include "game/ui/uiTools.h"

#include <algorithm>
#include <cstdint>
#include <limits>

int uiDataTime::firstLoginAllDays = 0;
int uiDataTime::installDays = 0;
int uiDataTime::lastLoginAllDays = 0;
int uiDataTime::intervalLoginDays = 0;
int uiDataTime::curdayLoginCount = 0;
int uiDataTime::curdayWinCount = 0;
int uiDataTime::curdayFailCount = 0;
int uiDataTime::curdayShowRateCount = 0;
int uiDataTime::rateShowAllCount = 0;
int uiDataTime::loginDays7 = 0;
int uiDataTime::loginDays28 = 0;
int uiDataTime::last7AllDays = 0;
int uiDataTime::last28AllDays = 0;
int uiDataTime::lastOnlineSecs = 0;
std::atomic<int> uiDataTime::onLineSecond{3600};
std::atomic<int> uiDataTime::onLineAccSecond{0};
std::atomic<int> uiDataTime::onLineDragonSecond{0};
std::atomic<int> uiDataTime::onPlaySecond{0};

uiDataTime* uiDataTime::getInstance()
{
    static uiDataTime instance;
    return &instance;
}

void uiDataTime::countDown(std::atomic<int>& c)
{
    int v = c.load(std::memory_order_relaxed);
    while (!c.compare_exchange_weak(v, v < 2 ? 0 : v - 1, std::memory_order_relaxed)) {
    }
}

static int clampedSub(int value, int64_t diff, int hi)
{
    return static_cast<int>(std::clamp<int64_t>(int64_t(value) - diff, 0, hi));
}

void uiDataTime::recordFirstLoginTimeData()
{
    MyDate now = uiTools::getcurrTime();
    int today = uiTools::GetAbsDays(now);
    if (firstLoginAllDays == 0) {
        firstLoginAllDays = last7AllDays = last28AllDays = lastLoginAllDays = today;
        lastOnlineSecs = uiTools::GetAbsSecs(now);
        installDays = intervalLoginDays = curdayLoginCount = curdayShowRateCount = 0;
        return;
    }
    // The stamps come from the save: a day far in the past must not wrap.
    auto daysSince = [today](int day) {
        return static_cast<int>(std::min<int64_t>(int64_t(today) - day, std::numeric_limits<int>::max()));
    };
    if (firstLoginAllDays < today) installDays = daysSince(firstLoginAllDays);
    if (lastLoginAllDays < today) {
        intervalLoginDays = daysSince(lastLoginAllDays);
        lastLoginAllDays = today;
        curdayLoginCount = curdayWinCount = curdayFailCount = curdayShowRateCount = 0;
    } else {
        curdayLoginCount = uiData::saturatingAdd(curdayLoginCount, 1);
    }
}

void uiDataTime::initAfterReadRms()
{
    recordFirstLoginTimeData();
    int64_t diff = int64_t(uiTools::GetAbsSecs(uiTools::getcurrTime())) - lastOnlineSecs;
    onLineSecond.store(clampedSub(onLineSecond.load(std::memory_order_relaxed), diff, 3600), std::memory_order_relaxed);
    onLineAccSecond.store(clampedSub(onLineAccSecond.load(std::memory_order_relaxed), diff, 86400),
                          std::memory_order_relaxed);
}

void uiDataTime::updataTimeSecond()
{
    onPlaySecond.fetch_add(1, std::memory_order_relaxed);
    countDown(onLineSecond);
    countDown(onLineAccSecond);
    countDown(onLineDragonSecond);
}

void uiDataTime::recordTimeData()
{
    lastOnlineSecs = uiTools::GetAbsSecs(uiTools::getcurrTime());
}

void uiDataTime::clockSecond()
{
    countDown(uiData::onLineSecond);
    countDown(uiData::fishLifeTime);
    uiData::timeBackGround.fetch_add(1, std::memory_order_relaxed);
    updataTimeSecond();
}

namespace {
// The time block, in file order.
template <class F> void eachTimeField(F&& f)
{
    using T = uiDataTime;
    f(T::installDays);
    f(T::lastLoginAllDays);
    f(T::curdayLoginCount);
    f(T::curdayWinCount);
    f(T::curdayFailCount);
    f(T::rateShowAllCount);
    f(T::curdayShowRateCount);
    f(T::loginDays7);
    f(T::firstLoginAllDays);
    f(T::last7AllDays);
    f(T::loginDays28);
    f(T::last28AllDays);
    f(T::lastOnlineSecs);
    f(T::onLineSecond);
    f(T::onLineAccSecond);
}

int load(int& v)
{
    return v;
}
int load(std::atomic<int>& v)
{
    return v.load(std::memory_order_relaxed);
}
void store(int& v, int x)
{
    v = x;
}
void store(std::atomic<int>& v, int x)
{
    v.store(x, std::memory_order_relaxed);
}
} // namespace

void uiDataTime::readRMS(FILE* stream)
{
    eachTimeField([&](auto& field) {
        int32_t v;
        IOHelper::readInt(stream, v);
        store(field, v);
    });
}

bool uiDataTime::writeRMS(FILE* stream)
{
    bool ok = true;
    eachTimeField([&](auto& field) { ok = IOHelper::writeInt(stream, load(field)) && ok; });
    return ok;
}

void uiDataTime::resetToLoadValues()
{
    eachTimeField([](auto& field) { store(field, 0); });
    intervalLoginDays = 0;
    onLineSecond.store(3600);
    onLineDragonSecond.store(0);
    onPlaySecond.store(0);
}
