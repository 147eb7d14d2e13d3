/*
 * Plays a study: a variant, a policy and a seed make one run, whose sessions are played one after
 * another in forked child processes while up to opt.jobs runs go on side by side. A child reports
 * in text lines through a pipe; onLine folds them into its Run, and the end of the pipe makes
 * runStudy collect the exit status and start the run's next session. A run's sessions share one
 * save folder and one CSV, so their order matters. checkRows tests the CSV of a run that finished
 * without failure, and study.txt holds the totals.
 */
#include "tools/sim/Study.h"

#include "tools/sim/ProgressBar.h"
#include "tools/sim/RoundRow.h"
#include "tools/sim/SessionMain.h"
#include "tools/sim/SharedImages.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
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

// One simulated player: a variant, a policy and a seed. The upper fields last for the whole run;
// those from pid on belong to the session under way and are set anew by startSession.
struct Run {
    std::string variant;
    Policy policy;
    unsigned seed = 0;
    std::string dir, csv, tableDir;
    std::vector<SessionSlot> sessions;
    size_t next = 0;
    long rounds = 0, videos = 0, playSeconds = 0;
    // Empty until the first "end" line; the next session's "start" line must match it.
    std::string endState; // state the last session saved
    bool failed = false;
    double minutesDone = 0; // simulated play minutes of its finished sessions
    // The session under way.
    pid_t pid = -1;
    int fd = -1;
    std::string buffer;
    // An exit code of 0 counts as success only together with this.
    bool sawEnd = false;
    long sessionSeconds = 0; // played so far in it
    std::string stuck;       // its "stuck" report
};

// Of a type that a signal handler may write, so the handler does nothing else and the loop of
// runStudy acts on it. A failing poll sets it too.
volatile std::sig_atomic_t g_stop = 0;
void onStopSignal(int)
{
    g_stop = 1;
}

// SIGINT and SIGTERM end the study in order while it runs; the previous
// handlers come back after it.
class StopSignals {
  public:
    StopSignals()
    {
        g_stop = 0;
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
    }
    ~StopSignals()
    {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    struct sigaction oldInt_ {
    }, oldTerm_{};
};

// Writes one "key value" pair per line; variant and failure lines repeat. The file also marks the
// folder as a study for claimOutputFolder, so runStudy writes it before the first run starts.
void writeStudyFile(const StudyOptions& opt, const StudyResult& result, const char* state)
{
    // Replaced whole, so a reader never sees half of it.
    const std::string path = opt.outDir + "/study.txt", tmp = path + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename below.
        std::ofstream study(tmp, std::ios::trunc);
        study << "state " << state << "\ncommand " << opt.commandLine << "\nruns " << result.runs << "\nfailed_runs "
              << result.failedRuns << "\nsessions " << result.sessions << "\nrounds " << result.rounds
              << "\nwall_seconds " << result.wallSeconds << "\ncpu_seconds " << result.cpuSeconds << "\njobs "
              << opt.jobs << "\ndays " << opt.days << "\nseeds " << opt.seeds << "\nfirst_seed " << opt.firstSeed
              << "\nrounds_per_cpu_second " << (result.cpuSeconds > 0 ? result.rounds / result.cpuSeconds : 0)
              << "\nplay_seconds " << result.playSeconds << "\ntimes_real_time_per_core "
              << (result.cpuSeconds > 0 ? result.playSeconds / result.cpuSeconds : 0) << "\nskips "
              << (opt.skipUnseen ? "on" : "off") << "\n";
        for (const StudyVariant& v : opt.variants)
            study << "variant " << v.label << "\n";
        if (!opt.reference.empty()) study << "reference " << opt.reference << "\n";
        for (const std::string& f : result.failures)
            study << "failure " << f << "\n";
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
}

std::string joinArgs(const std::vector<std::string>& v)
{
    std::string s;
    for (auto& a : v)
        s += (s.empty() ? "" : " ") + a;
    return s;
}

// Only the first reason of a run is kept, so failedRuns counts runs and not problems. Marking the
// run also keeps its next session from starting and its rows from being checked.
void fail(Run& run, StudyResult& result, const std::string& why)
{
    if (run.failed) return;
    run.failed = true;
    ++result.failedRuns;
    result.failures.push_back(run.variant + "/" + run.policy.name + "/seed " + std::to_string(run.seed) + ": " + why);
}

// Forks the session at run.next and returns in the parent only: true with pid and fd set, false
// when no pipe or process could be had. The child leaves through _exit. The bases passed on are
// sums over the run's finished sessions, since onLine adds to them at an "end" line.
bool startSession(const StudyOptions& opt, Run& run)
{
    const SessionSlot& slot = run.sessions[run.next];
    std::vector<std::string> args = {
        opt.selfExe,    "session",
        "--res",        opt.resDir,
        "--save-dir",   run.dir + "/save",
        "--csv",        run.csv,
        "--carry",      run.dir + "/carry.csv",
        "--policy",     run.policy.name,
        "--game-seed",  std::to_string(sessionGameSeed(run.seed, run.next)),
        "--run-seed",   std::to_string(run.seed),
        "--session",    std::to_string(run.next),
        "--round-base", std::to_string(run.rounds),
        "--video-base", std::to_string(run.videos),
        "--play-base",  std::to_string(run.playSeconds),
        "--run-start",  std::to_string(run.sessions.front().start),
        "--start",      std::to_string(slot.start),
        "--minutes",    std::to_string(slot.minutes),
        "--skips",      opt.skipUnseen ? "1" : "0",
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
    // A stop signal between fork and the game's own handlers must not reach
    // the study's handler in the child (whose flag nobody reads there): the
    // child takes the default action until the runtime installs its own.
    sigset_t stops, old;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &stops, &old);
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
    // Runs in parent and child alike: the blocked set is inherited through fork, so the child has
    // to lift it too.
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return false;
    }
    if (pid == 0) {
        close(pipefd[0]);
        dup2(pipefd[1], STDOUT_FILENO);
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
        // Taken before the session plays: names found afterwards that are not in this sorted list
        // were added by the child, and are reported so that the parent can share them with later
        // forks.
        std::vector<std::string> shared = sharedImageNames();
        std::sort(shared.begin(), shared.end());
        int code = runSession(session);
        for (const std::string& name : sharedImageNames())
            if (!std::binary_search(shared.begin(), shared.end(), name)) std::printf("image %s\n", name.c_str());
        // Leaves without destroying the copy of this process's state: that
        // would only write to the shared images' pages on the way out.
        std::fflush(nullptr);
        // _exit does not flush stdio, so without the fflush before it the last buffered lines for
        // the parent would be lost.
        _exit(code);
    }
    // The parent must give up its write end, or the pipe would never report its end after the
    // child is gone. Done before the next fork, this also keeps later children from holding the
    // pipe open.
    close(pipefd[1]);
    run.pid = pid;
    run.fd = pipefd[0];
    run.buffer.clear();
    run.sawEnd = false;
    run.sessionSeconds = 0;
    run.stuck.clear();
    return true;
}

