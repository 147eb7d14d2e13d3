// Any bytes as an automation script: parsed into commands or refused with
// the line named, never a crash.
#include "FuzzSupport.h"
#include "desktop/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLog();
    std::vector<ScriptCommand> commands;
    std::string error;
    bool ok = Script::parse(std::string(reinterpret_cast<const char*>(data), size), commands, error);
    if (!ok && error.empty()) __builtin_trap();
    return 0;
}
