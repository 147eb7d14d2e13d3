// The plotting step on a small study written here: every plot is a real,
// non-empty PNG and the summary names the time to each sea map, for one
// price table and for two compared.
#include "SimTestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Two seeds of one policy: the line grows by one a round, the sea map
// opens every 5 levels, one video a round for the second seed. A round
// takes `roundSeconds` of the clock (plus 500 s per seed when `spread`).
void writeStudy(const fs::path& out, const std::string& variant, int seeds, long roundSeconds = 4000,
                bool spread = false)
{
    fs::create_directories(out / variant / "greedy");
    for (int s = 1; s <= seeds; ++s) {
        std::ofstream csv(out / variant / "greedy" / ("seed_" + std::to_string(s) + ".csv"));
        csv << RoundRow::csvHeader() << '\n';
        for (int i = 1; i <= 40; ++i) {
            RoundRow r;
            r.seed = static_cast<unsigned>(s);
            r.policy = "greedy";
            r.round = i;
            r.simSeconds = i * (roundSeconds + (spread ? 500L * s : 0));
            r.day = static_cast<int>(r.simSeconds / 86400) + 1;
            r.endReason = i % 3 ? "full" : "bitten";
            r.incomeCatch = 1000;
            r.videoIds = s == 2 ? "8" : "";
            r.playSeconds = i * 30L * s;
            r.coins = 1000 * i;
            r.line = i;
            r.hooks = 1 + i / 4;
            r.collection = i / 2;
            r.seaMap = std::min(4, i / 5);
            r.videos = (s - 1) * i;
            csv << r.toCsv() << '\n';
        }
    }
    std::ofstream(out / "study.txt") << "runs " << seeds << "\nseeds " << seeds << "\ndays 2\nrounds " << 40 * seeds
                                     << "\nwall_seconds 1.5\njobs 2\nrounds_per_cpu_second 250\n";
}

bool isPng(const fs::path& p)
{
    std::string bytes = simtest::readText(p);
    return bytes.size() > 1000 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

std::string python()
{
    return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

TEST(PlotTest, WritesEveryPlotAndTheSummary)
{
    struct Case {
        const char* name;
        std::vector<std::string> variants;
    };
    const Case cases[] = {{"one_table", {"default"}}, {"two_tables", {"default", "cheap"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = simtest::tempDir(std::string("plot_") + c.name);
        std::string cmd = python() + " '" + HOOKLY_SIM_PLOT_SCRIPT + "' '" + dir.string() + "'";
        for (const std::string& v : c.variants) {
            writeStudy(dir, v, 2);
            cmd += " " + v;
        }
        std::string out;
        ASSERT_EQ(simtest::run(cmd, out), 0) << out;
        for (const char* png : {"coins.png", "line.png", "collection.png", "sea_maps.png", "videos.png",
                                "line_levels.png", "flows.png", "sessions.png"})
            EXPECT_TRUE(isPng(dir / png)) << png;
        // The report holds the summary's tables and every plot in one file.
        std::string report = simtest::readText(dir / "report.html");
        EXPECT_NE(report.find("<td>greedy</td><td>0.2 d / 0.1 h</td>"), std::string::npos);
        EXPECT_NE(report.find("data:image/png;base64,"), std::string::npos);
        std::string summary = simtest::readText(dir / "summary.md");
        for (const std::string& v : c.variants)
            EXPECT_NE(summary.find("## Price table: " + v), std::string::npos) << summary;
        // Map 1 opens at round 5: 20000 s of simulated time, 150 s and 300 s of play.
        EXPECT_NE(summary.find("| greedy | 0.2 d / 0.1 h |"), std::string::npos) << summary;
        fs::remove_all(dir);
    }
}

// Against a reference table the days to each map differ by seed; the
// summary gives the mean difference with its 90 % interval over the seeds
// (Student's t, 1 degree of freedom for 2 seeds), and marks a map neither
// table reached instead of drawing it as zero.
TEST(PlotTest, DifferencesFromTheReferenceHaveIntervals)
{
    fs::path dir = simtest::tempDir("plot_diff");
    writeStudy(dir, "default", 2);
    writeStudy(dir, "cheap", 2, 2000, true); // map 1 after 12500 s and 15000 s instead of 20000 s
    std::ofstream(dir / "study.txt", std::ios::app) << "reference default\nstate interrupted\n";
    std::string out;
    ASSERT_EQ(simtest::run(python() + " '" + HOOKLY_SIM_PLOT_SCRIPT + "' '" + dir.string() + "' default cheap", out), 0)
        << out;
    EXPECT_TRUE(isPng(dir / "differences.png"));
    std::string summary = simtest::readText(dir / "summary.md");
    // (-7500 s, -5000 s): mean -0.072 d, half width 6.314 × 0.0205 / √2.
    EXPECT_NE(summary.find("| cheap | greedy | -0.07 d [-0.16, +0.02] (2 seeds) |"), std::string::npos) << summary;
    EXPECT_NE(summary.find("**This study is interrupted"), std::string::npos) << summary;
    fs::remove_all(dir);
}

TEST(PlotTest, NoRunsIsAnError)
{
    fs::path dir = simtest::tempDir("plot_empty");
    std::string out;
    EXPECT_NE(simtest::run(python() + " '" + HOOKLY_SIM_PLOT_SCRIPT + "' '" + dir.string() + "'", out), 0);
    EXPECT_NE(out.find("no runs"), std::string::npos) << out;
    fs::remove_all(dir);
}

} // namespace
