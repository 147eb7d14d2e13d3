/*
 * Turns script text into the commands ScriptRunner executes. load() pulls the file into memory
 * under a size cap, parse() cuts it into lines, and parseLine() looks up the first word in a table
 * and lets readArg() convert the remaining words by that entry's kind letters. Parsing stops at
 * the first error, but commands from earlier lines stay in `out`, so a caller must test the result
 * before using them.
 */
#include "desktop/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Op = ScriptCommand::Op;

// Argument kinds: 'f' number, 'n' count (integer ≥ 0), 'i' integer,
// 'y' yes|no, 'b' true|false, 'k' the word "back", 's' a word (path, file).
struct Syntax {
    Op op;
    // One kind letter per argument, in order; the string's length is also the exact argument count
    // parseLine() demands.
    const char* args;
    const char* usage;
};

// Built on the first call and shared by later ones. A new command needs a row here, an Op, and a
// case in ScriptRunner::execute().
const std::map<std::string, Syntax>& table()
{
    static const std::map<std::string, Syntax> t = {
        {"frames", {Op::Frames, "n", "frames N"}},
        {"tap", {Op::Tap, "ff", "tap X Y"}},
        {"down", {Op::Down, "ff", "down X Y"}},
        {"move", {Op::Move, "ff", "move X Y"}},
        {"up", {Op::Up, "ff", "up X Y"}},
        {"drag", {Op::Drag, "ffffn", "drag X1 Y1 X2 Y2 N"}},
        {"tap-node", {Op::TapNode, "s", "tap-node PATH"}},
        {"key", {Op::KeyBack, "k", "key back"}},
        {"background", {Op::Background, "", "background"}},
        {"foreground", {Op::Foreground, "", "foreground"}},
        {"video-ready", {Op::VideoReady, "y", "video-ready yes|no"}},
        {"reward", {Op::Reward, "bi", "reward true|false ID"}},
        {"advance-clock", {Op::AdvanceClock, "i", "advance-clock SECONDS"}},
        {"screenshot", {Op::Screenshot, "s", "screenshot FILE"}},
        {"dump", {Op::Dump, "s", "dump FILE"}},
        {"tree", {Op::Tree, "s", "tree FILE"}},
        {"quit", {Op::Quit, "", "quit"}},
    };
    return t;
}

// errno is cleared first because strtod sets it only on failure. The whole word must be consumed,
// so "1.5" passes and "1.5x" does not; "1e999" fails by range, while "inf" and "nan" parse and are
// then refused by isfinite.
bool number(const std::string& w, double& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtod(w.c_str(), &end);
    return errno == 0 && end != w.c_str() && *end == '\0' && std::isfinite(out);
}

bool integer(const std::string& w, double& out)
{
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(w.c_str(), &end, 10);
    // The value is parsed as long long, then held to 32 bits. A double stores that range exactly,
    // so the casts back to int or long in ScriptRunner lose nothing.
    if (errno != 0 || end == w.c_str() || *end != '\0' || v > 2147483647LL || v < -2147483648LL) return false;
    out = static_cast<double>(v);
    return true;
}

// Numbers are appended to `nums`, so their order there is the order on the line. A letter in the
// table without a case here makes its command fail on each use.
bool readArg(char kind, const std::string& w, ScriptCommand& c)
{
    double v = 0;
    switch (kind) {
    case 'f':
        if (!number(w, v)) return false;
        c.nums.push_back(v);
        return true;
    case 'n':
    case 'i':
        if (!integer(w, v) || (kind == 'n' && v < 0)) return false;
        c.nums.push_back(v);
        return true;
    case 'y':
    case 'b': {
        const char* yes = kind == 'y' ? "yes" : "true";
        const char* no = kind == 'y' ? "no" : "false";
        if (w != yes && w != no) return false;
        c.flag = w == yes;
        return true;
    }
    case 'k':
        return w == "back";
    case 's':
        c.text = w;
        return true;
    default:
        return false;
    }
}

} // namespace

bool Script::parseLine(const std::string& raw, ScriptCommand& out, bool& empty, std::string& error)
{
    // The cut falls at the first '#', even inside a word, and words then split at white space, so
    // a path can hold neither. Without a '#', find() gives npos and substr() keeps the whole line.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    empty = words.empty();
    if (empty) return true;

    auto it = table().find(words[0]);
    if (it == table().end()) {
        error = "unknown command '" + words[0] + "'";
        return false;
    }
    const Syntax& syn = it->second;
    const std::string kinds = syn.args;
    // Resets whatever the caller passed in; readArg() appends, so old numbers would otherwise
    // shift the new ones.
    out = ScriptCommand();
    out.op = syn.op;
    // words[0] is the command itself: "drag 0 0 100 50 10" gives six words, and 6 - 1 matches the
    // five letters of "ffffn".
    if (words.size() - 1 != kinds.size()) {
        error = std::string("wrong number of arguments, expected: ") + syn.usage;
        return false;
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (!readArg(kinds[i], words[i + 1], out)) {
            error = "bad argument '" + words[i + 1] + "', expected: " + syn.usage;
            return false;
        }
    }
    return true;
}

bool Script::parse(const std::string& text, std::vector<ScriptCommand>& out, std::string& error)
{
    out.clear();
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (line.size() > kMaxLineBytes) {
            error = "line " + std::to_string(n) + ": longer than " + std::to_string(kMaxLineBytes) + " bytes";
            return false;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ScriptCommand c;
        bool empty = false;
        std::string why;
        if (!parseLine(line, c, empty, why)) {
            error = "line " + std::to_string(n) + ": " + why;
            return false;
        }
        if (empty) continue;
        // Counted over blank and comment lines too, so messages at run time point at the line seen
        // in an editor.
        c.line = n;
        out.push_back(c);
    }
    return true;
}

bool Script::load(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    // O_NOCTTY keeps a terminal given as the path from becoming the controlling one, since its
    // type is tested only after opening. Testing the descriptor means the file checked is the file
    // read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::string("cannot read it: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(fd);
        error = S_ISDIR(st.st_mode) ? "a folder, not a script" : "not a file or a pipe, not a script";
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot read it: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // Tested before appending, so `text` never grows past the cap: exactly 4194304 bytes pass,
        // one more fails.
        if (text.size() + static_cast<size_t>(n) > kMaxBytes) {
            error = "longer than " + std::to_string(kMaxBytes >> 20) + " MiB";
            ::close(fd);
            return false;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}
