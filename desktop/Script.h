#pragma once
// Automation scripts: one command a line, '#' starts a comment, blank lines
// are skipped. Parsing checks every line before anything runs, so a bad line
// stops the script before its first frame.
//
//   frames N | tap X Y | down X Y | move X Y | up X Y | drag X1 Y1 X2 Y2 N
//   tap-node PATH | key back | background | foreground | video-ready yes|no
//   reward true|false ID | advance-clock SECONDS
//   screenshot FILE | dump FILE | tree FILE | quit
#include <cstddef>
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Op {
        Frames,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        TapNode,
        KeyBack,
        Background,
        Foreground,
        VideoReady,
        Reward,
        AdvanceClock,
        Screenshot,
        Dump,
        Tree,
        Quit
    };
    Op op = Op::Quit;
    std::vector<double> nums; // numeric arguments in order
    std::string text;         // PATH or FILE
    bool flag = false;        // video-ready yes, reward true
    int line = 0;
};

class Script {
  public:
    // A script is typed or generated commands: far below these, and a
    // bigger file (or an endless stream) is a mistake, not a script.
    static constexpr size_t kMaxBytes = 4 << 20;
    static constexpr size_t kMaxLineBytes = 4096; // a path of PATH_MAX and its command

    // Reads a script file: a regular file or a pipe, at most kMaxBytes. A
    // folder, a device or a socket is refused; false with `error`.
    static bool load(const std::string& path, std::string& text, std::string& error);
    // Parses a whole script; false with `error` naming the line ("line 3: …"),
    // also for a line longer than kMaxLineBytes.
    static bool parse(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
    // One line; false with `error` (without the line prefix). A blank or
    // comment line succeeds with `empty` set.
    static bool parseLine(const std::string& line, ScriptCommand& out, bool& empty, std::string& error);
};
