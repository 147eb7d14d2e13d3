// Any bytes as a resource archive (an app package): refused with a log line
// or indexed, and every entry read within the cap, from inside the input
// when it is stored, never a crash.
#include "FuzzSupport.h"
#include "engine/file/ResourceArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLog();
    eng::ResourceArchive::Limits limits;
    limits.maxEntryBytes = 1u << 20;
    limits.maxEntries = 256;
    auto archive = eng::ResourceArchive::fromMemory(data, size, nullptr, "fuzz.zip", "res", limits);
    if (!archive) return 0;
    if (archive->entryCount() > limits.maxEntries) __builtin_trap();
    for (const std::string& name : archive->entryNames()) {
        if (name.empty() || name[0] == '/' || name == ".." || name.rfind("../", 0) == 0 ||
            name.find("/../") != std::string::npos)
            __builtin_trap();
        eng::FileData d = archive->read(name);
        if (!d.ok) continue;
        if (d.size > limits.maxEntryBytes) __builtin_trap();
        bool inPlace = d.data >= data && d.data <= data + size;
        if (inPlace && d.size > size_t(data + size - d.data)) __builtin_trap();
        volatile unsigned char sum = 0;
        for (size_t i = 0; i < d.size; ++i)
            sum = sum + d.data[i];
    }
    return 0;
}
