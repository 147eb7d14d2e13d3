// Any bytes as a save file: reading must never crash or read past the end,
// and whatever was read must write back as a well-formed save.
#include "engine/base/Log.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        eng::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    uiData::resetToLoadValues();
    FILE* in = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr;
    if (!in) return 0;
    uiRms::readRMSFrom(in);
    std::fclose(in);

    char* buf = nullptr;
    size_t len = 0;
    FILE* out = open_memstream(&buf, &len);
    if (!out) return 0;
    bool ok = uiRms::writeRMSTo(out);
    std::fclose(out);
    if (!ok || len != static_cast<size_t>(uiRms::kFixedSize) + uiData::PlayerName.size()) __builtin_trap();
    std::free(buf);
    return 0;
}
