/*
 * Collects the game's static state, the current round, the caught fish and the recorded host calls
 * into one JSON text. Most of it is table driven: the three ...Fields() functions pair a key with
 * a small function that writes the value, and object() runs them in list order. Values are
 * therefore read while writing, not when the list is built. toJson() fixes the order of the
 * sections and write() stores the result as a file.
 */
#include "desktop/StateDump.h"

#include "engine/base/Log.h"
#include "engine/file/OutputFile.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/state/uiData.h"
#include "game/state/uiDataTime.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <utility>
#if __has_include("game/fishing/LayerFishing.h")
#include "game/fishing/LayerFishing.h"
// Set only when the header exists, so writeRound() compiles with or without the fishing screen.
#define HOOKLY_HAS_FISHING 1
#endif

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
using Field = std::pair<const char*, std::function<void(Writer&)>>;

// Keeps a reference, not a copy, so the argument must be an int that outlives the Field, as the
// static members do. A long or short would convert to a temporary that is gone before the lambda
// reads it.
Field num(const char* name, const int& v)
{
    return {name, [&v](Writer& w) { w.Int(v); }};
}
// Needed as its own overload: an atomic passed to the int version would convert to a temporary and
// leave a dangling reference. Relaxed order suffices for a lone value that guards no other data.
Field num(const char* name, const std::atomic<int>& v)
{
    return {name, [&v](Writer& w) { w.Int(v.load(std::memory_order_relaxed)); }};
}
// Takes plain bool only. An atomic<bool> would bind through a temporary, which is why RewardResult
// has its own lambda in fishHomeFields().
Field flag(const char* name, const bool& v)
{
    return {name, [&v](Writer& w) { w.Bool(v); }};
}
// N is deduced from the array's type, so the dump follows a change of its size without an edit
// here.
template <size_t N> Field ints(const char* name, const int (&a)[N])
{
    return {name, [&a](Writer& w) {
                w.StartArray();
                for (int v : a)
                    w.Int(v);
                w.EndArray();
            }};
}

// Each `put` must write exactly one value, be it a number, an array or an object; none or two
// would break the key and value pairing the writer relies on.
void object(Writer& w, const std::vector<Field>& fields)
{
    w.StartObject();
    for (auto& [name, put] : fields) {
        w.Key(name);
        put(w);
    }
    w.EndObject();
}

// Keys are literals paired with members by hand, so renaming a member leaves the dump's key as it
// was until the string is changed too. Readers of the dump depend on these strings.
std::vector<Field> uiDataFields()
{
    using D = uiData;
    return {
        num("mobile_Screen_Width", D::mobile_Screen_Width),
        num("mobile_Screen_Height", D::mobile_Screen_Height),
        flag("mobile_NeedUpUI", D::mobile_NeedUpUI),
        num("mobileOffY", D::mobileOffY),
        flag("mobile_NeedRightUI", D::mobile_NeedRightUI),
        num("mobileOffX", D::mobileOffX),
        flag("isMusicRms", D::isMusicRms),
        flag("isSoundRms", D::isSoundRms),
        num("curCoin", D::curCoin),
        num("curZuan", D::curZuan),
        num("fishLifeNum", D::fishLifeNum),
        num("fishLifeTime", D::fishLifeTime),
        num("fishLineM", D::fishLineM),
        num("fishHookNum", D::fishHookNum),
        num("curAquariaCoin", D::curAquariaCoin),
        {"fishInfoBox",
         [](Writer& w) {
             // Written as [fishID, level] pairs in slot order, so a pair's index is its slot:
             // [[3,1],[0,0]] means slot 0 holds fish 3 at level 1.
             w.StartArray();
             for (const FishInfoSlot& s : D::fishInfoBox) {
                 w.StartArray();
                 w.Int(s.fishID);
                 w.Int(s.level);
                 w.EndArray();
             }
             w.EndArray();
         }},
        num("fishRoleID", D::fishRoleID),
        num("fishShipID", D::fishShipID),
        ints("fishInfoRoles", D::fishInfoRoles),
        ints("fishInfoShips", D::fishInfoShips),
        num("fishTeachIndex", D::fishTeachIndex),
        num("teachIndex", D::teachIndex),
        flag("isHaveNewFish", D::isHaveNewFish),
        flag("isHavaNewInfo", D::isHavaNewInfo),
        num("privacyShowCount", D::privacyShowCount),
        flag("firstRate", D::firstRate),
        num("winCountCurDay", D::winCountCurDay),
        num("lastAllDays", D::lastAllDays),
        num("lastSecs", D::lastSecs),
        num("timeBackGround", D::timeBackGround),
        flag("IsEnterBackground", D::IsEnterBackground),
        num("onLineSecond", D::onLineSecond),
        num("highScore", D::highScore),
        num("loginDays", D::loginDays),
        num("firstAllDays", D::firstAllDays),
        num("onLineReceivedCount", D::onLineReceivedCount),
        num("playerID", D::playerID),
        num("vipLevel", D::vipLevel),
        num("vipLastAllDays", D::vipLastAllDays),
        num("vipDayShowCount", D::vipDayShowCount),
        num("showTopPromptCount", D::showTopPromptCount),
        num("curModeID", D::curModeID),
        ints("scoreTop", D::scoreTop),
        ints("highScoreModes", D::highScoreModes),
        flag("ishasCommitPlayerName", D::ishasCommitPlayerName),
        {"PlayerName", [](Writer& w) { w.String(D::PlayerName.c_str()); }},
        num("ThemeID", D::ThemeID),
    };
}

