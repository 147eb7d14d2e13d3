// End to end: the real hookly program, headless, driven by scripts.
#include "engine/render/Texture.h"
#include "tests/TestFiles.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// The windowed program exists only where SDL is built (not the cross builds).
#ifdef HOOKLY_HAVE_SDL
#define SKIP_WITHOUT_WINDOW()
#else
// GTEST_SKIP returns from the function it stands in, so this must be used directly in a test's
// body, ahead of the work it is to prevent.
#define SKIP_WITHOUT_WINDOW() GTEST_SKIP() << "the program is built without a window (SDL): native builds only"
#endif

namespace {

// A code of -1 means the program did not exit by itself but was ended by a signal; 127 means it
// could not be started.
struct Result {
    int code = -1;
    std::string output; // stdout and stderr together
};

using testfiles::slurp;

// Starts the program with its stdout and stderr in `log`.
pid_t startProgram(const std::vector<std::string>& args, const fs::path& log)
{
    // execvp wants pointers to writable characters, so the arguments are copied. The pointers lead
    // into this copy, which must not change once they are taken.
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Opened in the child, so the test program's own output stays where it is. O_TRUNC empties
        // the log, so a second run in the same folder leaves only its own output there.
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both streams share one open file and so one write position: their text is appended in
        // turn instead of overwriting each other.
        dup2(fd, 1);
        dup2(fd, 2);
        // Windowed runs then need no sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. The child is still a copy of the test program here, and
        // _exit keeps it from running that program's exit handlers or writing out its buffers a
        // second time.
        _exit(127);
    }
    return pid;
}

Result runProgram(const std::vector<std::string>& args, const fs::path& dir)
{
    fs::path log = dir / "output.txt";
    pid_t pid = startProgram(args, log);
    int status = 0;
    // Waits without a limit, so the arguments or the script must make the program end by itself.
    // The log is read only after that, when it is complete.
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(log)};
}

// Starts the program, sends `sig` after `delaySecs` and waits at most
// `limitSecs` for it to end (then kills it: code -1).
Result runAndSignal(const std::vector<std::string>& args, const fs::path& dir, int sig, double delaySecs,
                    double limitSecs)
{
    fs::path log = dir / "output.txt";
    pid_t pid = startProgram(args, log);
    // The delay counts from the fork, so it includes the program's start; 1.5 seconds become
    // 1500000 microseconds.
    usleep(static_cast<useconds_t>(delaySecs * 1e6));
    kill(pid, sig);
    int status = 0;
    // Looks every 10 ms, so a limit of 10 seconds means 1000 rounds. With WNOHANG, waitpid returns
    // 0 while the program still runs and its pid once it has ended.
    for (int waited = 0; waited < static_cast<int>(limitSecs * 100); ++waited) {
        if (waitpid(pid, &status, WNOHANG) == pid) return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(log)};
        usleep(10000);
    }
    kill(pid, SIGKILL);
    // SIGKILL cannot be ignored, so this wait is short; it also collects the process, which would
    // otherwise stay as a zombie.
    waitpid(pid, &status, 0);
    return {-1, slurp(log) + "\n(still running: killed)"};
}

// Gives each test a folder of its own for saves, scripts, logs and pictures, and the ways to run
// the program in it. The tests judge the program from outside, by its exit code, its output and
// the files it leaves.
class Program : public ::testing::Test {
  protected:
    void SetUp() override
    {
#ifndef HOOKLY_EXE
        // A skip in SetUp keeps the test's body from running and returns before dir_ is set, which
        // is why TearDown looks for an empty path.
        GTEST_SKIP() << "the hookly program is not built yet";
#else
        exe_ = HOOKLY_EXE;
        if (!fs::is_directory(HOOKLY_RES_DIR)) GTEST_SKIP() << "no resource tree; build hookly_content";
#endif
        // Process id and test name together keep tests apart even when several run at once.
        dir_ = fs::temp_directory_path() / ("hookly_program_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // Runs headless with the real resources, a private save directory and
    // `script` (when not empty) as the automation script.
    Result headless(const std::string& script, std::vector<std::string> extra = {})
    {
        // The save directory is the same for every call within a test, so a second run continues
        // on the save that the first one left.
        std::vector<std::string> args = {exe_,           "--headless", "--res",
                                         HOOKLY_RES_DIR, "--save-dir", (dir_ / "save").string()};
        if (!script.empty()) {
            std::ofstream(dir_ / "script.txt") << script;
            args.push_back("--script");
            args.push_back((dir_ / "script.txt").string());
        }
        // The extra arguments come last, after the resources, the save directory and the script.
        args.insert(args.end(), extra.begin(), extra.end());
        return runProgram(args, dir_);
    }
    std::string p(const char* name) const
    {
        return (dir_ / name).string();
    }

    std::string exe_;
    fs::path dir_;
};

// Decodes a PNG and counts its distinct colours (a blank image has one).
int distinctColours(const std::string& path, int* w = nullptr)
{
    std::string bytes = slurp(path);
    auto t =
        eng::Texture::createWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), path);
    // 0 means the file is missing or is no picture, which is different from the 1 of a blank one.
    if (!t) return 0;
    if (w) *w = t->getPixelsWide();
    std::vector<uint32_t> seen;
    const auto& px = t->getPixels();
    // Looks at every 97th pixel and stops at 16 colours, so the result is a lower bound, good for
    // "more than" checks. 97 shares no factor with widths such as 360, 450 or 1080, so the samples
    // move to other columns from row to row.
    for (size_t i = 0; i < px.size() && seen.size() < 16; i += 4 * 97) {
        // Packs red into the lowest byte, then green and blue; alpha is left out.
        uint32_t c = px[i] | px[i + 1] << 8 | px[i + 2] << 16;
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return static_cast<int>(seen.size());
}

} // namespace

