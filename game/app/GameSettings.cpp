/*
 * Keeps a few web addresses that come from a JSON file and from the host, with the host's value
 * winning. Host values live in their own map, so load can clear everything, read the file and
 * apply them again on top. Both sources pass through store, which checks and normalises the value.
 * set may therefore be called before or after load.
 */
#include "game/app/GameSettings.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"

#include <map>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace GameSettings {
namespace {

// The accessors at the end read g_settings by position, so reordering its entries means changing
// their indexes too.
struct Setting {
    const char* name;
    std::string value;
};

// The names are the file's keys and the host's names alike.
Setting g_settings[] = {{"privacyPolicyUrl", {}}, {"termsOfUseUrl", {}}, {"configServer", {}}};
// Holds only known names with accepted addresses, because set checks both before inserting. load
// relies on this when it dereferences find without a null test.
std::map<std::string, std::string>& hostValues()
{
    static std::map<std::string, std::string> v;
    return v;
}

Setting* find(const std::string& name)
{
    for (Setting& s : g_settings)
        if (name == s.name) return &s;
    return nullptr;
}

bool isWebAddress(const std::string& v)
{
    if (v.size() > kMaxAddressLength) return false;
    size_t scheme = v.rfind("https://", 0) == 0 ? 8 : v.rfind("http://", 0) == 0 ? 7 : 0;
    if (scheme == 0 || v.size() == scheme) return false;
    // Rejects spaces and control characters, including embedded nulls. As unsigned char, bytes
    // from 0x80 up pass instead of comparing as negative.
    for (unsigned char c : v)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

// The value as stored: a web address, the server without a trailing '/'.
bool store(Setting& s, std::string value, const char* from)
{
    // A rejected value leaves the earlier one in place.
    if (!isWebAddress(value)) {
        eng::log("settings: %s from %s is not a web address; ignored", s.name, from);
        return false;
    }
    if (std::string(s.name) == "configServer")
        while (value.back() == '/')
            value.pop_back();
    s.value = std::move(value);
    return true;
}

void readFile()
{
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(kSettingsFile)) {
        eng::log("settings: '%s' not found; no web page or configuration server is set", kSettingsFile);
        return;
    }
    eng::FileData bytes = files->getFileData(kSettingsFile);
    if (!bytes.ok || bytes.size > kMaxFileBytes) {
        eng::log("settings: '%s' is unreadable or larger than %zu bytes", kSettingsFile, kMaxFileBytes);
        return;
    }
    rapidjson::Document doc;
    // The flag ends parsing after the first complete JSON value, so trailing bytes are not an
    // error. The explicit size means the data needs no terminating null.
    doc.Parse<rapidjson::kParseStopWhenDoneFlag>(reinterpret_cast<const char*>(bytes.data), bytes.size);
    if (doc.HasParseError() || !doc.IsObject()) {
        eng::log("settings: '%s' is not a JSON object%s%s", kSettingsFile, doc.HasParseError() ? ": " : "",
                 doc.HasParseError() ? rapidjson::GetParseError_En(doc.GetParseError()) : "");
        return;
    }
    // A bad entry is logged and skipped without losing the others. If a key is repeated, its last
    // acceptable value stays.
    for (auto& m : doc.GetObject()) {
        std::string name(m.name.GetString(), m.name.GetStringLength());
        Setting* s = find(name);
        if (!s) {
            eng::log("settings: unknown setting '%s' in '%s'", name.c_str(), kSettingsFile);
            continue;
        }
        if (!m.value.IsString()) {
            eng::log("settings: %s in '%s' is not text; ignored", s->name, kSettingsFile);
            continue;
        }
        store(*s, std::string(m.value.GetString(), m.value.GetStringLength()), kSettingsFile);
    }
}

} // namespace

void load()
{
    for (Setting& s : g_settings)
        s.value.clear();
    readFile();
    for (const auto& [name, value] : hostValues())
        store(*find(name), value, "the host");
}

bool set(const std::string& name, const std::string& value)
{
    Setting* s = find(name);
    if (!s) {
        eng::log("settings: unknown setting '%s' from the host", name.c_str());
        return false;
    }
    if (!isWebAddress(value)) {
        eng::log("settings: %s from the host is not a web address; ignored", s->name);
        return false;
    }
    // Stored as given; store strips the server's trailing slashes now and again at each load.
    hostValues()[name] = value;
    store(*s, value, "the host");
    return true;
}

// Drops the host's values as well, so a later load sees the file alone.
void reset()
{
    hostValues().clear();
    for (Setting& s : g_settings)
        s.value.clear();
}

// The reference points into g_settings, so its text changes with the next load, set or reset; copy
// it to keep it.
const std::string& privacyPolicyUrl()
{
    return g_settings[0].value;
}

const std::string& termsOfUseUrl()
{
    return g_settings[1].value;
}

const std::string& configServer()
{
    return g_settings[2].value;
}

} // namespace GameSettings