// Kept apart from uiData's list because both classes have an onLineSecond; in one object the two
// keys would collide.
std::vector<Field> uiDataTimeFields()
{
    using T = uiDataTime;
    return {
        num("firstLoginAllDays", T::firstLoginAllDays),
        num("installDays", T::installDays),
        num("lastLoginAllDays", T::lastLoginAllDays),
        num("intervalLoginDays", T::intervalLoginDays),
        num("curdayLoginCount", T::curdayLoginCount),
        num("curdayWinCount", T::curdayWinCount),
        num("curdayFailCount", T::curdayFailCount),
        num("curdayShowRateCount", T::curdayShowRateCount),
        num("rateShowAllCount", T::rateShowAllCount),
        num("loginDays7", T::loginDays7),
        num("loginDays28", T::loginDays28),
        num("last7AllDays", T::last7AllDays),
        num("last28AllDays", T::last28AllDays),
        num("lastOnlineSecs", T::lastOnlineSecs),
        num("onLineSecond", T::onLineSecond),
        num("onLineAccSecond", T::onLineAccSecond),
        num("onLineDragonSecond", T::onLineDragonSecond),
        num("onPlaySecond", T::onPlaySecond),
    };
}

// RewardVideID stays ahead of RewardResult, since object() reads in list order. The acquire load
// pairs with a release store of the ID: a result written before such a store is then visible to
// the relaxed read that follows. Swapping the two rows would lose that.
std::vector<Field> fishHomeFields()
{
    using H = LayerFishHome;
    return {
        {"RewardVideID", [](Writer& w) { w.Int(H::RewardVideID.load(std::memory_order_acquire)); }},
        {"RewardResult", [](Writer& w) { w.Bool(H::RewardResult.load(std::memory_order_relaxed)); }},
        num("curPageIndex", H::curPageIndex),
        num("prePageIndex", H::prePageIndex),
        num("RewardVideIDCoin", H::RewardVideIDCoin),
        num("fishOpenCount", H::fishOpenCount),
    };
}

// Writes the one value that the "round" key needs: an object while a LayerFishing instance exists,
// otherwise null. The early return matters, because falling through would add a second value after
// the object.
void writeRound(Writer& w)
{
#ifdef HOOKLY_HAS_FISHING
    if (LayerFishing* f = LayerFishing::instance()) {
        w.StartObject();
        w.Key("roundState");
        w.Int(f->getRoundState());
        w.Key("catchCount");
        w.Int(f->getCatchCount());
        w.Key("roundScore");
        w.Int(f->getRoundScore());
        w.EndObject();
        return;
    }
#endif
    w.Null();
}

} // namespace

namespace StateDump {

std::string toJson()
{
    rapidjson::StringBuffer buf;
    Writer w(buf);
    w.StartObject();
    w.Key("uiData");
    object(w, uiDataFields());
    w.Key("uiDataTime");
    object(w, uiDataTimeFields());
    w.Key("LayerFishHome");
    object(w, fishHomeFields());
    w.Key("round");
    writeRound(w);
    w.Key("caughtFish");
    w.StartArray();
    // An array in stored order rather than an object keyed by fish, so the same fishID may appear
    // more than once.
    for (const FishData& f : uiData::getInstance()->caughtFish) {
        w.StartObject();
        w.Key("fishID");
        w.Int(f.fishID);
        w.Key("grade");
        w.Int(f.grade);
        w.EndObject();
    }
    w.EndArray();
    w.Key("hostCalls");
    w.StartArray();
    for (const HostBridge::Call& c : HostBridge::calls()) {
        w.StartObject();
        w.Key("method");
        w.String(c.method.c_str());
        w.Key("arg");
        char* end = nullptr;
        // strtol leaves `end` at the first character it could not use, so reaching the terminator
        // means the whole text was a number: "12" is written as 12, "12a" as a string. An empty
        // argument becomes null; it is tested first below because `end` is still null then.
        long n = c.arg.empty() ? 0 : std::strtol(c.arg.c_str(), &end, 10);
        if (c.arg.empty())
            w.Null();
        else if (*end == '\0')
            w.Int(static_cast<int>(n)); // numeric arguments (video ids) as numbers
        else
            w.String(c.arg.c_str());
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    // Copies the text into the returned string before the buffer goes out of scope.
    return buf.GetString();
}

// The text is complete in memory before the file is touched, and ends with a newline.
bool write(const std::string& path)
{
    std::string text = toJson() + '\n';
    std::string why;
    if (!eng::writeWholeFile(path, text.data(), text.size(), why)) {
        eng::log("dump: cannot write '%s': %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

} // namespace StateDump