TEST_F(Program, CommandLineErrorsAndHelp)
{
    for (const char* flag : {"--help", "-h"}) {
        Result help = runProgram({exe_, flag}, dir_);
        EXPECT_EQ(help.code, 0);
        EXPECT_NE(help.output.find("--headless"), std::string::npos) << flag;
        EXPECT_NE(help.output.find("temporary"), std::string::npos) << "--help tells where headless runs save";
    }

    // Each mistake prints its own first line and then this text. The whole output is compared, so
    // one extra line from anywhere in the program fails the test.
    const std::string tryHelp = "\nTry 'hookly --help' for more information.\n";
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
    } cases[] = {
        {{"--headless", "--turbo"}, "hookly: unknown option '--turbo'"},
        {{"--window"}, "hookly: option --window needs a value"},
        {{"--frames=-3"}, "hookly: bad value '-3' for --frames"},
        {{"--headless", "--clock", "noon"}, "hookly: bad --clock 'noon' (expected \"YYYY-MM-DD HH:MM:SS\")"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {exe_, "--save-dir", p("save")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result bad = runProgram(args, dir_);
        // Exit code 2 is for bad input, as the tests of resources, scripts and locks expect too; a
        // window that cannot be opened gives 1.
        EXPECT_EQ(bad.code, 2) << c.firstLine;
        EXPECT_EQ(bad.output, c.firstLine + tryHelp);
    }
}

TEST_F(Program, AResourceRootWithoutTheStartUpFilesStopsBeforeAnythingIsWritten)
{
    // Three bad roots are tried: one that does not exist, one with nothing in it, and one that has
    // the fish data but lacks the first scene.
    fs::create_directories(dir_ / "empty");
    fs::create_directories(dir_ / "half/data");
    fs::copy_file(fs::path(HOOKLY_RES_DIR) / "data/fish_data.json", dir_ / "half/data/fish_data.json");
    // The line end in the last case's text proves that the list stops there, so the file that is
    // present is not reported as lacking.
    struct Case {
        std::string res;
        std::vector<std::string> named;
    } cases[] = {
        {p("missing"), {"resource directory not found", p("missing")}},
        {p("empty"), {"lacks Scene_Logo.json, data/fish_data.json"}},
        {p("half"), {"lacks Scene_Logo.json\n"}},
    };
    for (const Case& c : cases) {
        Result r = runProgram({exe_, "--headless", "--res", c.res, "--save-dir", p("save"), "--frames", "5"}, dir_);
        EXPECT_EQ(r.code, 2) << c.res;
        for (const std::string& n : c.named)
            EXPECT_NE(r.output.find(n), std::string::npos) << r.output;
        // The resources have to be checked before the save directory is made, or a mistyped path
        // would leave an empty save behind.
        EXPECT_FALSE(fs::exists(dir_ / "save")) << c.res;
    }
}

TEST_F(Program, HeadlessWithoutASaveDirPlaysOnATemporarySave)
{
    // A player's own folders, with a save of theirs the run must not touch.
    fs::path data = dir_ / "home/.local/share/hookly";
    fs::create_directories(data);
    // This text is no valid save, so any attempt to save over it would show when it is read back
    // below.
    std::ofstream(data / "hookly_rms_db") << "the player's own";
    std::ofstream(dir_ / "play.txt") << "frames 200\ntap-node Button_0\nframes 30\nquit\n";
    // The program runs through env, which sets these variables for it alone. The empty XDG values
    // stand for unset ones, so the player's folders would be those under the HOME given here.
    Result r = runProgram({"env", "HOME=" + p("home"), "XDG_DATA_HOME=", "XDG_STATE_HOME=", "XDG_CACHE_HOME=", exe_,
                           "--headless", "--res", HOOKLY_RES_DIR, "--script", p("play.txt"), "--log-level=info"},
                          dir_);
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string said = "playing on a temporary save in ";
    size_t at = r.output.find(said);
    ASSERT_NE(at, std::string::npos) << r.output;
    // Takes what stands between the phrase and the end of its line, which is the folder's path.
    std::string temporary = r.output.substr(at + said.size(), r.output.find('\n', at) - at - said.size());
    EXPECT_NE(r.output.find("file isOK"), std::string::npos) << "the temporary save was written";
    EXPECT_FALSE(fs::exists(temporary)) << "left behind: " << temporary;
    EXPECT_EQ(slurp(data / "hookly_rms_db"), "the player's own");
    // Counts the entries of the home folder; a second one would be something the run had created
    // there.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "home"), {}), 1) << "only .local, as it was";
}

// The README promises one line per real problem at the default level: a
// whole session (rounds, rewards, new fish, an upgrade, the background)
// prints none.
TEST_F(Program, ASessionAtTheDefaultLevelPrintsNothing)
{
    std::ifstream golden(std::string(HOOKLY_TEST_DATA) + "/desktop/golden/session.txt");
    std::string line, script;
    // The golden script's tree commands write files and are dropped, while everything that plays
    // the game stays. rfind with position 0 matches only at the start of the line.
    while (std::getline(golden, line))
        if (line.rfind("tree ", 0) != 0) script += line + "\n";
    std::ofstream(dir_ / "session.txt") << script;
    // HOOKLY_LOG is removed, so that a log level set in the tester's shell cannot change what is
    // printed. Seed and clock are fixed to make the session the same on every run.
    Result r = runProgram({"env", "-u", "HOOKLY_LOG", exe_, "--headless", "--res", HOOKLY_RES_DIR, "--save-dir",
                           p("save"), "--seed", "1", "--clock", "2026-01-01 09:00:00", "--script", p("session.txt")},
                          dir_);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, "");
    // A second start, now with a save to read.
    r = runProgram({"env", "-u", "HOOKLY_LOG", exe_, "--headless", "--res", HOOKLY_RES_DIR, "--save-dir", p("save"),
                    "--frames", "300"},
                   dir_);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, "");
}

TEST_F(Program, OneGamePerSaveAndADeadHoldersLockIsTakenOver)
{
    // The frame count is far more than the test waits for, so the program keeps running until a
    // signal ends it.
    pid_t first =
        startProgram({exe_, "--headless", "--res", HOOKLY_RES_DIR, "--save-dir", p("save"), "--frames", "100000000"},
                     dir_ / "first.txt");
    // It holds the lock once its pid is in the file.
    fs::path lock = dir_ / "save" / "hookly_rms_db.lock";
    // Waits up to 500 * 10 ms = 5 seconds. Without this the second program could start before the
    // first has the lock and take it. The pid from fork is the game's own, since exec keeps it.
    for (int i = 0; i < 500 && slurp(lock) != std::to_string(first) + "\n"; ++i)
        usleep(10000);
    // headless() uses the same save directory, so this run meets the lock.
    Result second = headless("", {"--frames", "5"});
    EXPECT_EQ(second.code, 2);
    std::string holder = "in use by process " + std::to_string(first);
#ifndef HOOKLY_EMULATED
    holder += " (hookly)"; // under emulation the process is the emulator's
#endif
    EXPECT_NE(second.output.find(holder), std::string::npos) << second.output;
    kill(first, SIGTERM);
    int status = 0;
    waitpid(first, &status, 0);
    // SIGTERM is an orderly end: exit code 0, and the lock file is removed on the way out.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir_ / "first.txt");
    EXPECT_FALSE(fs::exists(lock));

    // A game killed outright leaves its file; the next start takes it over.
    pid_t killed =
        startProgram({exe_, "--headless", "--res", HOOKLY_RES_DIR, "--save-dir", p("save"), "--frames", "100000000"},
                     dir_ / "killed.txt");
    for (int i = 0; i < 500 && slurp(lock) != std::to_string(killed) + "\n"; ++i)
        usleep(10000);
    // SIGKILL gives the program no chance to clean up, so the lock file stays with the pid of a
    // process that is gone.
    kill(killed, SIGKILL);
    // This also collects the process. Until then its pid would still exist as a zombie, and the
    // lock's holder could pass for a running one.
    waitpid(killed, &status, 0);
    // Makes sure that the stale lock is really there; without it the start below would prove
    // nothing.
    ASSERT_EQ(slurp(lock), std::to_string(killed) + "\n");
    Result after = headless("", {"--frames", "5"});
    EXPECT_EQ(after.code, 0) << after.output;
}

