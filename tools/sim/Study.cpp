#include "tools/sim/Study.h"

#include "tools/sim/ProgressBar.h"
#include "tools/sim/RoundRow.h"
#include "tools/sim/SessionMain.h"
#include "tools/sim/SharedImages.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The first simulated day starts at this UTC midnight (a Monday).
constexpr time_t kRunStart = 1767571200; // 2026-01-05 00:00:00 UTC
constexpr int kDayStart = Policy::kDayStart, kDayEnd = Policy::kDayEnd;

struct Run {
    std::string variant;
    Policy policy;
    unsigned seed = 0;
    std::string dir, csv, tableDir;
    std::vector<SessionSlot> sessions;
    size_t next = 0;
    long rounds = 0, videos = 0, playSeconds = 0;
    std::string endState; // state the last session saved
    bool failed = false;
    // The session under way.
    pid_t pid = -1;
    int fd = -1;
    std::string buffer;
    bool sawEnd = false;
};

std::string joinArgs(const std::vector<std::string>& v)
{
    std::string s;
    for (auto& a : v)
        s += (s.empty() ? "" : " ") + a;
    return s;
}

void fail(Run& run, StudyResult& result, const std::string& why)
{
    if (run.failed) return;
    run.failed = true;
    ++result.failedRuns;
    result.failures.push_back(run.variant + "/" + run.policy.name + "/seed " + std::to_string(run.seed) + ": " + why);
}

bool startSession(const StudyOptions& opt, Run& run)
{
    const SessionSlot& slot = run.sessions[run.next];
    std::vector<std::string> args = {
        opt.selfExe,    "session",
        "--res",        opt.resDir,
        "--save-dir",   run.dir + "/save",
        "--csv",        run.csv,
        "--policy",     run.policy.name,
        "--game-seed",  std::to_string(run.seed * 1000u + static_cast<unsigned>(run.next)),
        "--run-seed",   std::to_string(run.seed),
        "--session",    std::to_string(run.next),
        "--round-base", std::to_string(run.rounds),
        "--video-base", std::to_string(run.videos),
        "--play-base",  std::to_string(run.playSeconds),
        "--run-start",  std::to_string(kRunStart),
        "--start",      std::to_string(slot.start),
        "--minutes",    std::to_string(slot.minutes),
    };
    if (!run.tableDir.empty()) {
        args.push_back("--table-dir");
        args.push_back(run.tableDir);
    }
    int pipefd[2];
    if (pipe(pipefd) != 0) return false;
    std::string log = run.dir + "/sessions.log";
    // Nothing buffered here may be written twice, by the child too.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return false;
    }
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        if (std::FILE* f = std::fopen(log.c_str(), "a")) {
            std::fprintf(f, "--- session %zu: %s\n", run.next, joinArgs(args).c_str());
            std::fclose(f);
            if (std::freopen(log.c_str(), "a", stderr) == nullptr) _exit(126);
        }
        // The session runs in the forked copy of this process, which holds
        // only the shared images: the game starts afresh in it, as it would
        // in a process of its own, without decoding them again.
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
        std::vector<char*> argv;
        for (size_t i = 2; i < args.size(); ++i)
            argv.push_back(args[i].data());
        SessionArgs session;
        std::string error;
        if (!parseSessionArgs(static_cast<int>(argv.size()), argv.data(), session, error)) {
            std::fprintf(stderr, "hookly-sim session: %s\n", error.c_str());
            _exit(2);
        }
        std::vector<std::string> shared = sharedImageNames();
        std::sort(shared.begin(), shared.end());
        int code = runSession(session);
        for (const std::string& name : sharedImageNames())
            if (!std::binary_search(shared.begin(), shared.end(), name)) std::printf("image %s\n", name.c_str());
        // Leaves without destroying the copy of this process's state: that
        // would only write to the shared images' pages on the way out.
        std::fflush(nullptr);
        _exit(code);
    }
    close(pipefd[1]);
    run.pid = pid;
    run.fd = pipefd[0];
    run.buffer.clear();
    run.sawEnd = false;
    return true;
}

