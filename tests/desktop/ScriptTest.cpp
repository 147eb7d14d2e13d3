/*
 * Checks the script reader in three layers: parseLine turns one line into a command, parse splits
 * a whole text and numbers its lines, and load fetches the text from a path. Failures come back as
 * false with a message, which parse prefixes with the line number. The two size caps sit in
 * different layers: parse limits one line, load limits the whole input.
 */
#include "desktop/Script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using Op = ScriptCommand::Op;

namespace {
// One line and the command expected from it. For a line that must fail, only the line and ok
// matter.
struct Case {
    const char* line;
    bool ok;
    Op op;
    std::vector<double> nums;
    std::string text;
    bool flag;
};
} // namespace

TEST(Script, ParsesEachCommandAndRejectsBadArguments)
{
    // The switch words are not shared: video-ready takes yes or no, reward takes true or false.
    // Counts must be whole and not negative, while clock steps and coordinates may be negative. A
    // reward number beyond 32 bits and a "nan" coordinate are refused, as are surplus arguments.
    const Case cases[] = {
        {"frames 120", true, Op::Frames, {120}, "", false},
        {"  tap 360 640.5  # centre", true, Op::Tap, {360, 640.5}, "", false},
        {"down -1 2", true, Op::Down, {-1, 2}, "", false},
        {"move 3 4", true, Op::Move, {3, 4}, "", false},
        {"up 5 6", true, Op::Up, {5, 6}, "", false},
        {"drag 100 200 300 400 30", true, Op::Drag, {100, 200, 300, 400, 30}, "", false},
        {"tap-node Node_UI/Button_2", true, Op::TapNode, {}, "Node_UI/Button_2", false},
        {"key back", true, Op::KeyBack, {}, "", false},
        {"background", true, Op::Background, {}, "", false},
        {"foreground", true, Op::Foreground, {}, "", false},
        {"video-ready no", true, Op::VideoReady, {}, "", false},
        {"video-ready yes", true, Op::VideoReady, {}, "", true},
        {"reward true 7", true, Op::Reward, {7}, "", true},
        {"reward false 3", true, Op::Reward, {3}, "", false},
        {"advance-clock -86400", true, Op::AdvanceClock, {-86400}, "", false},
        {"screenshot out.png", true, Op::Screenshot, {}, "out.png", false},
        {"dump state.json", true, Op::Dump, {}, "state.json", false},
        {"tree tree.json", true, Op::Tree, {}, "tree.json", false},
        {"quit", true, Op::Quit, {}, "", false},
        // errors
        {"jump 1", false, Op::Quit, {}, "", false},
        {"frames", false, Op::Quit, {}, "", false},
        {"frames -1", false, Op::Quit, {}, "", false},
        {"frames 1.5", false, Op::Quit, {}, "", false},
        {"frames 10 20", false, Op::Quit, {}, "", false},
        {"tap 1 y", false, Op::Quit, {}, "", false},
        {"tap 1 nan", false, Op::Quit, {}, "", false},
        {"drag 1 2 3 4", false, Op::Quit, {}, "", false},
        {"key home", false, Op::Quit, {}, "", false},
        {"video-ready maybe", false, Op::Quit, {}, "", false},
        {"reward yes 1", false, Op::Quit, {}, "", false},
        {"reward true 99999999999", false, Op::Quit, {}, "", false},
        {"quit now", false, Op::Quit, {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand cmd;
        // Starts as true, so the check below proves that parseLine clears it for a real command.
        bool empty = true;
        std::string error;
        ASSERT_EQ(Script::parseLine(c.line, cmd, empty, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_FALSE(empty);
        EXPECT_EQ(cmd.op, c.op);
        // Exact comparison of doubles works here because whole numbers and 640.5 have exact binary
        // forms.
        EXPECT_EQ(cmd.nums, c.nums);
        EXPECT_EQ(cmd.text, c.text);
        EXPECT_EQ(cmd.flag, c.flag);
    }
}

TEST(Script, SkipsCommentsAndNamesTheBadLine)
{
    std::vector<ScriptCommand> out;
    std::string error;
    ASSERT_TRUE(Script::parse("# setup\n\nframes 2\r\n   # indented comment\ntap 1 2\n", out, error)) << error;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].line, 3);
    EXPECT_EQ(out[1].line, 5);

    EXPECT_FALSE(Script::parse("frames 1\nframes 2\nwarp 9\n", out, error));
    // rfind from position 0 matches only at the start, so the message must begin with the line
    // number.
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    EXPECT_NE(error.find("warp"), std::string::npos);
}

TEST(Script, ALineOverTheCapIsABadLine)
{
    std::vector<ScriptCommand> out;
    std::string error;
    // "screenshot " is 11 bytes, so this path fills the line to exactly 4096, the newline not
    // counted. One more letter makes 4097 and fails.
    std::string path(Script::kMaxLineBytes - 11, 'a');
    ASSERT_TRUE(Script::parse("frames 1\nscreenshot " + path + "\n", out, error)) << error;
    EXPECT_FALSE(Script::parse("frames 1\nscreenshot " + path + "a\n", out, error));
    EXPECT_EQ(error, "line 2: longer than 4096 bytes");
}

// What may be read as a script: a file or a pipe, up to the size cap.
TEST(Script, LoadTakesFilesAndPipesUpToTheCapAndNothingElse)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hookly_script_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "ok.txt") << "frames 1\n";
    std::ofstream(dir / "big.txt") << std::string(Script::kMaxBytes + 1, '#');
    // Exactly at the cap. It is one huge line, far over the line cap, yet load accepts it because
    // only parse looks at lines.
    std::ofstream(dir / "full.txt") << std::string(Script::kMaxBytes, '#');
    struct Case {
        std::string path;
        bool ok;
        std::string error;
    } cases[] = {
        {(dir / "ok.txt").string(), true, ""},
        {(dir / "full.txt").string(), true, ""},
        {(dir / "big.txt").string(), false, "longer than 4 MiB"},
        {dir.string(), false, "a folder, not a script"},
        {"/dev/zero", false, "not a file or a pipe, not a script"},
        {(dir / "missing.txt").string(), false, "cannot read it: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string text, error;
        EXPECT_EQ(Script::load(c.path, text, error), c.ok) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    // An endless pipe stops at the cap.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The shell's open of the pipe waits for a reader, so it runs as a separate process while load
    // opens the other end. cat ends only when a write fails after load has closed the pipe; until
    // then pclose would wait.
    FILE* endless = ::popen(("exec cat /dev/zero > " + (dir / "fifo").string()).c_str(), "w");
    std::string text, error;
    EXPECT_FALSE(Script::load((dir / "fifo").string(), text, error));
    EXPECT_EQ(error, "longer than 4 MiB");
    ::pclose(endless);
    fs::remove_all(dir);
}
