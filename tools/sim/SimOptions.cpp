/*
 * Turns the command line of hookly-sim into a study and runs it. parseSimOptions sets defaults,
 * reads the words from left to right, then resolves policies and price tables, so a bad name or
 * edit is reported before the output folder is touched. runSimCommand goes on only when that
 * succeeds: it claims the folder, plays the study, prints the totals and starts the plotting
 * script in a child process. The exit code tells the outcome: 2 for a bad command line, 130 for an
 * interrupted study, 1 for a failed step or run, 0 otherwise.
 */
#include "tools/sim/SimOptions.h"

#include "tools/sim/PriceTable.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The /proc link names the running binary even when it was found through PATH, where argv0 may be
// a bare name. Without the link, argv0 is taken relative to the current directory.
std::string selfExe(const char* argv0)
{
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::absolute(argv0).string() : p.string();
}

// Accepts a number only when the whole string is used up: "20x" stops at the x, and an empty
// string is turned down by its own test. errno is cleared first because strtol sets it on overflow
// but never resets it. out is written even when the result is false.
bool toInt(const std::string& s, long lo, long hi, long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == '\0' && errno == 0 && out >= lo && out <= hi;
}

std::string labelOf(const std::string& file)
{
    return file.empty() ? "default" : fs::path(file).stem().string();
}

// getline yields no part after a closing separator, so "a,b," gives two parts and an empty text
// gives none, while "a,,b" keeps the empty one in the middle.
std::vector<std::string> split(const std::string& text, char by)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);)
        out.push_back(part);
    return out;
}

struct TableArgs {
    std::string data, compare;
    bool hasCompare = false;
    std::vector<std::string> edits;
    std::string sweep;
};

// The tables the study plays: the base table with the edits (one variant,
// or one per swept value), and the one compared with. Every table is read
// and checked here, before anything plays.
bool buildVariants(const TableArgs& t, StudyOptions& s, std::string& error)
{
    PriceTable base;
    const std::string baseFile = t.data.empty() ? s.resDir + "/data/fish_data.json" : t.data;
    if (!base.load(baseFile, error)) return false;
    const std::string baseLabel = labelOf(t.data);
    // Holds a label, a file and a table text. Without --data both the file and the text stay
    // empty, and runStudy then makes no table folder for it.
    const StudyVariant plain{baseLabel, t.data, ""};

    std::vector<std::vector<std::string>> editSets;
    if (t.sweep.empty()) {
        editSets.push_back(t.edits);
    } else {
        // "line*=0.6,0.8,1.2": one variant per value after the operator.
        const size_t eq = t.sweep.find('=');
        if (eq == std::string::npos || eq + 1 >= t.sweep.size()) {
            error = "bad sweep '" + t.sweep + "' (KEY[INDEX]OP V1,V2,...)";
            return false;
        }
        // The swept edit goes after the --set edits, so it works on their result. With --set
        // line+=10 and --sweep line*=0.6,0.8 the lists are {line+=10, line*=0.6} and {line+=10,
        // line*=0.8}.
        for (const std::string& value : split(t.sweep.substr(eq + 1), ',')) {
            editSets.push_back(t.edits);
            editSets.back().push_back(t.sweep.substr(0, eq + 1) + value);
        }
    }
    for (const std::vector<std::string>& edits : editSets) {
        if (edits.empty()) {
            s.variants.push_back(plain);
            continue;
        }
        // Each edit set starts from a fresh copy of the base, made through its JSON text, so the
        // edits of one swept value don't pile up on the next.
        PriceTable table;
        table.parse(base.toJson(), error);
        // The label also names the variant's folder under the output directory, so it is built
        // from the edits; the base's name is put in front only when --data gave one.
        std::string label = t.data.empty() ? "" : baseLabel + "+";
        for (size_t k = 0; k < edits.size(); ++k) {
            if (!table.apply(edits[k], error)) return false;
            label += (k ? "," : "") + PriceTable::editLabel(edits[k]);
        }
        s.variants.push_back({label, "", table.toJson()});
    }
    if (t.hasCompare) {
        StudyVariant other = plain;
        if (!t.compare.empty()) {
            PriceTable check;
            if (!check.load(t.compare, error)) return false;
            other = {labelOf(t.compare), t.compare, ""};
        } else if (t.edits.empty() && t.sweep.empty()) {
            error = "--compare without a file compares the edited table with the plain one: give --set or --sweep";
            return false;
        }
        // Two variants with one label would share a folder and overwrite each other's CSVs, so the
        // compared table gives way: cheap becomes cheap-compare.
        for (const StudyVariant& v : s.variants)
            if (v.label == other.label) other.label += "-compare";
        s.reference = other.label;
        s.variants.insert(s.variants.begin(), other);
    }
    return true;
}

