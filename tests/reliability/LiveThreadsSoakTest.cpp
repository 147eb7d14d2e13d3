// The real program with every thread it has on a phone: the one-second
// clock thread on the wall clock (no --clock), the HTTP worker fetching the
// configuration and pictures from a loopback server (--net), and the
// picture worker decoding them, while the frame thread plays rounds. Under
// ThreadSanitizer a race between any of them is a report, and the run fails.
#include "tests/TestFiles.h"
#include "tests/platform/remote/LoopbackHttpServer.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(HOOKLY_EXE) && defined(HOOKLY_PROGRAM_HAS_NET)
#include "engine/backend/headless/PngWriter.h"
#endif

namespace fs = std::filesystem;

namespace {

#if defined(HOOKLY_EXE) && defined(HOOKLY_PROGRAM_HAS_NET)

using testfiles::le32;
using testfiles::slurp;

void putLe32(std::string& b, size_t off, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<char>(uint32_t(v) >> (8 * i));
}

TEST(SoakTest, RealClockThreadAndNetworkWorkersRunAlongThePlay)
{
    if (!fs::is_directory(HOOKLY_RES_DIR)) GTEST_SKIP() << "no resource tree; build hookly_content";
    const fs::path dir = fs::temp_directory_path() /
                         ("hookly_live_" + std::to_string(::getpid()) + "_" + std::to_string(::time(nullptr)));
    fs::remove_all(dir);
    fs::create_directories(dir / "save");

    LoopbackHttpServer server;
    const std::string b = server.base();
    auto png = [&](int w, int h) {
        fs::path p = dir / "made.png";
        EXPECT_TRUE(eng::writePng(p.string(), w, h, std::vector<unsigned char>(size_t(w) * h * 4, 120)));
        return slurp(p);
    };
    auto record = [&](int id) {
        std::string n = std::to_string(id);
        return "[" + n + ",1,\"market://" + n + "\",\"" + b + "/full" + n + ".png\",\"" + b + "/icon" + n +
               ".png\",\"native\"]";
    };
    server.route("/config/config_2010.json", "[\"hookly\",[4,1,2,3,4,5],[5,6,7,0,0],[1,0,0,0,0]," + record(5) + "," +
                                                 record(6) + "," + record(7) + "]");
    for (int id : {5, 6}) {
        server.route("/full" + std::to_string(id) + ".png", png(720, 1280));
        server.route("/icon" + std::to_string(id) + ".png", png(128, 128));
    }
    server.route("/full7.png", "<html>not a picture</html>");
    server.route("/icon7.png", png(1024, 1024)); // larger than an icon is shown

    // A player some weeks in with lives to win back, so the clock thread's
    // life timer runs from a full period.
    std::string save = slurp(fs::path(HOOKLY_TEST_DATA) / "game" / "state" / "fixtures" / "valid_save.bin");
    ASSERT_EQ(save.size(), 1842u);
    putLe32(save, 215, 5);    // lives
    putLe32(save, 219, 1800); // life timer
    std::ofstream(dir / "save" / "hookly_rms_db", std::ios::binary) << save;

    // Rounds and taps on the frame thread until the signal.
    std::string script = "frames 200\n";
    for (int i = 0; i < 6; ++i)
        script += "tap-node Panel_page_2/Button_4\nframes 700\ntap 360 300\nframes 200\ntap 360 640\nframes 100\n";
    script += "frames 1000000000\n";
    std::ofstream(dir / "script.txt") << script;

    const fs::path log = dir / "output.txt";
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("HOOKLY_CONFIG_URL", b.c_str(), 1);
        const std::string saveDir = (dir / "save").string(), scriptPath = (dir / "script.txt").string();
        ::execl(HOOKLY_EXE, HOOKLY_EXE, "--headless", "--net", "--res", HOOKLY_RES_DIR, "--save-dir", saveDir.c_str(),
                "--seed", "5", "--log-level", "debug", "--script", scriptPath.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // Until every picture is fetched and decoded and a round has been
    // played, then two more wall-clock seconds for the clock thread.
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    auto ready = [&] {
        const std::string sofar = slurp(log);
        return server.totalHits() >= 7 && sofar.find("round end:") != std::string::npos &&
               sofar.find("picture: refused 'promoted picture 7'") != std::string::npos &&
               sofar.find("picture: refused 'promoted icon 7'") != std::string::npos;
    };
    int status = 0;
    bool ended = false;
    auto runFor = [&](auto done) {
        while (!ended && !done() && elapsed() < std::chrono::seconds(240)) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    runFor(ready);
    const auto readyAt = elapsed();
    runFor([&] { return elapsed() > readyAt + std::chrono::seconds(2); });
    if (!ended) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, &status, 0);
    }
    const std::string out = slurp(log);
    ASSERT_TRUE(WIFEXITED(status)) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    for (const char* mark : {"WARNING: ThreadSanitizer", "ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(out.find(mark), std::string::npos) << out;

    // The HTTP worker fetched the document and every picture ...
    EXPECT_EQ(server.hits("/config/config_2010.json"), 1);
    EXPECT_EQ(server.totalHits(), 7);
    // ... the picture worker decoded them (its refusals name the pictures) ...
    EXPECT_NE(out.find("picture: refused 'promoted picture 7' (not a PNG)"), std::string::npos) << out;
    EXPECT_NE(out.find("picture: refused 'promoted icon 7' ("), std::string::npos) << out;
    // ... the clock thread counted the life timer down on the wall clock,
    // and the frame thread played.
    const std::string saved = slurp(dir / "save" / "hookly_rms_db");
    ASSERT_EQ(saved.size(), 1842u);
    EXPECT_LT(le32(saved, 219), 1800) << "life timer";
    EXPECT_GT(le32(saved, 203), le32(save, 203)) << "play presses";
    fs::remove_all(dir);
}

#else

TEST(SoakTest, RealClockThreadAndNetworkWorkersRunAlongThePlay)
{
    GTEST_SKIP() << "needs the hookly program built with the network (libcurl)";
}

#endif

} // namespace