// One line from a session: "round N", "start STATE", "end R V P STATE" or
// "image NAME" (one it decoded itself).
void onLine(Run& run, const std::string& line, StudyResult& result, long& rounds)
{
    if (line.rfind("image ", 0) == 0) {
        shareImage(line.substr(6));
        return;
    }
    if (line.rfind("round ", 0) == 0) {
        ++rounds;
        return;
    }
    if (line.rfind("start ", 0) == 0) {
        // What the last session saved must come back on this start.
        std::string state = line.substr(6);
        if (!run.endState.empty() && state != run.endState)
            fail(run, result, "save round-trip: saved '" + run.endState + "', loaded '" + state + "'");
        return;
    }
    if (line.rfind("end ", 0) == 0) {
        std::istringstream in(line.substr(4));
        long r = 0, v = 0, p = 0;
        in >> r >> v >> p;
        std::string state;
        std::getline(in >> std::ws, state);
        run.rounds += r;
        run.videos += v;
        run.playSeconds += p;
        run.endState = state;
        run.sawEnd = true;
    }
}

// Invariants over a finished run's rows: coins never negative; line,
// hooks and collection never shrink; rounds numbered 1, 2, …
void checkRows(Run& run, StudyResult& result)
{
    std::ifstream in(run.csv);
    std::string line;
    std::getline(in, line);
    RoundRow prev, row;
    long n = 0;
    while (std::getline(in, line)) {
        if (!RoundRow::fromCsv(line, row)) return fail(run, result, "unreadable row " + std::to_string(n + 1));
        ++n;
        std::string where = "round " + std::to_string(row.round) + ": ";
        if (row.round != n) return fail(run, result, where + "rounds out of order");
        if (row.coins < 0) return fail(run, result, where + "coins below 0");
        if (n > 1 && (row.line < prev.line || row.hooks < prev.hooks || row.collection < prev.collection))
            return fail(run, result, where + "line, hooks or collection went down");
        prev = row;
    }
    if (n != run.rounds)
        fail(run, result, "the CSV has " + std::to_string(n) + " rows for " + std::to_string(run.rounds) + " rounds");
}

} // namespace

std::vector<SessionSlot> sessionSchedule(const Policy& policy, int days, time_t runStart, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<SessionSlot> out;
    const int n = std::max(1, policy.sessionsPerDay);
    const int gap = (kDayEnd - kDayStart) / n;
    const int room = std::max(0, std::min(20 * 60, gap - policy.sessionMinutes * 60 - 60));
    for (int d = 0; d < days; ++d)
        for (int k = 0; k < n; ++k) {
            int jitter = room > 0 ? static_cast<int>(rng() % static_cast<unsigned>(room)) : 0;
            out.push_back(
                {runStart + static_cast<time_t>(d) * 86400 + kDayStart + k * gap + jitter, policy.sessionMinutes});
        }
    return out;
}