// One line from a session: "round N SECONDS", "start STATE", "end R V P
// STATE", "stuck FRAMES WHY", "interrupted FRAMES" or "image NAME" (one it
// decoded itself).
void onLine(Run& run, const std::string& line, StudyResult& result, long& rounds)
{
    if (line.rfind("image ", 0) == 0) {
        shareImage(line.substr(6));
        return;
    }
    if (line.rfind("round ", 0) == 0) {
        // Counted live over all runs for the progress bar and the totals; run.rounds grows only at
        // an "end" line.
        ++rounds;
        std::istringstream in(line.substr(6));
        long n = 0, seconds = 0;
        if (in >> n >> seconds) run.sessionSeconds = seconds;
        return;
    }
    if (line.rfind("stuck ", 0) == 0) {
        run.stuck = line.substr(6);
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
        // "end 12 3 840 STATE" gives 12 rounds, 3 videos and 840 seconds; getline then takes the
        // rest of the line, spaces included, as the state.
        std::istringstream in(line.substr(4));
        long r = 0, v = 0, p = 0;
        in >> r >> v >> p;
        std::string state;
        std::getline(in >> std::ws, state);
        run.rounds += r;
        run.videos += v;
        run.playSeconds += p;
        result.playSeconds += static_cast<double>(p);
        run.endState = state;
        run.sawEnd = true;
    }
}

// Invariants over a finished run's rows: coins never negative; line,
// hooks and collection never shrink; rounds numbered 1, 2, …; every coin
// between two rows is accounted for by a source or an upgrade.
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
        const long long income =
            row.incomeCatch + row.incomeNewFish + row.incomeAquarium + row.incomeVideo + row.incomeOther;
        // From 100 coins, a catch of 40, 20 from a video and 50 spent on line must give 100 + 60 -
        // 50 = 110. The first row has no row before it to start from.
        if (n > 1 && row.coins != prev.coins + income - row.spentLine - row.spentHook)
            return fail(run, result, where + "coins do not add up from the sources and upgrades");
        prev = row;
    }
    // Catches rows lost at the end, which the numbering above can't show.
    if (n != run.rounds)
        fail(run, result, "the CSV has " + std::to_string(n) + " rows for " + std::to_string(run.rounds) + " rounds");
}

} // namespace