TEST_F(Program, VersionLogLevelAndResourcesFoundFromAnyDirectory)
{
    Result version = runProgram({exe_, "--version"}, dir_);
    EXPECT_EQ(version.code, 0);
    // Position 0 makes this a test for how the output begins, whatever version follows.
    EXPECT_EQ(version.output.rfind("hookly ", 0), 0u) << version.output;

    Result badLevel = runProgram({exe_, "--headless", "--log-level", "loud"}, dir_);
    EXPECT_EQ(badLevel.code, 2);
    EXPECT_NE(badLevel.output.find("loud"), std::string::npos) << badLevel.output;

    // No --res, started from an unrelated directory: the build tree's
    // resources are found from where the program lives.
    fs::path cwd = fs::current_path();
    // The child inherits the current directory, so the test moves itself there for the run. It
    // goes back before anything is checked, so later tests are not affected.
    fs::current_path(dir_);
    Result r = runProgram({exe_, "--headless", "--save-dir", p("save"), "--frames", "3", "--log-level=info"}, dir_);
    fs::current_path(cwd);
    EXPECT_EQ(r.code, 0) << r.output;
    // The program logs the path in its shortest form, so any "." or ".." in the configured path
    // has to be resolved before the comparison.
    EXPECT_NE(r.output.find("resources: " + fs::path(HOOKLY_RES_DIR).lexically_normal().string()), std::string::npos)
        << r.output;
}

TEST_F(Program, InstalledProgramRunsFromAnyDirectoryWithItsDesktopFilesAndUninstalls)
{
#ifdef HOOKLY_EMULATED
    GTEST_SKIP() << "starts the installed program itself, which only runs natively";
#endif
    fs::path prefix = dir_ / "prefix";
    // Installs from the build tree into the test's own folder, so nothing on the system is
    // touched.
    Result install = runProgram({HOOKLY_CMAKE, "--install", HOOKLY_BIN_DIR, "--prefix", prefix.string()}, dir_);
    ASSERT_EQ(install.code, 0) << install.output;
    const fs::path desktopFile = prefix / "share/applications/hookly.desktop";
    const fs::path metainfo = prefix / "share/metainfo/org.hookly.Hookly.metainfo.xml";
    EXPECT_NE(slurp(desktopFile).find("Icon=hookly"), std::string::npos);
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        std::string size = std::to_string(side) + "x" + std::to_string(side);
        std::string png = (prefix / "share/icons/hicolor" / size / "apps/hookly.png").string();
        int w = 0;
        EXPECT_GT(distinctColours(png, &w), 0) << png;
        // Decoding alone would also accept one picture copied into every folder; the width shows
        // that each size has its own.
        EXPECT_EQ(w, side) << png;
    }
    EXPECT_NE(slurp(prefix / "share/icons/hicolor/scalable/apps/hookly.svg").find("<svg"), std::string::npos);
    EXPECT_NE(slurp(prefix / "share/man/man6/hookly.6").find(".TH HOOKLY 6"), std::string::npos);
    for (const char* doc : {"LICENSE", "THIRD_PARTY.md", "CHANGELOG.md"})
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/doc/hookly" / doc)) << doc;
    // What the desktop's menus and software centres read must be valid.
    for (const std::string& check : {"desktop-file-validate '" + desktopFile.string() + "'",
                                     "appstreamcli validate --no-net '" + metainfo.string() + "'"}) {
        // The command's first word, up to the first space, is the tool's name.
        std::string tool = check.substr(0, check.find(' '));
        if (system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) {
            // A missing tool is a failure and not a skip, so the check cannot drop out unnoticed;
            // the loop still goes on to the other one.
            ADD_FAILURE() << tool << " is not installed (scripts/setup.sh installs it)";
            continue;
        }
        Result valid = runProgram({"sh", "-c", check}, dir_);
        EXPECT_EQ(valid.code, 0) << check << "\n" << valid.output;
    }

    fs::path cwd = fs::current_path();
    // Run from the root directory, where a path relative to the current directory would not find
    // the resources.
    fs::current_path("/");
    Result r = runProgram({(prefix / "bin/hookly").string(), "--headless", "--save-dir", p("save"), "--frames", "3",
                           "--log-level", "info"},
                          dir_);
    fs::current_path(cwd);
    EXPECT_EQ(r.code, 0) << r.output;
    // The installed program must use its own resources under the prefix, not those of the build
    // tree it came from.
    EXPECT_NE(r.output.find("resources: " + (prefix / "share/hookly/res").string()), std::string::npos) << r.output;

    // `make uninstall`'s script takes every installed file and the game's own folders away.
    Result uninstall = runProgram({HOOKLY_CMAKE, std::string("-DMANIFEST=") + HOOKLY_BIN_DIR + "/install_manifest.txt",
                                   "-P", std::string(HOOKLY_TEST_DATA) + "/../desktop/Uninstall.cmake"},
                                  dir_);
    ASSERT_EQ(uninstall.code, 0) << uninstall.output;
    // Shared folders such as share/icons may stay when empty, since other programs use them in a
    // real prefix. Any file, and any folder called hookly, counts as left behind.
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(prefix))
        if (!e.is_directory() || e.path().filename() == "hookly") left.push_back(e.path().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

// The README's picture command: its words, continuation lines joined and
// double quotes removed; empty when the README no longer has it.
std::vector<std::string> readmePictureCommand()
{
    const std::string readme = slurp(std::string(HOOKLY_TEST_DATA) + "/../README.md");
    const std::string start = "```sh\nbuild/play/desktop/hookly --headless";
    // The search for the closing fence starts 3 characters on, past the opening one, which it
    // would otherwise find again. If the start is not found, end becomes npos as well.
    size_t at = readme.find(start), end = at == std::string::npos ? at : readme.find("```", at + 3);
    if (end == std::string::npos) return {};
    // Skips the 6 characters of the opening fence line: three backquotes, "sh" and the line end.
    std::string text = readme.substr(at + 6, end - at - 6);
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from the word's text, so that an empty pair of quotes still gives an
    // empty argument.
    bool quoted = false, inWord = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash at the end of a line joins it to the next: both characters are dropped and
        // the current word goes on.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        // The quotes themselves are not kept, but blanks between them are: "$(mktemp -d)" comes
        // out as the single word $(mktemp -d).
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\n')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    // Takes the last word when no blank or line end follows it.
    if (inWord) words.push_back(word);
    return words;
}

// The README's command draws the README's picture: the committed
// docs/screenshot.png is what the current game draws, pixel for pixel.
// After a change that alters it, draw it again with that command.
TEST_F(Program, TheReadmesPictureIsWhatItsScriptDraws)
{
    std::vector<std::string> args = readmePictureCommand();
    // An assertion, because the next line replaces the first word and an empty list has none.
    ASSERT_GT(args.size(), 3u) << "the README lost its picture command";
    args[0] = exe_;
    // No shell runs the command, so its temporary folder is put in by hand; the comparison works
    // because the word was kept whole with its blank.
    for (std::string& a : args)
        if (a == "$(mktemp -d)") a = p("save");
    // The run takes place in the test's folder, so the resources are named outright.
    args.push_back("--res");
    args.push_back(HOOKLY_RES_DIR);
    // Run where the script's relative paths lead into this test's folder.
    fs::create_directories(dir_ / "docs");
    fs::copy_file(std::string(HOOKLY_TEST_DATA) + "/../docs/screenshot.txt", dir_ / "docs/screenshot.txt");
    fs::path cwd = fs::current_path();
    // The script writes docs/screenshot.png relative to the current directory; from here it lands
    // in the test's folder and leaves the committed picture alone.
    fs::current_path(dir_);
    Result r = runProgram(args, dir_);
    fs::current_path(cwd);
    ASSERT_EQ(r.code, 0) << r.output;
    int w = 0;
    EXPECT_GT(distinctColours(p("docs/screenshot.png"), &w), 4);
    EXPECT_EQ(w, 360);

    auto decode = [](const std::string& path) {
        std::string bytes = slurp(path);
        return eng::Texture::createWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                                 path);
    };
    auto drawn = decode(p("docs/screenshot.png"));
    auto committed = decode(std::string(HOOKLY_TEST_DATA) + "/../docs/screenshot.png");
    ASSERT_TRUE(drawn && committed);
    // Equal sizes are required first, because the loop below uses one index for both pixel arrays.
    ASSERT_EQ(committed->getPixelsWide(), drawn->getPixelsWide());
    ASSERT_EQ(committed->getPixelsHigh(), drawn->getPixelsHigh());
    const auto &a = drawn->getPixels(), &b = committed->getPixels();
    size_t differ = 0;
    // Counts pixels, not channels: one that differs in red and blue still adds 1. Alpha is not
    // compared.
    for (size_t i = 0; i < a.size(); i += 4)
        differ += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    EXPECT_EQ(differ, 0u) << "docs/screenshot.png is stale: draw it again with the README's command";
}

