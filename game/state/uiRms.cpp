#include "game/state/uiRms.h"

#include "engine/base/Log.h"
#include "game/state/IOHelper.h"
#include "game/state/RecordStore.h"
#include "game/state/uiData.h"
#include "game/state/uiDataTime.h"

#include <atomic>
#include <string>

namespace {

constexpr int kReservedInts = 161;

// Reading and writing walk the same list of fields, so the two can never
// disagree on the layout.
struct Reader {
    FILE* f;
    void i32(int& v) { IOHelper::readInt(f, v); }
    void i32(std::atomic<int>& v)
    {
        int x;
        IOHelper::readInt(f, x);
        v.store(x, std::memory_order_relaxed);
    }
    void byte(bool& v) { IOHelper::readByte(f, v); }
    void timeBlock() { uiDataTime::readRMS(f); }
    void reserved()
    {
        int skip;
        for (int i = 0; i < kReservedInts; ++i)
            IOHelper::readInt(f, skip);
    }
    void name(std::string& s)
    {
        bool tooLong = false;
        s = IOHelper::readUTF8String(f, uiRms::kMaxNameBytes, &tooLong);
        if (tooLong) eng::log("save: the stored name is over %zu bytes and is dropped", uiRms::kMaxNameBytes);
    }
};

struct Writer {
    FILE* f;
    bool ok = true;
    void i32(int& v) { ok = IOHelper::writeInt(f, v) && ok; }
    void i32(std::atomic<int>& v) { ok = IOHelper::writeInt(f, v.load(std::memory_order_relaxed)) && ok; }
    void byte(bool& v) { ok = IOHelper::writeByte(f, v) && ok; }
    void timeBlock() { ok = uiDataTime::writeRMS(f) && ok; }
    void reserved()
    {
        for (int i = 0; i < kReservedInts; ++i)
            ok = IOHelper::writeInt(f, 0) && ok;
    }
    void name(std::string& s) { ok = IOHelper::writeUTF8String(f, s) && ok; }
};

template <class IO> void transfer(IO& io)
{
    using D = uiData;
    io.i32(D::teachIndex);          // 0
    io.byte(D::firstRate);          // 4
    io.i32(D::highScore);           // 5
    io.i32(D::curCoin);             // 9
    io.i32(D::curZuan);             // 13
    io.i32(D::loginDays);           // 17
    io.i32(D::firstAllDays);        // 21
    io.byte(D::isMusicRms);         // 25
    io.byte(D::isSoundRms);         // 26
    io.i32(D::onLineReceivedCount); // 27
    io.i32(D::playerID);            // 31
    for (int& v : D::scoreTop)
        io.i32(v);        // 35
    io.i32(D::ThemeID);   // 159
    io.i32(D::curModeID); // 163
    for (int& v : D::highScoreModes)
        io.i32(v);                      // 167
    io.i32(D::vipLevel);                // 187
    io.i32(D::vipLastAllDays);          // 191
    io.i32(D::vipDayShowCount);         // 195
    io.i32(D::showTopPromptCount);      // 199
    io.i32(D::winCountCurDay);          // 203
    io.i32(D::lastAllDays);             // 207
    io.i32(D::lastSecs);                // 211
    io.i32(D::fishLifeNum);             // 215
    io.i32(D::fishLifeTime);            // 219
    io.i32(D::fishLineM);               // 223
    io.i32(D::fishHookNum);             // 227
    io.byte(D::isHaveNewFish);          // 231
    io.byte(D::isHavaNewInfo);          // 232
    io.i32(D::curAquariaCoin);          // 233
    for (auto& slot : D::fishInfoBox) { // 237
        io.i32(slot.fishID);
        io.i32(slot.level);
    }
    io.i32(D::fishRoleID); // 1037
    for (int& v : D::fishInfoRoles)
        io.i32(v);         // 1041
    io.i32(D::fishShipID); // 1081
    for (int& v : D::fishInfoShips)
        io.i32(v);                     // 1085
    io.i32(D::fishTeachIndex);         // 1125
    io.i32(D::privacyShowCount);       // 1129
    io.timeBlock();                    // 1133
    io.reserved();                     // 1193
    io.byte(D::ishasCommitPlayerName); // 1837
    io.name(D::PlayerName);            // 1838
}

} // namespace

void uiRms::readRMSFrom(FILE* stream)
{
    Reader r{stream};
    transfer(r);
}

bool uiRms::writeRMSTo(FILE* stream)
{
    Writer w{stream};
    transfer(w);
    return w.ok;
}

namespace {
std::string saveProblemText;
} // namespace

const std::string& uiRms::saveProblem()
{
    return saveProblemText;
}

void uiRms::resetSaveProblem()
{
    saveProblemText.clear();
}

void uiRms::readRMS()
{
    if (RecordStore::removeStaleTemporary(kRecordName))
        eng::logAt(eng::LogLevel::Info, "save: removed the temporary file of an unfinished save");
    const std::string path = RecordStore::recordPath(kRecordName);
    // Nothing past the longest name is ever used.
    RecordContents rec = RecordStore::readRecordStore(kRecordName, kFixedSize + kMaxNameBytes);
    saveProblemText.clear();
    switch (rec.status) {
    case RecordStatus::Missing:
        eng::logAt(eng::LogLevel::Info, "file isNULL");
        return;
    case RecordStatus::Unreadable:
        eng::logAt(eng::LogLevel::Info, "file isNULL");
        eng::log("save: '%s' cannot be read (%s): it is kept as it is, and this game is not saved until it can be read",
                 path.c_str(), rec.why.c_str());
        saveProblemText = "the save cannot be read (" + rec.why + ")";
        return;
    case RecordStatus::NotAFile:
        eng::logAt(eng::LogLevel::Info, "file isNULL");
        eng::log("save: '%s' is not a regular file (%s): it is left alone, and this game is not saved", path.c_str(),
                 rec.why.c_str());
        saveProblemText = "the save is not a regular file (" + rec.why + ")";
        return;
    case RecordStatus::Read:
        break;
    }
    eng::logAt(eng::LogLevel::Info, "file isOK");
    if (rec.bytes.empty()) {
        // What a power cut can leave of a save: nothing to keep, a new player.
        eng::log("save: '%s' is empty: a new player", path.c_str());
        return;
    }
    if (rec.bytes.size() < static_cast<size_t>(kFixedSize))
        eng::log("save: '%s' holds %zu of %ld bytes: the missing fields read as 0", path.c_str(), rec.bytes.size(),
                 kFixedSize);
    FILE* f = ::fmemopen(rec.bytes.data(), rec.bytes.size(), "rb");
    if (!f) {
        eng::log("save: '%s' cannot be read (no memory): it is kept as it is, and this game is not saved",
                 path.c_str());
        saveProblemText = "the save cannot be read (no memory)";
        return;
    }
    readRMSFrom(f);
    std::fclose(f);
}

bool uiRms::writeRMS()
{
    // The save that could not be read is the player's progress: never
    // replace it with this game's.
    if (!saveProblemText.empty()) return false;
    bool opened = false;
    std::string why;
    bool ok = RecordStore::replaceRecordStore(
        kRecordName, [](FILE* f) { return writeRMSTo(f); },
        [&] {
            opened = true;
            eng::logAt(eng::LogLevel::Info, "file isOK");
        },
        &why);
    if (!opened) eng::logAt(eng::LogLevel::Info, "file isNULL");
    if (!ok)
        eng::log("save not written, the old one is kept [%s]: %s", RecordStore::recordPath(kRecordName).c_str(),
                 why.c_str());
    return ok;
}
