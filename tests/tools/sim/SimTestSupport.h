#pragma once
// Running hookly-sim from a test, in a private folder, and reading its CSVs.
#include "tools/sim/RoundRow.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace simtest {

inline std::filesystem::path tempDir(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / ("hookly_sim_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs the command, returns its exit code; its output lands in `output`.
inline int run(const std::string& cmd, std::string& output)
{
    output.clear();
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p))
        output.append(buf, n);
    int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string sim(const std::string& args)
{
    return std::string("'") + HOOKLY_SIM_EXE + "' --res '" + HOOKLY_RES_DIR + "' --quiet --no-plot " + args;
}

inline std::string readText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The rows of a CSV; `ok` false when a line after the header is not a row.
inline std::vector<RoundRow> readRows(const std::filesystem::path& p, bool& ok)
{
    std::ifstream in(p);
    std::string line;
    std::vector<RoundRow> rows;
    ok = static_cast<bool>(std::getline(in, line)) && line == RoundRow::csvHeader();
    while (ok && std::getline(in, line)) {
        RoundRow r;
        ok = RoundRow::fromCsv(line, r);
        rows.push_back(r);
    }
    return rows;
}

} // namespace simtest