TEST_F(Program, RefusesToRunInvisiblyWithoutHeadless)
{
    SKIP_WITHOUT_WINDOW();
    // SDL accepts both of these drivers, but nothing they draw can be seen. The program must leave
    // with code 1 and name --headless instead of playing on for 600 frames.
    for (const char* driver : {"offscreen", "dummy"}) {
        Result r = runProgram({"env", std::string("SDL_VIDEODRIVER=") + driver, exe_, "--res", HOOKLY_RES_DIR,
                               "--save-dir", p("save"), "--frames", "600"},
                              dir_);
        EXPECT_EQ(r.code, 1) << driver << ": " << r.output;
        EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("DISPLAY"), std::string::npos) << r.output;
    }
    // No display at all, or one that does not answer: the message tells which.
    struct Case {
        std::vector<std::string> env;
        std::string said;
    } cases[] = {
        {{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {{"-u", "WAYLAND_DISPLAY", "DISPLAY=:987"}, "cannot reach the display DISPLAY=':987'"},
    };
    for (const Case& c : cases) {
        // A video driver chosen in the tester's environment would bypass the search for a display
        // that these cases are about.
        std::vector<std::string> args = {"env", "-u", "SDL_VIDEODRIVER"};
        args.insert(args.end(), c.env.begin(), c.env.end());
        args.insert(args.end(), {exe_, "--res", HOOKLY_RES_DIR, "--save-dir", p("save"), "--frames", "5"});
        Result r = runProgram(args, dir_);
        EXPECT_EQ(r.code, 1) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    }
}

TEST_F(Program, BadScriptLinesStopWithExitTwoNamingTheLine)
{
    Result unknown = headless("frames 1\n# fine\nfly 3\n");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.output.find("line 3"), std::string::npos) << unknown.output;

    // A well-formed command also stops the script when its node does not exist.
    Result noNode = headless("frames 2\ntap-node No_Such/Node_Anywhere\n");
    EXPECT_EQ(noNode.code, 2);
    EXPECT_NE(noNode.output.find("line 2"), std::string::npos) << noNode.output;
}

