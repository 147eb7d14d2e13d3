#include "tools/sim/SimOptions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string selfExe(const char* argv0)
{
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::absolute(argv0).string() : p.string();
}

bool toInt(const std::string& s, long lo, long hi, long& out)
{
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == '\0' && out >= lo && out <= hi;
}

std::string labelOf(const std::string& file)
{
    return file.empty() ? "default" : fs::path(file).stem().string();
}

} // namespace

const char* simUsage()
{
    return "usage: hookly-sim [options]\n"
           "  --res DIR          built resources (default: res beside the build)\n"
           "  --out DIR          where the CSVs, plots and summary go (default build/sim)\n"
           "  --policies LIST    comma-separated policy names (default greedy,saver,video-lover)\n"
           "  --seeds N          runs per policy (default 20); --first-seed S (default 1)\n"
           "  --days D           simulated days per run (default 7)\n"
           "  --jobs J           session processes at once (default: the cores)\n"
           "  --data FILE        another price table (data/fish_data.json format)\n"
           "  --compare FILE     also run FILE's table and draw both on one plot\n"
           "  --no-plot          CSVs and study.txt only\n"
           "  --plot-script PY   the plotting script (default: the one of the source tree)\n"
           "  --quiet            no progress bar\n"
           "  --bench            measure rounds per second on one core and exit\n"
           "policies: ";
}

SimParse parseSimOptions(int argc, char** argv, SimOptions& out, std::string& error)
{
    StudyOptions& s = out.study;
    s.selfExe = selfExe(argv[0]);
    fs::path exeDir = fs::path(s.selfExe).parent_path();
    s.resDir = (exeDir / "../../res").lexically_normal().string();
    s.outDir = "build/sim";
    s.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // matplotlib comes from Debian's package: Debian's interpreter has it.
    if (fs::exists("/usr/bin/python3")) out.python = "/usr/bin/python3";
#ifdef HOOKLY_SIM_PLOT_SCRIPT
    out.plotScript = HOOKLY_SIM_PLOT_SCRIPT;
#endif
    std::string policies = "greedy,saver,video-lover", data, compare;
    bool hasCompare = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--help" || a == "-h") return SimParse::Help;
        if (a == "--no-plot") {
            out.plot = false;
        } else if (a == "--quiet") {
            s.progress = false;
        } else if (a == "--bench") {
            out.bench = true;
        } else if (!value(v)) {
            return SimParse::Error;
        } else if (a == "--res") {
            s.resDir = v;
        } else if (a == "--out") {
            s.outDir = v;
        } else if (a == "--policies") {
            policies = v;
        } else if (a == "--data") {
            data = v;
        } else if (a == "--compare") {
            compare = v;
            hasCompare = true;
        } else if (a == "--plot-script") {
            out.plotScript = v;
        } else if (a == "--seeds" && toInt(v, 1, 10000, n)) {
            s.seeds = static_cast<int>(n);
        } else if (a == "--first-seed" && toInt(v, 0, 1000000, n)) {
            s.firstSeed = static_cast<unsigned>(n);
        } else if (a == "--days" && toInt(v, 1, 365, n)) {
            s.days = static_cast<int>(n);
        } else if (a == "--jobs" && toInt(v, 1, 1024, n)) {
            s.jobs = static_cast<int>(n);
        } else {
            error = "bad option or value: " + a + " " + v;
            return SimParse::Error;
        }
    }
    std::stringstream list(policies);
    for (std::string name; std::getline(list, name, ',');) {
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
    for (const std::string& f : {data, compare})
        if (!f.empty() && !fs::is_regular_file(f)) {
            error = "no price table at '" + f + "'";
            return SimParse::Error;
        }
    s.variants.push_back({labelOf(data), data});
    if (hasCompare) {
        StudyVariant other{labelOf(compare), compare};
        if (other.label == s.variants.front().label) other.label += "-compare";
        s.variants.push_back(other);
    }
    if (!fs::is_directory(s.resDir)) {
        error = "resource directory '" + s.resDir + "' not found (give it with --res DIR)";
        return SimParse::Error;
    }
    s.resDir = fs::absolute(s.resDir).string();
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
        opt.plot = false;
    }
    std::error_code ec;
    fs::create_directories(s.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "hookly-sim: cannot create '%s'\n", s.outDir.c_str());
        return 1;
    }
    StudyResult r = runStudy(s);
    const double perCore = r.cpuSeconds > 0 ? r.rounds / r.cpuSeconds : 0;
    std::printf("hookly-sim: %ld runs, %ld sessions, %ld rounds in %.1f s wall (%d jobs); %.0f rounds per CPU second\n",
                r.runs, r.sessions, r.rounds, r.wallSeconds, s.jobs, perCore);
    for (const std::string& f : r.failures)
        std::fprintf(stderr, "hookly-sim: FAILED %s\n", f.c_str());
    if (r.failedRuns > 0) return 1;
    if (opt.plot) {
        if (opt.plotScript.empty()) {
            std::fprintf(stderr, "hookly-sim: no plotting script (give it with --plot-script)\n");
            return 1;
        }
        std::string cmd = opt.python + " '" + opt.plotScript + "' '" + s.outDir + "'";
        for (const StudyVariant& v : s.variants)
            cmd += " '" + v.label + "'";
        if (int rc = std::system(cmd.c_str()); rc != 0) {
            std::fprintf(stderr, "hookly-sim: the plotting step failed\n");
            return 1;
        }
        std::printf("hookly-sim: report in %s/summary.md\n", s.outDir.c_str());
    }
    return 0;
}
