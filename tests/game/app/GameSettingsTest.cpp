// The app's settings: read from the resources' settings file, overridden by
// the host, and every value that is not a web address refused with a line.
#include "game/app/GameSettings.h"

#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "game/platform/RemoteConfigSettings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test its own resource directory and collects the log lines. Search paths and log sink
// are global, so both are saved and put back.
class GameSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("hookly_settings_" + std::to_string(::getpid()));
        fs::create_directories(dir / "data");
        savedPaths = eng::FileUtils::getInstance()->getSearchPaths();
        // As the only search path, it makes data/settings.json resolve to the test's file or to
        // nothing.
        eng::FileUtils::getInstance()->setSearchPaths({dir.string()});
        oldSink = eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
        // Settings are static, and a host value left by an earlier test would win over the file.
        GameSettings::reset();
    }
    void TearDown() override
    {
        GameSettings::reset();
        eng::setLogSink(oldSink);
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths);
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded. Earlier content is replaced.
    void writeSettings(const std::string& text) { std::ofstream(dir / "data" / "settings.json") << text; }
    // Counts lines, not occurrences: a line that contains the text twice adds one.
    int logged(const std::string& part) const
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
    fs::path dir;
    std::vector<std::string> savedPaths;
    eng::LogSink oldSink;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(GameSettingsTest, TheFileSetsTheAddressesAndTheHostOverridesThem)
{
    writeSettings(R"({"privacyPolicyUrl": "https://maker.test/index.php/privacy-policy",
                      "termsOfUseUrl": "https://maker.test/index.php/terms-of-use",
                      "configServer": "http://config.test:8080//"})");
    GameSettings::load();
    EXPECT_EQ(GameSettings::privacyPolicyUrl(), "https://maker.test/index.php/privacy-policy");
    EXPECT_EQ(GameSettings::termsOfUseUrl(), "https://maker.test/index.php/terms-of-use");
    // Both trailing slashes of the file's value are gone.
    EXPECT_EQ(GameSettings::configServer(), "http://config.test:8080");
    // Cleared so that the environment of the test run cannot affect the address checked next.
    unsetenv("HOOKLY_CONFIG_URL");
    EXPECT_EQ(RemoteConfigSettings::configServer(), "http://config.test:8080");

    // The host's value wins, also over a later reading of the file.
    ASSERT_TRUE(GameSettings::set("configServer", "http://127.0.0.1:9/"));
    GameSettings::load();
    EXPECT_EQ(GameSettings::configServer(), "http://127.0.0.1:9");
    EXPECT_EQ(GameSettings::privacyPolicyUrl(), "https://maker.test/index.php/privacy-policy");
    // Accepted values and an override are silent; only refusals log.
    EXPECT_EQ(lines.size(), 0u);
}

TEST_F(GameSettingsTest, ValuesThatAreNotWebAddressesAreIgnoredWithALine)
{
    // Other schemes, a missing host, a space, a line break, a missing scheme and an empty text.
    struct Case {
        const char* value;
    } cases[] = {{"file:///etc/passwd"}, {"javascript:alert(1)"}, {"https://"},     {"https://a b"},
                 {"https://a\nb"},       {"ftp://maker.test"},    {"maker.test/x"}, {""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        lines.clear();
        std::string escaped;
        // A raw line break is not allowed inside a JSON string. Written as an escape, it leaves
        // the file valid, so it is the value that gets refused and not the whole file.
        for (char ch : std::string(c.value))
            escaped += ch == '\n' ? std::string("\\n") : std::string(1, ch);
        writeSettings("{\"termsOfUseUrl\": \"" + escaped + "\"}");
        GameSettings::load();
        EXPECT_EQ(GameSettings::termsOfUseUrl(), "");
        EXPECT_EQ(logged("settings: termsOfUseUrl from data/settings.json is not a web address; ignored"), 1);
        // The same value is refused by this route too, with a line that names the host as its
        // source.
        EXPECT_FALSE(GameSettings::set("termsOfUseUrl", c.value));
        EXPECT_EQ(logged("settings: termsOfUseUrl from the host is not a web address; ignored"), 1);
    }
    // Well formed, but 19 + 3000 characters long.
    EXPECT_FALSE(GameSettings::set("privacyPolicyUrl", "https://maker.test/" + std::string(3000, 'a')));
    // The address is fine; the name is not a known setting.
    EXPECT_FALSE(GameSettings::set("colour", "https://maker.test"));
    EXPECT_EQ(logged("settings: unknown setting 'colour' from the host"), 1);
}

TEST_F(GameSettingsTest, ABadOrMissingFileLeavesNothingSetAndNothingOpens)
{
    struct Case {
        const char* name;
        std::string text; // empty: no file
        const char* line;
    } cases[] = {
        {"missing", "", "settings: 'data/settings.json' not found"},
        {"not JSON", "{\"privacyPolicyUrl\": ", "settings: 'data/settings.json' is not a JSON object: "},
        {"an array", "[\"https://maker.test\"]", "settings: 'data/settings.json' is not a JSON object"},
        {"a number", "{\"privacyPolicyUrl\": 7}", "settings: privacyPolicyUrl in 'data/settings.json' is not text"},
        {"unknown key", "{\"privacyUrl\": \"https://maker.test\"}", "settings: unknown setting 'privacyUrl'"},
        {"too large", "{\"x\": \"" + std::string(20000, 'a') + "\"}", "is unreadable or larger than 16384 bytes"},
    };
    // Exists only to call openURL; the overrides satisfy the abstract base.
    struct PageRecorder : eng::Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    } app;
    int opened = 0;
    // Counts the calls and reports success. It refers to a local counter, so it is removed at the
    // end of the test.
    eng::Application::setUrlOpener([&opened](const std::string&) { return ++opened, true; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        // Without this a case with no text would read the file of the case before it.
        fs::remove(dir / "data" / "settings.json");
        if (!c.text.empty()) writeSettings(c.text);
        GameSettings::load();
        EXPECT_EQ(logged(c.line), 1);
        EXPECT_EQ(GameSettings::privacyPolicyUrl(), "");
        // The empty address is turned down before the opener is asked, which is why the count
        // below stays 0.
        EXPECT_FALSE(app.openURL(GameSettings::privacyPolicyUrl()));
        EXPECT_EQ(logged("openURL: no address to open"), 1);
    }
    EXPECT_EQ(opened, 0);
    eng::Application::setUrlOpener({});
}
