#pragma once
// The settings of the app that the game does not decide: the two pages the
// privacy popup and the settings page open, and the remote configuration's
// server. They are read from "data/settings.json" in the resources at
// launch; a host app may set any of them before (the library's init), and
// what it sets wins over the file.
//
// The file and the host's values are outside input: a value that is not an
// http(s) address of sensible length is ignored with a log line, and a
// setting left without a value opens nothing (the configuration is then
// not fetched).
#include <string>

namespace GameSettings {

inline constexpr const char* kSettingsFile = "data/settings.json";
inline constexpr size_t kMaxFileBytes = 16 * 1024;
inline constexpr size_t kMaxAddressLength = 2048;

// Reads the settings file (again), then applies what the host set.
void load();
// A host's value; false (with a log line) for an unknown name or a value
// that is not a web address.
bool set(const std::string& name, const std::string& value);
// Forgets the file's and the host's values (tests).
void reset();

const std::string& privacyPolicyUrl();
const std::string& termsOfUseUrl();
// Without a trailing '/'.
const std::string& configServer();

} // namespace GameSettings