// Cuts the playing day into n equal slots and starts one session in each, a random while after the
// slot begins. The times depend on the policy and the seed, not on the price table, so variants
// are compared on the same schedule.
std::vector<SessionSlot> sessionSchedule(const Policy& policy, int days, time_t runStart, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<SessionSlot> out;
    const int n = std::max(1, policy.sessionsPerDay);
    const int gap = (kDayEnd - kDayStart) / n;
    // The room for jitter leaves the session's length and a minute free at the end of the slot,
    // and is at most 20 minutes. Slots of 1800 seconds with 25-minute sessions leave 1800 - 1500 -
    // 60 = 240, so starts shift by 0 to 239 seconds; with no room left they don't shift at all.
    const int room = std::max(0, std::min(20 * 60, gap - policy.sessionMinutes * 60 - 60));
    for (int d = 0; d < days; ++d)
        for (int k = 0; k < n; ++k) {
            // The generator's raw sequence is fixed by the C++ standard, unlike the results of the
            // library's distributions, so a seed gives the same times with any standard library.
            int jitter = room > 0 ? static_cast<int>(rng() % static_cast<unsigned>(room)) : 0;
            out.push_back(
                {runStart + static_cast<time_t>(d) * 86400 + kDayStart + k * gap + jitter, policy.sessionMinutes});
        }
    return out;
}

// Leaves dir as an empty, existing folder, or returns false with a message. A missing folder is
// created with its parents; one that isn't empty is cleared only when study.txt marks it.
bool claimOutputFolder(const std::string& dir, std::string& error)
{
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    if (fs::exists(st) && !fs::is_directory(st)) {
        error = "'" + dir + "' is not a folder";
        return false;
    }
    if (fs::is_directory(st) && !fs::is_empty(dir, ec)) {
        // Only an earlier study is cleared away; anything else may be a
        // designer's own files.
        if (!fs::exists(fs::path(dir) / "study.txt", ec)) {
            error = "'" + dir + "' holds files that are not a study; give an empty or new folder";
            return false;
        }
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            fs::remove_all(entry.path(), ec);
            if (ec) {
                error = "cannot clear '" + entry.path().string() + "': " + ec.message();
                return false;
            }
        }
    }
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = "cannot create '" + dir + "'" + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

// Depends on the run's seed and the session's index alone, so a seed brings the same game seeds
// under each variant and policy. The two numbers are first packed side by side: seed 1 and session
// 2 make 0x100000002 before the constant is added.
unsigned sessionGameSeed(unsigned runSeed, size_t session)
{
    // splitmix64 of both numbers: neighbouring seeds and sessions land far
    // apart, and no run's stream repeats another's.
    uint64_t z = (static_cast<uint64_t>(runSeed) << 32 | static_cast<uint32_t>(session)) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<unsigned>((z ^ (z >> 31)) & 0xffffffffu);
}

