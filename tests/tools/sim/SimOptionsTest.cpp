// The command line: --opt=value as the game takes it, unknown options named
// on their own, --set/--sweep/--compare giving the tables to play, and one
// study per output folder.
#include "tools/sim/SimOptions.h"

#include "SimTestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Turns word lists into an argv, runs parseSimOptions on it and compares the outcome, the start of
// the error, the variant labels and the reference with the expected ones. The other tests call
// claimOutputFolder on folders in different states and sessionGameSeed over a whole grid of runs
// and sessions. Options parsed here name the built resource folder, so edits apply to the real
// price table. The argv points into the by-value argument strings, which live until the call
// returns.
SimParse parse(std::vector<std::string> args, SimOptions& out, std::string& error)
{
    // Has to come before the pointers are collected: inserting at the front moves the strings and
    // would leave earlier pointers dangling.
    args.insert(args.begin(), {"hookly-sim", "--res", HOOKLY_RES_DIR});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return parseSimOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

// Keeps the variants' order, so the comparison also checks that the reference comes first.
std::vector<std::string> labels(const SimOptions& o)
{
    std::vector<std::string> out;
    for (const StudyVariant& v : o.study.variants)
        out.push_back(v.label);
    return out;
}

TEST(SimOptionsTest, OptionsAndTheTablesTheyGive)
{
    struct Case {
        std::vector<std::string> args;
        const char* error; // empty: parses
        std::vector<std::string> labels;
        const char* reference;
    };
    // A sweep makes one variant per value, each with the --set edits applied as well: two values
    // and one edit give two labels that both start with hook@3=10. Without --compare no default
    // variant is added and the reference stays empty.
    const Case cases[] = {
        {{"--seeds=3", "--days", "2"}, "", {"default"}, ""},
        {{"--set", "line*=0.8", "--compare"}, "", {"default", "line_x0.8"}, "default"},
        {{"--set=line*=0.8", "--compare", "--quiet"}, "", {"default", "line_x0.8"}, "default"},
        {{"--sweep", "line*=0.6,1.2", "--set", "hook[3]=10"}, "", {"hook@3=10,line_x0.6", "hook@3=10,line_x1.2"}, ""},
        {{"--foo", "--out", "x"}, "unknown option '--foo'", {}, ""},
        {{"--seeds", "0"}, "bad value '0' for --seeds (1..10000)", {}, ""},
        {{"--seeds=99999999999999999999"}, "bad value", {}, ""},
        {{"--quiet=1"}, "--quiet takes no value", {}, ""},
        {{"--compare"}, "--compare without a file", {}, ""},
        {{"--set", "line*=-1"}, "edit 'line*=-1' gives row 1, column 1 (line price)", {}, ""},
        {{"--set", "rod=1"}, "bad edit 'rod=1'", {}, ""},
        {{"--data", "/nonexistent.json"}, "cannot read the price table '/nonexistent.json'", {}, ""},
        {{"--days"}, "--days needs a value", {}, ""},
    };
    for (const Case& c : cases) {
        std::string all;
        for (const std::string& a : c.args)
            all += a + " ";
        SCOPED_TRACE(all);
        SimOptions o;
        std::string error;
        const SimParse r = parse(c.args, o, error);
        // A case with an error text must fail with that prefix; its labels and reference are not
        // looked at.
        if (*c.error) {
            EXPECT_EQ(r, SimParse::Error);
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            continue;
        }
        ASSERT_EQ(r, SimParse::Run) << error;
        EXPECT_EQ(labels(o), c.labels);
        EXPECT_EQ(o.study.reference, c.reference);
    }
    SimOptions o;
    std::string error;
    // --compare may take a file, so a following word that starts with -- must not be swallowed as
    // one; the seed count shows that it was not.
    ASSERT_EQ(parse({"--set", "line*=0.5", "--compare", "--seeds=4"}, o, error), SimParse::Run) << error;
    EXPECT_EQ(o.study.seeds, 4) << "the word after a bare --compare is still an option";
    EXPECT_TRUE(o.study.variants[0].tableText.empty()) << "the reference is the plain built table";
    EXPECT_NE(o.study.variants[1].tableText.find("500"), std::string::npos);
}

TEST(SimOptionsTest, OneStudyPerOutputFolder)
{
    fs::path dir = simtest::tempDir("claim");
    std::string error;
    // A new folder, and an earlier study, which is cleared away.
    ASSERT_TRUE(claimOutputFolder((dir / "new").string(), error)) << error;
    // Makes the folder look like a finished study, with a study.txt and a run's CSV some levels
    // down.
    std::ofstream(dir / "new/study.txt") << "state complete\n";
    fs::create_directories(dir / "new/default/greedy");
    std::ofstream(dir / "new/default/greedy/seed_1.csv") << "old\n";
    ASSERT_TRUE(claimOutputFolder((dir / "new").string(), error)) << error;
    // The folder itself stays, since is_empty would throw on a missing path.
    EXPECT_TRUE(fs::is_empty(dir / "new"));
    // A file in the way, or a folder of someone's own files: refused, kept.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(claimOutputFolder((dir / "file").string(), error));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
    fs::create_directories(dir / "mine");
    // Uses a name that a study gives to a variant's folder, but as a plain file and with no
    // study.txt beside it: the name alone must not get the folder cleared.
    std::ofstream(dir / "mine/default") << "notes";
    EXPECT_FALSE(claimOutputFolder((dir / "mine").string(), error));
    EXPECT_NE(error.find("not a study"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(dir / "mine/default"));
    fs::remove_all(dir);
}

TEST(SimOptionsTest, SessionSeedsNeverRepeatAcrossRuns)
{
    // seed × 1000 + session gave run 1's session 1000 the seed of run 2's
    // first one; the default study's runs must all differ.
    EXPECT_NE(sessionGameSeed(1, 1000), sessionGameSeed(2, 0));
    // Covers 100 run seeds with 60 sessions each, 6000 game seeds in all.
    std::vector<unsigned> seen;
    for (unsigned seed = 1; seed <= 100; ++seed)
        for (size_t s = 0; s < 60; ++s)
            seen.push_back(sessionGameSeed(seed, s));
    // Sorting puts equal seeds side by side, so adjacent_find reaching the end proves that no two
    // are the same.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

} // namespace