// Runs the plotting script with its arguments as they are (no shell).
int runPlot(const SimOptions& opt)
{
    std::vector<std::string> args = {opt.python, opt.plotScript, opt.study.outDir};
    for (const StudyVariant& v : opt.study.variants)
        args.push_back(v.label);
    // execvp wants mutable, null-terminated pointers. They point into args, so args must not
    // change from here until the child has started.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Empties the stdio buffers, or the child would hold a copy of unwritten text that could come
    // out a second time.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit leaves without running the parent's exit handlers
        // in the copy; 127 is the code a shell gives for a command not found.
        std::fprintf(stderr, "hookly-sim: cannot start %s\n", argv[0]);
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A script killed by a signal gives 128 plus its number, so SIGKILL (9) becomes 137 and can't
    // pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

// The text stops after "policies: " because the caller prints Policy::namesHelp() right behind it.
// The defaults named here are plain text, to be kept in step by hand with those the parser starts
// from.
const char* simUsage()
{
    return "usage: hookly-sim [options]   (--opt VALUE or --opt=VALUE)\n"
           "  --res DIR          built resources (default: res beside the build)\n"
           "  --out DIR          where the CSVs, plots and report go (default build/sim); an earlier\n"
           "                     study there is cleared, a folder of other files refused\n"
           "  --policies LIST    comma-separated policy names (default greedy,saver,video-lover)\n"
           "  --seeds N          runs per policy (default 20); --first-seed S (default 1)\n"
           "  --days D           simulated days per run (default 7)\n"
           "  --jobs J           session processes at once (default: the cores)\n"
           "  --data FILE        another price table (data/fish_data.json format)\n"
           "  --set EDIT         edit the table, repeatable: line*=0.8, hook[12]=5000, newfish[3..9]+=100\n"
           "                     (line, hook or newfish; [level] or [a..b], all when left out; =, *=, +=, -=)\n"
           "  --sweep EDIT       one table per value: line*=0.6,0.8,1.0,1.2\n"
           "  --compare [FILE]   also play FILE's table (without FILE: the table before --set/--sweep)\n"
           "                     and draw the differences with 90 % intervals across seeds\n"
           "  --no-plot          CSVs and study.txt only\n"
           "  --plot-script PY   the plotting script (default: the one of the source tree)\n"
           "  --quiet            no progress bar\n"
           "  --bench            measure rounds per second on one core and exit\n"
           "  --no-skips         also do the work only drawing reads (timeline values of art,\n"
           "                     particles' motion): slower, the same results\n"
           "policies: ";
}

SimParse parseSimOptions(int argc, char** argv, SimOptions& out, std::string& error)
{
    StudyOptions& s = out.study;
    s.selfExe = selfExe(argv[0]);
    fs::path exeDir = fs::path(s.selfExe).parent_path();
    // Two folders up from the binary's own: /p/build/bin/hookly-sim gives /p/res.
    s.resDir = (exeDir / "../../res").lexically_normal().string();
    s.outDir = "build/sim";
    // hardware_concurrency may return 0 when the count is unknown; with no job at all, runStudy
    // would launch nothing.
    s.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < argc; ++i)
        s.commandLine += (i ? " " : "") + std::string(argv[i]);
    // matplotlib comes from Debian's package: Debian's interpreter has it.
    if (fs::exists("/usr/bin/python3")) out.python = "/usr/bin/python3";
#ifdef HOOKLY_SIM_PLOT_SCRIPT
    out.plotScript = HOOKLY_SIM_PLOT_SCRIPT;
#endif
    std::string policies = "greedy,saver,video-lover";
    TableArgs tables;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], v;
        bool inlineValue = false;
        // Splits at the first '=' only, since edits have their own: --set=line*=0.8 becomes --set
        // with the value line*=0.8.
        if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            v = a.substr(eq + 1);
            a.resize(eq);
            inlineValue = true;
        }
        auto flag = [&](bool& target, bool value) {
            if (inlineValue) {
                error = a + " takes no value";
                return false;
            }
            target = value;
            return true;
        };
        if (a == "--help" || a == "-h") return SimParse::Help;
        if (a == "--no-plot" || a == "--quiet" || a == "--bench" || a == "--no-skips") {
            bool& target = a == "--no-plot" ? out.plot
                           : a == "--quiet" ? s.progress
                           : a == "--bench" ? out.bench
                                            : s.skipUnseen;
            if (!flag(target, a == "--bench")) return SimParse::Error;
            continue;
        }
        if (a == "--compare") {
            // The file is optional: a next word that is an option is not it.
            if (!inlineValue && i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) v = argv[++i];
            tables.compare = v;
            tables.hasCompare = true;
            continue;
        }
        static const char* const kWithValue[] = {"--res",  "--out",   "--policies",   "--data",
                                                 "--set",  "--sweep", "--seeds",      "--first-seed",
                                                 "--days", "--jobs",  "--plot-script"};
        bool known = false;
        for (const char* k : kWithValue)
            known = known || a == k;
        if (!known) {
            error = "unknown option '" + a + "'";
            return SimParse::Error;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return SimParse::Error;
            }
            v = argv[++i];
        }
        long n = 0;
        auto number = [&](long lo, long hi) {
            if (toInt(v, lo, hi, n)) return true;
            error = "bad value '" + v + "' for " + a + " (" + std::to_string(lo) + ".." + std::to_string(hi) + ")";
            return false;
        };
        if (a == "--res") {
            s.resDir = v;
        } else if (a == "--out") {
            s.outDir = v;
        } else if (a == "--policies") {
            policies = v;
        } else if (a == "--data") {
            tables.data = v;
        } else if (a == "--set") {
            tables.edits.push_back(v);
        } else if (a == "--sweep") {
            tables.sweep = v;
        } else if (a == "--plot-script") {
            out.plotScript = v;
        } else if (a == "--seeds") {
            if (!number(1, 10000)) return SimParse::Error;
            s.seeds = static_cast<int>(n);
        } else if (a == "--first-seed") {
            if (!number(0, 1000000)) return SimParse::Error;
            s.firstSeed = static_cast<unsigned>(n);
        } else if (a == "--days") {
            if (!number(1, 365)) return SimParse::Error;
            s.days = static_cast<int>(n);
        } else if (a == "--jobs") {
            if (!number(1, 1024)) return SimParse::Error;
            s.jobs = static_cast<int>(n);
        }
    }
    // Names are looked up after the loop because a later --policies replaces an earlier one, and
    // the default list too.
    for (const std::string& name : split(policies, ',')) {
        auto p = Policy::byName(name);
        if (!p) {
            error = "unknown policy '" + name + "'";
            return SimParse::Error;
        }
        s.policies.push_back(*p);
    }
    if (s.policies.empty()) {
        error = "no policy given";
        return SimParse::Error;
    }
    if (!fs::is_directory(s.resDir)) {
        error = "resource directory '" + s.resDir + "' not found (give it with --res DIR)";
        return SimParse::Error;
    }
    s.resDir = fs::absolute(s.resDir).string();
    // Comes after the resource folder is checked, since the base table is read from there unless
    // --data names another.
    if (!buildVariants(tables, s, error)) return SimParse::Error;
    return SimParse::Run;
}