// Where time_t has 32 bits (32-bit arm) the virtual clock ends in 2038: a
// jump past it is a bad line, not a clock wrapped to 1901.
// A script that is no script, and output files that do not arrive whole:
// exit 2 with a message that names the file.
TEST_F(Program, ScriptInputAndOutputFilesAreChecked)
{
    // The test's own folder is passed as the script.
    Result folder = runProgram(
        {exe_, "--headless", "--res", HOOKLY_RES_DIR, "--save-dir", p("save"), "--script", dir_.string()}, dir_);
    EXPECT_EQ(folder.code, 2);
    EXPECT_NE(folder.output.find("'" + dir_.string() + "': a folder, not a script"), std::string::npos)
        << folder.output;
    // /dev/zero never ends, so a program that simply read it to the end would hang here.
    Result device = runProgram(
        {exe_, "--headless", "--res", HOOKLY_RES_DIR, "--save-dir", p("save"), "--script", "/dev/zero"}, dir_);
    EXPECT_EQ(device.code, 2);
    EXPECT_NE(device.output.find("'/dev/zero': not a file or a pipe"), std::string::npos) << device.output;

    // A full disk: every write to /dev/full fails with ENOSPC.
    for (const char* command : {"screenshot", "tree", "dump"}) {
        Result r = headless(std::string("frames 2\n") + command + " /dev/full\n");
        EXPECT_EQ(r.code, 2) << command;
        EXPECT_NE(r.output.find("line 2: cannot write"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("'/dev/full'"), std::string::npos) << r.output;
    }
}

TEST_F(Program, AdvanceClockPastTheEndOfTimeIsABadLine)
{
    // The clock's end can only be reached where time_t is narrow; elsewhere the jump below is an
    // ordinary one.
    if (sizeof(time_t) > 4) GTEST_SKIP() << "64-bit time_t: no script reaches its end";
    // A day and a half before the end, then three days on.
    Result r = headless("frames 1\nadvance-clock 259200\n", {"--clock", "2038-01-18 00:00:00"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
}

TEST_F(Program, ScriptDumpsTreeAndStateAndTakesAScreenshot)
{
    // The frames after "quit" would take far too long, so the run ends in time only if quit drops
    // the rest of the script.
    Result r = headless("frames 10\ntap 360 640\nframes 2\nvideo-ready no\nreward true 5\ntree " + p("tree.json") +
                        "\ndump " + p("dump.json") + "\nscreenshot " + p("shot.png") + "\nquit\nframes 100000000\n");
    ASSERT_EQ(r.code, 0) << r.output;

    rapidjson::Document tree;
    // The tree is nested: each node has its type, its position as a pair, and its children,
    // starting with the scene itself.
    tree.Parse(slurp(p("tree.json")).c_str());
    ASSERT_TRUE(tree.IsObject());
    EXPECT_STREQ(tree["type"].GetString(), "Scene");
    ASSERT_TRUE(tree["children"].IsArray());
    EXPECT_GT(tree["children"].Size(), 0u);
    EXPECT_EQ(tree["position"].Size(), 2u);

    rapidjson::Document dump;
    dump.Parse(slurp(p("dump.json")).c_str());
    ASSERT_TRUE(dump.IsObject());
    // Missing keys are reported one by one, so a change in the dump's layout names what went.
    for (const char* key : {"uiData", "uiDataTime", "LayerFishHome", "round", "caughtFish", "hostCalls"})
        EXPECT_TRUE(dump.HasMember(key)) << key;
    EXPECT_TRUE(dump["uiData"]["curCoin"].IsInt());
    // The collection always has 100 entries, each written as a pair.
    EXPECT_EQ(dump["uiData"]["fishInfoBox"].Size(), 100u);
    EXPECT_EQ(dump["uiData"]["fishInfoBox"][0].Size(), 2u);
    EXPECT_TRUE(dump["uiDataTime"]["onLineSecond"].IsInt());
    EXPECT_TRUE(dump["hostCalls"].IsArray());

    int w = 0;
    EXPECT_GT(distinctColours(p("shot.png"), &w), 1);
    EXPECT_EQ(w, 450); // the frame is the default window size
}

TEST_F(Program, VirtualClockDrivesTheOneSecondTicksAlsoInTheBackground)
{
    // Three dumps are compared: a after 60 frames, b after 600 more, and c after 300 frames in the
    // background and a clock jump of 20 seconds.
    Result r = headless("frames 60\ndump " + p("a.json") + "\nframes 600\ndump " + p("b.json") +
                            "\nbackground\nframes 300\nadvance-clock 20\ndump " + p("c.json") + "\nforeground\n",
                        {"--clock", "2025-06-01 12:00:00"});
    ASSERT_EQ(r.code, 0) << r.output;
    rapidjson::Document a, b, c;
    a.Parse(slurp(p("a.json")).c_str());
    b.Parse(slurp(p("b.json")).c_str());
    c.Parse(slurp(p("c.json")).c_str());
    ASSERT_TRUE(a.IsObject() && b.IsObject() && c.IsObject());
    auto online = [](rapidjson::Document& d) { return d["uiDataTime"]["onLineSecond"].GetInt(); };
    // The counter runs down, so the earlier value minus the later one gives the seconds that
    // passed.
    EXPECT_EQ(online(a) - online(b), 10); // 600 frames = 10 virtual seconds
    // The clock runs on while the game is paused, and a jump of the clock
    // ticks every second it skips.
    EXPECT_EQ(online(b) - online(c), 25);
    // The time spent in the background counts up and must come to the same 25 seconds.
    EXPECT_EQ(c["uiData"]["timeBackGround"].GetInt(), 25);
}

TEST_F(Program, TapNodePressesTheButtonAtItsCentre)
{
    // The first screen's privacy popup: its policy button opens a web page,
    // which the headless program only logs.
    Result r = headless("frames 400\ntap-node Scene/Button_Node_1/Button_1\nframes 3\n", {"--log-level=info"});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("open url: http"), std::string::npos) << r.output;
}

TEST_F(Program, FramesEndLikeClosingTheWindowAndSave)
{
    // There is no script here: the frame limit alone ends the run, and the picture comes from the
    // command line's own option.
    Result r = headless("", {"--frames", "30", "--seed", "7", "--clock", "2025-06-01 12:00:00", "--screen", "1080x2160",
                             "--screenshot", p("tall.png")});
    ASSERT_EQ(r.code, 0) << r.output;
    // Running out of frames has to take the same way out as a closed window, which writes the
    // save.
    EXPECT_TRUE(fs::exists(dir_ / "save" / "hookly_rms_db")) << r.output;
    int w = 0;
    EXPECT_GT(distinctColours(p("tall.png"), &w), 1);
    // The picture has the width given by --screen, not the default window's 450.
    EXPECT_EQ(w, 1080);
}

TEST_F(Program, LongScriptCommandsStopOnASignalAndSave)
{
    // Each script has one command whose count is the largest 32-bit int. It cannot finish within
    // the limit, so the signal has to be noticed in the middle of the command and not only between
    // lines.
    const struct {
        const char* script;
        int sig;
    } cases[] = {
        {"frames 2147483647\n", SIGTERM},
        {"frames 200\ndrag 360 500 600 500 2147483647\nframes 5\n", SIGTERM},
        {"frames 200\nadvance-clock 2147483647\nframes 5\n", SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Removes the save of the case before, so the file found below was written by this run.
        fs::remove_all(dir_ / "save");
        std::ofstream(dir_ / "script.txt") << c.script;
        // The signal comes after 1.5 seconds, and the program then has 10 seconds to leave. If it
        // does not, it is killed and the code is -1.
        Result r = runAndSignal({exe_, "--headless", "--res", HOOKLY_RES_DIR, "--save-dir", (dir_ / "save").string(),
                                 "--clock", "2025-06-01 12:00:00", "--script", (dir_ / "script.txt").string()},
                                dir_, c.sig, 1.5, 10);
        EXPECT_EQ(r.code, 0) << r.output;
        // A new player's save appears only when the game leaves.
        EXPECT_TRUE(fs::exists(dir_ / "save" / "hookly_rms_db")) << r.output;
    }
}

// The values of a damaged save that used to crash, hang, lock the player out
// or show placeholders: the game starts, offers play, and a round runs.
TEST_F(Program, ADamagedSaveStartsAPlayableGame)
{
    std::string bytes = slurp(fs::path(HOOKLY_TEST_DATA) / "game" / "state" / "fixtures" / "valid_save.bin");
    // The offsets below fit only this layout, so a fixture that has been replaced fails here
    // instead of being damaged in the wrong places.
    ASSERT_EQ(bytes.size(), 1842u);
    // Writes a 32-bit value with its lowest byte first: 300000, which is 0x000493E0, becomes the
    // bytes E0 93 04 00.
    auto put = [&bytes](size_t off, int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[off + i] = static_cast<char>(uint32_t(v) >> (8 * i));
    };
    put(223, 2147483647); // line
    put(227, 1000000);    // hooks
    put(1037, 5);         // role
    put(1081, 7);         // ship
    put(159, 7);          // sea map
    put(241, 300000);     // level of the first collection entry
    put(9, -5);           // coins
    fs::create_directories(dir_ / "save");
    std::ofstream(dir_ / "save" / "hookly_rms_db", std::ios::binary) << bytes;

    Result r = headless("frames 200\ntap-node Panel_page_2/Button_4\nframes 300\ndump " + p("state.json") + "\n",
                        {"--clock", "2025-06-01 12:00:00", "--seed", "3"});
    ASSERT_EQ(r.code, 0) << r.output;
    // Values are corrected in two ways. Some go to the nearest end of their range, such as coins
    // from -5 to 0 and the sea map from 7 to 4; an unknown role or ship goes back to 0. Each
    // correction has its own log line.
    for (const char* line :
         {"save: fishLineM 2147483647 out of range, now 61", "save: fishRoleID 5 out of range, now 0",
          "save: fishShipID 7 out of range, now 0", "save: ThemeID 7 out of range, now 4",
          "save: fishInfoBox[0].level 300000 out of range, now 5", "save: curCoin -5 out of range, now 0",
          "save: fishHookNum 1000000 out of range, now 61"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    rapidjson::Document d;
    d.Parse(slurp(p("state.json")).c_str());
    ASSERT_TRUE(d.IsObject() && d.HasMember("uiData") && d.HasMember("round")) << r.output;
    // The running game must hold the corrected value, not just report it.
    EXPECT_EQ(d["uiData"]["fishLineM"].GetInt(), 61);
    EXPECT_EQ(d["uiData"]["fishLifeNum"].GetInt(), 44); // play spent one of the 45 lives
    EXPECT_GT(d["round"]["catchCount"].GetInt(), 0);    // and the round is catching
}

// The colour of one pixel of a PNG.
uint32_t pixelAt(const std::string& path, int x, int y)
{
    std::string bytes = slurp(path);
    auto t =
        eng::Texture::createWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), path);
    // 0 stands for a file that cannot be decoded or a place outside the picture; black gives the
    // same value, so callers should compare with another colour.
    if (!t || x >= t->getPixelsWide() || y >= t->getPixelsHigh()) return 0;
    const auto& px = t->getPixels();
    // Rows follow each other without gaps, 4 bytes to a pixel: in a picture 450 wide, x 30 and y
    // 400 start at (400 * 450 + 30) * 4 = 720120.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(t->getPixelsWide()) + static_cast<size_t>(x)) * 4;
    // The same packing as in distinctColours: red lowest, alpha left out.
    return px[i] | px[i + 1] << 8 | px[i + 2] << 16;
}

// A save in a loop of links: the game starts, says so once in the log and
// on screen until tapped, and leaves the link as it was.
TEST_F(Program, ASaveThatCannotBeReadIsShownUntilTappedAndKept)
{
    fs::create_directories(dir_ / "save");
    // The link's target is its own name in the same folder, so following it never arrives; the
    // system reports that as too many levels of symbolic links.
    fs::create_symlink("hookly_rms_db", dir_ / "save" / "hookly_rms_db");
    // One picture is taken before the tap and one after. The run then goes through the background
    // and a normal end, so the link is looked at after the times when the game might save.
    Result r = headless("frames 200\nscreenshot " + p("notice.png") + "\ntap 360 640\nframes 2\nscreenshot " +
                        p("after.png") + "\nframes 2\nbackground\nframes 2\n");
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string line = "cannot be read (Too many levels of symbolic links)";
    size_t at = r.output.find(line);
    EXPECT_NE(at, std::string::npos) << r.output;
    // Searching again from just behind the first match finds any repetition.
    EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << "said once\n" << r.output;
    // is_symlink looks at the link itself, where a check that follows links would fail on the
    // loop.
    EXPECT_TRUE(fs::is_symlink(dir_ / "save" / "hookly_rms_db"));
    EXPECT_EQ(fs::read_symlink(dir_ / "save" / "hookly_rms_db"), "hookly_rms_db");
    // The notice's panel covers the middle of the screen, then is gone.
    const uint32_t panel = 20 | 24 << 8 | 32 << 16;
    EXPECT_EQ(pixelAt(p("notice.png"), 30, 400), panel);
    EXPECT_NE(pixelAt(p("after.png"), 30, 400), panel);
}

TEST_F(Program, UnwritableSaveDirectoryIsLoggedAndPlayGoesOn)
{
    // A regular file takes the place of the parent folder. Making a folder below it fails for
    // every user, root included, which removed write permission would not ensure.
    fs::path file = dir_ / "not_a_dir";
    std::ofstream(file) << "x";
    Result r = runProgram(
        {exe_, "--headless", "--res", HOOKLY_RES_DIR, "--save-dir", (file / "sub").string(), "--frames", "5"}, dir_);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("not writable"), std::string::npos) << r.output;
}

TEST_F(Program, WindowScreenshotUnderXvfbMatchesTheHeadlessOne)
{
    SKIP_WITHOUT_WINDOW();
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // Both runs need the same seed, clock and frame count, or they would show different moments.
    // The headless call repeats these values, so a change has to be made in both places.
    const std::vector<std::string> same = {"--res",   HOOKLY_RES_DIR,        "--seed",   "1",
                                           "--clock", "2025-06-01 12:00:00", "--frames", "120"};
    Result h = headless(
        "", {"--seed", "1", "--clock", "2025-06-01 12:00:00", "--frames", "120", "--screenshot", p("headless.png")});
    ASSERT_EQ(h.code, 0) << h.output;
    std::vector<std::string> renderers = {"sdl"};
#ifdef HOOKLY_HAVE_GLES
    renderers.push_back("gles");
#endif
    // Every renderer that was built in is compared with the same headless picture.
    for (const std::string& renderer : renderers) {
        SCOPED_TRACE(renderer);
        // The picture and the save directory carry the renderer's name, so the second renderer
        // also starts as a new player, like the headless run.
        const std::string shot = p(("win_" + renderer + ".png").c_str());
        std::vector<std::string> window = {// The GL driver leaks at exit (sanitizer builds would report it).
                                           "env",
                                           "LSAN_OPTIONS=detect_leaks=0",
                                           "xvfb-run",
                                           "-a",
                                           "-s",
                                           "-screen 0 800x1000x24",
                                           exe_,
                                           "--renderer",
                                           renderer,
                                           "--save-dir",
                                           p(("save_" + renderer).c_str()),
                                           "--screenshot",
                                           shot};
        window.insert(window.end(), same.begin(), same.end());
        Result w = runProgram(window, dir_);
        ASSERT_EQ(w.code, 0) << w.output;

        auto load = [](const std::string& path) {
            std::string bytes = slurp(path);
            return eng::Texture::createWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                                     path);
        };
        auto a = load(shot), b = load(p("headless.png"));
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->getPixelsWide(), 450);
        // Equal sizes are required before the loop reads both arrays with one index.
        ASSERT_EQ(a->getPixels().size(), b->getPixels().size());
        EXPECT_GT(distinctColours(shot), 1);
        // The GPU samples linearly, the rasteriser takes the nearest texel: the
        // two agree up to edge pixels.
        double diff = 0;
        for (size_t i = 0; i < a->getPixels().size(); ++i)
            diff += std::abs(a->getPixels()[i] - b->getPixels()[i]);
        // This is the mean difference per channel on a scale of 0 to 255, so it allows a little
        // over 2 percent: enough for soft edges, too little for a missing picture.
        EXPECT_LT(diff / static_cast<double>(a->getPixels().size()), 6.0);
    }
}

