// Any bytes as the remote configuration document, cached or downloaded:
// parsed within its bounds or refused, never a crash.
#include "FuzzSupport.h"
#include "game/platform/RemoteConfigDocument.h"
#include "game/platform/RemoteConfigSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace RemoteConfigSettings;
    fuzz::quietLog();
    RemoteConfigDocument doc;
    if (!RemoteConfigDocument::parse(reinterpret_cast<const char*>(data), size, doc)) return 0;
    if (doc.promotedIds.size() > 5 || doc.secondIds.size() > 5 || doc.apps.size() > kMaxAppRecords) __builtin_trap();
    for (int id : doc.promotedIds)
        if (id <= 0) __builtin_trap();
    for (const AppDataInfo& app : doc.apps)
        if (app.marketUrl.size() > kMaxTextLength || app.picFullUrl.size() > kMaxTextLength ||
            app.iconUrl.size() > kMaxTextLength || app.picNativeUrl.size() > kMaxTextLength ||
            app.packageName.size() > kMaxTextLength)
            __builtin_trap();
    return 0;
}