int runSimCommand(int argc, char** argv)
{
    SimOptions opt;
    std::string error;
    switch (parseSimOptions(argc, argv, opt, error)) {
    case SimParse::Help:
        std::printf("%s%s\n", simUsage(), Policy::namesHelp());
        return 0;
    case SimParse::Error:
        std::fprintf(stderr, "hookly-sim: %s\n%s%s\n", error.c_str(), simUsage(), Policy::namesHelp());
        return 2;
    case SimParse::Run:
        break;
    }
    StudyOptions& s = opt.study;
    if (opt.bench) {
        // One core, one policy, whole sessions: rounds over the session
        // processes' CPU time, start-up and saving included.
        s.jobs = 1;
        s.seeds = std::min(s.seeds, 2);
        s.days = 1;
        s.policies.resize(1);
        s.variants.resize(1);
        s.reference.clear();
        opt.plot = false;
    }
    // Clears an earlier study, so it must come after the parsing: a mistyped option leaves the old
    // results in place. It runs for --bench too.
    if (!claimOutputFolder(s.outDir, error)) {
        std::fprintf(stderr, "hookly-sim: %s\n", error.c_str());
        return 1;
    }
    StudyResult r = runStudy(s);
    // 12000 rounds in 60 CPU seconds give 200, however many jobs ran side by side. Zero CPU time
    // gives 0 instead of a division by zero.
    const double perCore = r.cpuSeconds > 0 ? r.rounds / r.cpuSeconds : 0;
    std::printf("hookly-sim: %ld runs, %ld sessions, %ld rounds in %.1f s wall (%d jobs); %.0f rounds per CPU second, "
                "%.0f× real time per core\n",
                r.runs, r.sessions, r.rounds, r.wallSeconds, s.jobs, perCore,
                r.cpuSeconds > 0 ? r.playSeconds / r.cpuSeconds : 0);
    for (const std::string& f : r.failures)
        std::fprintf(stderr, "hookly-sim: FAILED %s\n", f.c_str());
    if (r.interrupted) {
        std::fprintf(stderr, "hookly-sim: interrupted; the CSVs in %s end early (study.txt: state interrupted)\n",
                     s.outDir.c_str());
        // 128 plus SIGINT's number 2, the usual shell code for a command ended by Ctrl-C; no plot
        // is drawn then.
        return 130;
    }
    if (opt.plot) {
        // The runs that did finish are still worth drawing when some failed.
        if (opt.plotScript.empty()) {
            std::fprintf(stderr, "hookly-sim: no plotting script (give it with --plot-script)\n");
            return 1;
        }
        if (runPlot(opt) != 0) {
            std::fprintf(stderr, "hookly-sim: the plotting step failed\n");
            return 1;
        }
        std::printf("hookly-sim: report in %s/report.html\n", s.outDir.c_str());
    }
    return r.failedRuns > 0 ? 1 : 0;
}