StudyResult runStudy(const StudyOptions& opt)
{
    StudyResult result;
    auto t0 = std::chrono::steady_clock::now();
    std::vector<Run> runs;
    long totalSessions = 0;
    for (const StudyVariant& v : opt.variants) {
        std::string tableDir;
        if (!v.tableFile.empty()) {
            // The game reads data/fish_data.json from its search paths.
            tableDir = fs::absolute(opt.outDir + "/" + v.label + "/table").string();
            fs::create_directories(tableDir + "/data");
            fs::copy_file(v.tableFile, tableDir + "/data/fish_data.json", fs::copy_options::overwrite_existing);
        }
        for (const Policy& p : opt.policies)
            for (int s = 0; s < opt.seeds; ++s) {
                Run r;
                r.variant = v.label;
                r.policy = p;
                r.seed = opt.firstSeed + static_cast<unsigned>(s);
                std::string base = opt.outDir + "/" + v.label + "/" + p.name;
                r.dir = base + "/seed_" + std::to_string(r.seed);
                r.csv = base + "/seed_" + std::to_string(r.seed) + ".csv";
                r.tableDir = tableDir;
                r.sessions = sessionSchedule(p, opt.days, kRunStart, r.seed);
                // A run starts from a new player: no save, empty log.
                fs::remove_all(r.dir);
                fs::create_directories(r.dir + "/save");
                std::ofstream(r.csv, std::ios::trunc) << RoundRow::csvHeader() << '\n';
                totalSessions += static_cast<long>(r.sessions.size());
                runs.push_back(std::move(r));
            }
    }
    result.runs = static_cast<long>(runs.size());
    prepareSharedImages(opt.resDir);

    ProgressBar bar(totalSessions, opt.progress);
    size_t nextRun = 0;
    std::vector<Run*> active;
    long sessionsDone = 0, rounds = 0;
    auto launchMore = [&] {
        while (static_cast<int>(active.size()) < opt.jobs && nextRun < runs.size()) {
            Run& r = runs[nextRun++];
            if (!startSession(opt, r)) {
                fail(r, result, "cannot start a session process");
                continue;
            }
            active.push_back(&r);
        }
    };
    launchMore();
    while (!active.empty()) {
        std::vector<pollfd> fds;
        for (Run* r : active)
            fds.push_back({r->fd, POLLIN, 0});
        int ready = poll(fds.data(), fds.size(), 200);
        if (ready < 0 && errno != EINTR) break;
        std::vector<Run*> still;
        for (size_t i = 0; i < active.size(); ++i) {
            Run& r = *active[i];
            bool eof = false;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[4096];
                ssize_t n = read(r.fd, buf, sizeof buf);
                if (n <= 0)
                    eof = true;
                else
                    r.buffer.append(buf, static_cast<size_t>(n));
                size_t nl;
                while ((nl = r.buffer.find('\n')) != std::string::npos) {
                    onLine(r, r.buffer.substr(0, nl), result, rounds);
                    r.buffer.erase(0, nl + 1);
                }
            }
            if (!eof) {
                still.push_back(&r);
                continue;
            }
            close(r.fd);
            int status = 0;
            rusage use{};
            wait4(r.pid, &status, 0, &use);
            result.cpuSeconds += static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                                 static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
            ++sessionsDone;
            ++result.sessions;
            const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && r.sawEnd;
            if (!ok) {
                fail(r, result,
                     "session " + std::to_string(r.next) + " failed (" +
                         (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                            : "signal " + std::to_string(WTERMSIG(status))) +
                         "), see " + r.dir + "/sessions.log");
                sessionsDone += static_cast<long>(r.sessions.size() - r.next - 1);
                continue;
            }
            if (++r.next < r.sessions.size() && !r.failed) {
                if (startSession(opt, r)) {
                    still.push_back(&r);
                    continue;
                }
                fail(r, result, "cannot start a session process");
            }
            sessionsDone += static_cast<long>(r.sessions.size() - r.next);
            if (!r.failed) checkRows(r, result);
        }
        active = still;
        launchMore();
        bar.update(sessionsDone, rounds);
    }
    bar.finish(sessionsDone, rounds);
    result.rounds = rounds;
    // This process's own time counts too: the shared images, the pipes, the
    // checks of the rows.
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    result.cpuSeconds += static_cast<double>(self.ru_utime.tv_sec + self.ru_stime.tv_sec) +
                         static_cast<double>(self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::ofstream study(opt.outDir + "/study.txt", std::ios::trunc);
    study << "runs " << result.runs << "\nfailed_runs " << result.failedRuns << "\nsessions " << result.sessions
          << "\nrounds " << result.rounds << "\nwall_seconds " << result.wallSeconds << "\ncpu_seconds "
          << result.cpuSeconds << "\njobs " << opt.jobs << "\ndays " << opt.days << "\nseeds " << opt.seeds
          << "\nrounds_per_cpu_second " << (result.cpuSeconds > 0 ? result.rounds / result.cpuSeconds : 0) << "\n";
    for (const StudyVariant& v : opt.variants)
        study << "variant " << v.label << "\n";
    for (const std::string& f : result.failures)
        study << "failure " << f << "\n";
    return result;
}