StudyResult runStudy(const StudyOptions& opt)
{
    StopSignals stopSignals;
    StudyResult result;
    auto t0 = std::chrono::steady_clock::now();
    std::vector<Run> runs;
    long totalSessions = 0;
    double totalMinutes = 0;
    writeStudyFile(opt, result, "running");
    for (const StudyVariant& v : opt.variants) {
        std::string tableDir;
        if (!v.tableFile.empty() || !v.tableText.empty()) {
            // The game reads data/fish_data.json from its search paths.
            std::error_code ec;
            tableDir = fs::absolute(opt.outDir + "/" + v.label + "/table").string();
            fs::create_directories(tableDir + "/data", ec);
            if (!v.tableText.empty())
                std::ofstream(tableDir + "/data/fish_data.json", std::ios::trunc) << v.tableText;
            else
                fs::copy_file(v.tableFile, tableDir + "/data/fish_data.json", fs::copy_options::overwrite_existing, ec);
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
                std::error_code ec;
                fs::remove_all(r.dir, ec);
                fs::create_directories(r.dir + "/save", ec);
                std::ofstream(r.csv, std::ios::trunc) << RoundRow::csvHeader() << '\n';
                totalSessions += static_cast<long>(r.sessions.size());
                for (const SessionSlot& slot : r.sessions)
                    totalMinutes += slot.minutes;
                runs.push_back(std::move(r));
            }
    }
    result.runs = static_cast<long>(runs.size());
    // Done before any fork, so that the sessions start with these images already in memory.
    prepareSharedImages(opt.resDir);

    ProgressBar bar(totalSessions, totalMinutes, opt.progress);
    size_t nextRun = 0;
    // Points into runs, which must not grow from here on or the pointers would dangle.
    std::vector<Run*> active;
    long sessionsDone = 0, rounds = 0;
    double minutesDone = 0;
    bool stopping = false;
    std::chrono::steady_clock::time_point stopAt;
    // Books the sessions a run will no longer play, so the bar can still reach its total. r.next
    // must be the session that just ended: with 21 sessions and next at 4, 16 are skipped.
    auto skipRest = [&](Run& r) {
        for (size_t k = r.next + 1; k < r.sessions.size(); ++k)
            minutesDone += r.sessions[k].minutes;
        sessionsDone += static_cast<long>(r.sessions.size() - r.next - 1);
    };
    // Fills the free places with new runs. A run holds one place through all its sessions, so two
    // of them never play on the same save at once.
    auto launchMore = [&] {
        while (!stopping && static_cast<int>(active.size()) < opt.jobs && nextRun < runs.size()) {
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
        if (g_stop && !stopping) {
            // The sessions stop at their next frame (they had the signal too
            // when it came from the terminal); none starts after them.
            stopping = true;
            result.interrupted = true;
            stopAt = std::chrono::steady_clock::now();
            for (Run* r : active)
                kill(r->pid, SIGTERM);
        }
        if (stopping && std::chrono::steady_clock::now() - stopAt > std::chrono::seconds(5))
            for (Run* r : active)
                kill(r->pid, SIGKILL);
        std::vector<pollfd> fds;
        for (Run* r : active)
            fds.push_back({r->fd, POLLIN, 0});
        // The 200 ms limit lets the loop notice a stop and the five-second deadline even when no
        // session writes.
        int ready = poll(fds.data(), fds.size(), 200);
        if (ready < 0 && errno != EINTR) {
            // Never leaves a session behind: stop them all, then wait.
            g_stop = 1;
            continue;
        }
        std::vector<Run*> still;
        for (size_t i = 0; i < active.size(); ++i) {
            Run& r = *active[i];
            bool eof = false;
            // A hang-up also leads to a read: what is left in the pipe comes first, and only then
            // the 0 that means the end.
            if (ready > 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buf[4096];
                ssize_t n = read(r.fd, buf, sizeof buf);
                if (n <= 0)
                    eof = true;
                else
                    r.buffer.append(buf, static_cast<size_t>(n));
                size_t nl;
                // A read may end in the middle of a line, so the rest waits in the buffer: "rou"
                // now, and "nd 3 95" with its newline next time.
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
            while (wait4(r.pid, &status, 0, &use) < 0 && errno == EINTR) {
            }
            result.cpuSeconds += static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                                 static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
            ++sessionsDone;
            ++result.sessions;
            r.minutesDone += r.sessions[r.next].minutes;
            minutesDone += r.sessions[r.next].minutes;
            const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && r.sawEnd;
            // Tested before the failure check: a session cut short on request is no failure of its
            // run.
            if (stopping) {
                skipRest(r);
                continue;
            }
            if (!ok) {
                const std::string how = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                                          : "signal " + std::to_string(WTERMSIG(status));
                const std::string start = formatClock(r.sessions[r.next].start);
                fail(r, result,
                     "session " + std::to_string(r.next) + " (" + start + ") " +
                         (r.stuck.empty() ? "failed (" + how + ")" : "stuck after " + r.stuck) + ", see " + r.dir +
                         "/sessions.log");
                skipRest(r);
                continue;
            }
            if (++r.next < r.sessions.size() && !r.failed) {
                if (startSession(opt, r)) {
                    still.push_back(&r);
                    continue;
                }
                fail(r, result, "cannot start a session process");
            }
            // Goes back to the session that just ended, as skipRest expects. After the last one
            // this skips nothing; when session 5 could not be started, next is 4 again and 5
            // counts as skipped.
            --r.next;
            skipRest(r);
            if (!r.failed) checkRows(r, result);
        }
        active = still;
        launchMore();
        double underWay = 0;
        // Seconds played are capped at the planned length: 630 seconds of a 10-minute session
        // count as 10 minutes, so the bar doesn't run ahead and then fall back.
        for (Run* r : active)
            underWay += static_cast<double>(std::min<long>(r->sessionSeconds, r->sessions[r->next].minutes * 60L)) / 60;
        bar.update(sessionsDone, minutesDone + underWay, rounds);
    }
    bar.finish(sessionsDone, minutesDone, rounds);
    result.rounds = rounds;
    // This process's own time counts too: the shared images, the pipes, the
    // checks of the rows.
    rusage self{};
    // RUSAGE_SELF leaves the children out, so the times added after wait4 are not counted twice.
    getrusage(RUSAGE_SELF, &self);
    result.cpuSeconds += static_cast<double>(self.ru_utime.tv_sec + self.ru_stime.tv_sec) +
                         static_cast<double>(self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    writeStudyFile(opt, result, result.interrupted ? "interrupted" : "complete");
    return result;
}
