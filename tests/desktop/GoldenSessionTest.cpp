// The same scripted session gives the same game on every platform the game
// is built for: the program (natively, or under emulation in the cross
// builds) plays golden/session.txt and must leave the recorded save byte for
// byte and the recorded scene mid-round position for position; and every
// build reads the recorded save (written on x86-64) to the same values.
//
// After a change that is meant to alter the session, record it again with a
// native build: HOOKLY_UPDATE_GOLDEN=1 ctest --preset ci -R GoldenSession
#include "tests/TestFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(HOOKLY_TEST_DATA) / "desktop" / "golden";
const char* const kSaveName = "hookly_rms_db";

using testfiles::le32;
using testfiles::slurp;

// One line per node of the fishing layer, in tree order: name and position
// with every bit of the float.
std::string fishingLayerPositions(const rapidjson::Value& n, bool inside = false)
{
    std::string out;
    inside = inside || std::string(n["type"].GetString()) == "LayerFishing";
    if (inside) {
        char line[160];
        std::snprintf(line, sizeof line, "%s %.9g %.9g\n", n["name"].GetString(), n["position"][0].GetDouble(),
                      n["position"][1].GetDouble());
        out += line;
    }
    for (const auto& c : n["children"].GetArray())
        out += fishingLayerPositions(c, inside);
    return out;
}

// The first line where two texts differ, for the failure message.
std::string firstDifference(const std::string& want, const std::string& got)
{
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        bool ma = static_cast<bool>(std::getline(a, la)), mb = static_cast<bool>(std::getline(b, lb));
        if (!ma && !mb) return "none";
        if (la != lb || ma != mb) return "line " + std::to_string(line) + ": want '" + la + "', got '" + lb + "'";
    }
}

class GoldenSession : public ::testing::Test {
  protected:
    void SetUp() override
    {
#ifndef HOOKLY_EXE
        GTEST_SKIP() << "the hookly program is not built";
#else
        if (!fs::is_directory(HOOKLY_RES_DIR)) GTEST_SKIP() << "no resource tree; build hookly_content";
#endif
        dir_ = fs::temp_directory_path() / ("hookly_golden_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "save");
    }
    void TearDown() override
    {
        if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
    }
    // Runs the program headless in dir_ on `script` with the session's seed.
    int play(const fs::path& script, const char* clock)
    {
#ifdef HOOKLY_EXE
        std::string cmd = "cd '" + dir_.string() +
                          "' && '" HOOKLY_EXE "' --headless --res '" HOOKLY_RES_DIR
                          "' --save-dir save --seed 1 --clock '" +
                          clock + "' --script '" + script.string() + "' > output.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
        return -1;
#endif
    }
    fs::path dir_;
};

} // namespace

TEST_F(GoldenSession, PlaysToTheRecordedSaveAndScene)
{
    ASSERT_EQ(play(kGolden / "session.txt", "2026-01-01 09:00:00"), 0) << slurp(dir_ / "output.txt");
    std::string save = slurp(dir_ / "save" / kSaveName);
    rapidjson::Document tree;
    tree.Parse(slurp(dir_ / "round.json").c_str());
    ASSERT_TRUE(tree.IsObject()) << "no scene dump";
    std::string scene = fishingLayerPositions(tree);
    ASSERT_NE(scene, "") << "no fishing layer in the scene dump";

    if (std::getenv("HOOKLY_UPDATE_GOLDEN")) {
        std::ofstream(kGolden / "session_save.bin", std::ios::binary) << save;
        std::ofstream(kGolden / "session_round.txt", std::ios::binary) << scene;
        GTEST_SKIP() << "recorded the session into " << kGolden;
    }

    std::string want = slurp(kGolden / "session_save.bin");
    ASSERT_EQ(save.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(save[i]), static_cast<unsigned char>(want[i]))
            << "first difference at byte " << i << "; this run's save is kept in " << dir_;
    EXPECT_EQ(firstDifference(slurp(kGolden / "session_round.txt"), scene), "none");
}

// The recorded save, loaded by this build, gives the game the values stored
// at their offsets of the save layout.
TEST_F(GoldenSession, ReadsTheRecordedSave)
{
    const std::string golden = slurp(kGolden / "session_save.bin");
    ASSERT_GE(golden.size(), 1842u);
    fs::copy_file(kGolden / "session_save.bin", dir_ / "save" / kSaveName);
    std::ofstream(dir_ / "read.txt") << "frames 1\ndump state.json\nquit\n";
    ASSERT_EQ(play(dir_ / "read.txt", "2026-01-01 10:30:00"), 0) << slurp(dir_ / "output.txt");

    rapidjson::Document dump;
    dump.Parse(slurp(dir_ / "state.json").c_str());
    ASSERT_TRUE(dump.IsObject());
    const rapidjson::Value& d = dump["uiData"];
    const struct {
        const char* field;
        size_t offset;
    } ints[] = {{"curCoin", 9},       {"curZuan", 13},          {"ThemeID", 159},          {"curModeID", 163},
                {"fishLineM", 223},   {"fishHookNum", 227},     {"curAquariaCoin", 233},   {"fishRoleID", 1037},
                {"fishShipID", 1081}, {"fishTeachIndex", 1125}, {"privacyShowCount", 1129}};
    for (const auto& f : ints)
        EXPECT_EQ(d[f.field].GetInt(), le32(golden, f.offset)) << f.field;
    EXPECT_EQ(d["isMusicRms"].GetBool(), golden[25] != 0);
    EXPECT_EQ(d["isHaveNewFish"].GetBool(), golden[231] != 0);
    for (unsigned slot = 0; slot < 100; ++slot) {
        EXPECT_EQ(d["fishInfoBox"][slot][0].GetInt(), le32(golden, 237 + 8 * slot)) << "slot " << slot;
        EXPECT_EQ(d["fishInfoBox"][slot][1].GetInt(), le32(golden, 241 + 8 * slot)) << "slot " << slot;
    }
    for (unsigned i = 0; i < 10; ++i) {
        EXPECT_EQ(d["fishInfoRoles"][i].GetInt(), le32(golden, 1041 + 4 * i)) << "role " << i;
        EXPECT_EQ(d["fishInfoShips"][i].GetInt(), le32(golden, 1085 + 4 * i)) << "ship " << i;
    }
    // The first of the time block's days (firstLoginAllDays, 9th int32).
    EXPECT_EQ(dump["uiDataTime"]["firstLoginAllDays"].GetInt(), le32(golden, 1133 + 8 * 4));
    // The recorded session is not a blank one: three kinds caught, a line
    // longer than a new player's.
    EXPECT_GE(d["fishInfoBox"][2][0].GetInt(), 0);
    EXPECT_GT(d["fishLineM"].GetInt(), 3);
}