TEST_F(Program, WindowFitsTheScreenIsRememberedAndShowsPausedInTheBackground)
{
    SKIP_WITHOUT_WINDOW();
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    std::ofstream(dir_ / "pause.txt") << "frames 200\nscreenshot " << p("playing.png") << "\nbackground\nframes 5\n"
                                      << "screenshot " << p("paused.png") << "\nforeground\nframes 5\nscreenshot "
                                      << p("resumed.png") << "\nquit\n";
    // Every start here uses the same save directory, so the window's place is carried from one run
    // to the next. xvfb-run -a picks a free display number, and the screen is only 600 pixels
    // high.
    auto windowed = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"env",          "LSAN_OPTIONS=detect_leaks=0",
                                         "xvfb-run",     "-a",
                                         "-s",           "-screen 0 1024x600x24",
                                         exe_,           "--res",
                                         HOOKLY_RES_DIR, "--save-dir",
                                         p("save")};
        args.insert(args.end(), extra.begin(), extra.end());
        return runProgram(args, dir_);
    };
    // Asked for more than the 600-pixel screen holds: it shrinks to fit.
    Result r = windowed({"--window=900x1600", "--script", p("pause.txt")});
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream memory(dir_ / "save" / "window.txt");
    int x = -1, y = -1, w = 0, h = 0;
    // The file holds one line with x, y, width and height; reading all four also proves that it
    // was written.
    ASSERT_TRUE(memory >> x >> y >> w >> h) << r.output;
    EXPECT_GE(y, 0);
    EXPECT_LE(h, 600);
    EXPECT_GE(x, 0);
    EXPECT_LE(x + w, 1024);
    // The shrunken window keeps the 9 to 16 shape it was asked for: at the full 600 pixels of
    // height it could be about 337 wide.
    EXPECT_NEAR(static_cast<double>(w) / h, 900.0 / 1600.0, 0.01);

    auto brightness = [](const std::string& path) {
        std::string bytes = slurp(path);
        auto t =
            eng::Texture::createWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), path);
        double sum = 0;
        for (size_t i = 0; t && i < t->getPixels().size(); i += 4)
            sum += t->getPixels()[i] + t->getPixels()[i + 1] + t->getPixels()[i + 2];
        // The three colours are summed but divided by the count of all channels, alpha included,
        // so the result is three quarters of the true mean. That does no harm, as these values are
        // only compared with each other. -1 marks a picture that could not be read.
        return t ? sum / static_cast<double>(t->getPixels().size()) : -1.0;
    };
    double playing = brightness(p("playing.png")), paused = brightness(p("paused.png"));
    EXPECT_GT(playing, 0);
    EXPECT_LT(paused, playing * 0.5); // the paused sign covers the game
    EXPECT_NEAR(brightness(p("resumed.png")), playing, playing * 0.1);

    // The next start without --window opens at the remembered size.
    std::ofstream(dir_ / "save" / "window.txt") << "10 20 300 533\n";
    Result again = windowed({"--frames", "5"});
    ASSERT_EQ(again.code, 0) << again.output;
    std::ifstream after(dir_ / "save" / "window.txt");
    ASSERT_TRUE(after >> x >> y >> w >> h);
    // The file is written again on leaving, so it now shows where the window really was.
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 533);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);

    // Fullscreen covers the screen and leaves the windowed memory alone.
    Result full = windowed({"--fullscreen", "--frames", "5", "--log-level=info"});
    ASSERT_EQ(full.code, 0) << full.output;
    EXPECT_NE(full.output.find("window: 1024x600 at 0,0, fullscreen"), std::string::npos) << full.output;
    // Had the fullscreen size been stored, the next windowed start would open as large as the
    // screen.
    EXPECT_EQ(slurp(dir_ / "save" / "window.txt"), "10 20 300 533\n");
}

#ifdef HOOKLY_HAVE_GLES
TEST_F(Program, DefaultRendererIsGlesAndFallsBackToSdlWithoutIt)
{
    SKIP_WITHOUT_WINDOW();
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // A missing EGL library stands for a machine without GLES2.
    struct Case {
        const char* eglDriver;
        const char* renderer; // the log line naming what draws
        int fallbackLines;
    } cases[] = {{"", "GLES2 renderer (depth 24, stencil 8, vsync on)", 0},
                 {"/nonexistent/libEGL.so.1", "(vsync on)", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        // env needs some word in this place. When no EGL library is given, a variable with no part
        // in the choice of renderer fills it; an empty argument would be taken for the command to
        // run.
        const std::string egl = c.eglDriver[0] ? std::string("SDL_VIDEO_EGL_DRIVER=") + c.eglDriver : "HOOKLY_TEST=1";
        // env removes the variable first and sets it afterwards, so a value from the tester's
        // shell never reaches the program.
        Result w = runProgram({"env",
                               "-u",
                               "SDL_VIDEO_EGL_DRIVER",
                               "LSAN_OPTIONS=detect_leaks=0",
                               egl,
                               "xvfb-run",
                               "-a",
                               "-s",
                               "-screen 0 800x1000x24",
                               exe_,
                               "--log-level",
                               "info",
                               "--res",
                               HOOKLY_RES_DIR,
                               "--save-dir",
                               p("save"),
                               "--frames",
                               "30",
                               "--screenshot",
                               p("shot.png")},
                              dir_);
        ASSERT_EQ(w.code, 0) << w.output;
        EXPECT_NE(w.output.find(c.renderer), std::string::npos) << w.output;
        int fallbacks = 0;
        // Counts every mention: each search starts one character behind the last match.
        for (size_t at = w.output.find("no GLES2 context"); at != std::string::npos;
             at = w.output.find("no GLES2 context", at + 1))
            ++fallbacks;
        // The fallback must be reported exactly once, and not at all when GLES works.
        EXPECT_EQ(fallbacks, c.fallbackLines) << w.output;
        EXPECT_GT(distinctColours(p("shot.png")), 4);
    }
}

TEST_F(Program, GlesWindowPlaysARound)
{
    SKIP_WITHOUT_WINDOW();
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // Neighbouring string literals join into one before the first + is applied, so this builds a
    // single script with the two output paths put in.
    std::ofstream(dir_ / "round.txt") << "frames 200\n"
                                         "tap-node Button_0\n" // the privacy terms
                                         "frames 30\n"
                                         "tap-node Panel_page_2/Button_4\n" // play
                                         "frames 90\n"
                                         "drag 360 500 600 500 30\n"
                                         "frames 120\n"
                                         "screenshot " +
                                             p("rise.png") + "\ndump " + p("state.json") + "\nquit\n";
    Result w = runProgram({"env",         "LSAN_OPTIONS=detect_leaks=0",
                           "xvfb-run",    "-a",
                           "-s",          "-screen 0 800x1000x24",
                           exe_,          "--renderer",
                           "gles",
                           "--no-vsync", // as benchmarks run it
                           "--log-level", "info",
                           "--res",       HOOKLY_RES_DIR,
                           "--save-dir",  p("save"),
                           "--seed",      "1",
                           "--clock",     "2025-06-01 12:00:00",
                           "--script",    (dir_ / "round.txt").string()},
                          dir_);
    ASSERT_EQ(w.code, 0) << w.output;
    EXPECT_NE(w.output.find("GLES2 renderer (depth 24, stencil 8, vsync off)"), std::string::npos) << w.output;
    std::string state = slurp(p("state.json"));
    // A new player has 30 lives, and play takes one. These checks search the raw text, so they
    // rely on the dump having no blank behind the colon.
    EXPECT_NE(state.find("\"fishLifeNum\":29"), std::string::npos) << "play spent a life";
    EXPECT_NE(state.find("\"roundState\":2"), std::string::npos) << "the hook is rising";
    EXPECT_GT(distinctColours(p("rise.png")), 4);
}
#endif

// Under a real window manager (its frame is what made the window creep down
// by a title bar on every start): a place kept by an older version beside
// the save is read once and moved to the state folder, three starts then
// open exactly there, a tiny --window is raised to the smallest usable size,
// the window carries the game's icon, and a second game on the same save
// shows why it leaves.
TEST_F(Program, TheWindowOpensWhereItWasToThePixelUnderAWindowManager)
{
    SKIP_WITHOUT_WINDOW();
    if (system("command -v xvfb-run >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1 && "
               "command -v xprop >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xvfb-run, openbox, xprop and xwininfo";
    // The data and state folders are kept apart here, since a single --save-dir would leave
    // nothing to move.
    fs::path data = dir_ / "data/hookly", state = dir_ / "state/hookly";
    fs::create_directories(data);
    std::ofstream(data / "window.txt") << "40 60 300 533\n";
    // "$@" is the game's whole command line, as handed over below. The script waits up to 100 *
    // 0.05 = 5 seconds for the window manager to announce itself, and up to 30 seconds each for
    // the icon and the message box, because a window appears some time after its program starts.
    // The first game is still running when the second one starts, so the save is locked. What the
    // script sees goes into files in $OUT, which are checked afterwards.
    std::ofstream(dir_ / "desk.sh") << R"(#!/bin/sh
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
for i in 1 2 3; do
  "$@" --frames 20 || exit 1
  cat "$STATE/window.txt" >> "$OUT/places.txt"
done
"$@" --frames 20 --window 60x60 || exit 1
cat "$STATE/window.txt" > "$OUT/small.txt"
"$@" --frames 100000000 &
first=$!
for i in $(seq 600); do xprop -name Hookly _NET_WM_ICON 2>/dev/null | head -c 60 > "$OUT/icon.txt"; grep -q "Icon (" "$OUT/icon.txt" && break; sleep 0.05; done
"$@" --frames 5 2> "$OUT/second.txt" &
second=$!
for i in $(seq 600); do
  xwininfo -root -tree | grep -q '"Hookly is already running"' && { echo shown > "$OUT/box.txt"; break; }
  sleep 0.05
done
kill $second; kill $first; wait $first
kill $wm
)";
    // xvfb-run starts the script as a program, so it needs the right to be executed.
    fs::permissions(dir_ / "desk.sh", fs::perms::owner_all);
    // No --save-dir is given, so the XDG folders decide where files go. STATE and OUT are for the
    // script alone, and the words behind the script's name become its "$@".
    Result r = runProgram({"env", "-u", "HOOKLY_LOG", "LSAN_OPTIONS=detect_leaks=0", "HOME=" + p("home"),
                           "XDG_DATA_HOME=" + p("data"), "XDG_STATE_HOME=" + p("state"), "XDG_CACHE_HOME=" + p("cache"),
                           "STATE=" + state.string(), "DATA=" + data.string(), "OUT=" + dir_.string(), "xvfb-run", "-a",
                           "-s", "-screen 0 1024x900x24", (dir_ / "desk.sh").string(), exe_, "--res", HOOKLY_RES_DIR},
                          dir_);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "") << "a default start prints nothing";
    EXPECT_FALSE(fs::exists(data / "window.txt")) << "moved to the state folder";
    // The first line shows that the old place was taken over; the other two show that saving and
    // opening again does not move the window by a single pixel.
    EXPECT_EQ(slurp(dir_ / "places.txt"), "40 60 300 533\n40 60 300 533\n40 60 300 533\n");
    int x = 0, y = 0, w = 0, h = 0;
    std::istringstream(slurp(dir_ / "small.txt")) >> x >> y >> w >> h;
    // 60x60 was asked for; 270 x 480 is the smallest size, again 9 to 16.
    EXPECT_EQ(w, 270);
    EXPECT_EQ(h, 480);
    // The second game gives its reason twice: as text on stderr, and in the box that the script
    // found by its title.
    EXPECT_NE(slurp(dir_ / "second.txt").find("is in use by process"), std::string::npos) << slurp(dir_ / "second.txt");
    EXPECT_EQ(slurp(dir_ / "box.txt"), "shown\n");
    EXPECT_NE(slurp(dir_ / "icon.txt").find("Icon (128 x 128)"), std::string::npos) << "the window's own icon";
}

// --audio-out: the mixer's output in game time, 800 frames a step. The
// splash is silent; the privacy popup's button and the home's music are not;
// in the background the file goes on with silence.
TEST_F(Program, AudioOutWritesTheSoundOfEveryFrameInGameTime)
{
    Result r = headless("frames 200\ntap-node Button_0\nframes 100\nbackground\nframes 60\nquit\n",
                        {"--audio-out", p("sound.wav")});
    ASSERT_EQ(r.code, 0) << r.output;
    std::string wav = slurp(p("sound.wav"));
    // 44 bytes is the length of the plain WAV header, whose fields are read at fixed offsets
    // below.
    ASSERT_GE(wav.size(), 44u);
    auto u32 = [&](size_t at) {
        // WAV numbers have their lowest byte first. The cast to uint8_t is needed because a plain
        // char may be signed, and a byte above 127 would then spread ones over the higher bits.
        return uint32_t(uint8_t(wav[at])) | uint32_t(uint8_t(wav[at + 1])) << 8 | uint32_t(uint8_t(wav[at + 2])) << 16 |
               uint32_t(uint8_t(wav[at + 3])) << 24;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // Offset 24 holds the sample rate: 48000 samples a second over 60 steps a second give the 800
    // frames a step.
    EXPECT_EQ(u32(24), 48000u);
    // A frame is 4 bytes, two channels of 16 bits each. Offset 40 holds the length of the sound
    // data, which must match what really follows the header.
    const size_t frames = (wav.size() - 44) / 4;
    EXPECT_EQ(u32(40), frames * 4);
    // 200 + 100 + 60 steps (a tap takes no step of its own).
    EXPECT_EQ(frames, 360u * 800);
    auto loudest = [&](size_t fromStep, size_t toStep) {
        int most = 0;
        for (size_t i = fromStep * 800; i < toStep * 800; ++i) {
            // Reads only the first channel of each frame. The sample is widened to int before abs,
            // because -32768 has no positive partner in 16 bits.
            int16_t s = static_cast<int16_t>(uint8_t(wav[44 + 4 * i]) | uint8_t(wav[45 + 4 * i]) << 8);
            most = std::max(most, std::abs(int(s)));
        }
        return most;
    };
    // The last step before the tap is left out of the silent part.
    EXPECT_EQ(loudest(0, 199), 0) << "the splash";
    EXPECT_GT(loudest(200, 300), 3000) << "the button and the music";
    // Step 300, the first in the background, is skipped: a 5 ms fade is 240 frames and ends within
    // its 800.
    EXPECT_EQ(loudest(301, 360), 0) << "in the background (after its 5 ms fade)";

    // The option is refused while the command line is read, before a window is needed, so this
    // part also runs where there is no display.
    Result windowed = runProgram({exe_, "--audio-out", p("x.wav")}, dir_);
    EXPECT_EQ(windowed.code, 2);
    EXPECT_NE(windowed.output.find("--audio-out needs --headless"), std::string::npos) << windowed.output;
}
