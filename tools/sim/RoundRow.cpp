/*
 * Writes a round's record as one CSV line and reads it back. The column order is spelled out in
 * csvHeader(), toCsv() and fromCsv(), and the three must change together, along with the count of
 * 27.
 */
#include "tools/sim/RoundRow.h"

#include <cstdio>
#include <sstream>
#include <vector>

const char* RoundRow::csvHeader()
{
    return "seed,policy,session,round,sim_seconds,day,play_seconds,coins,line,hooks,collection,sea_map,theme,lives,"
           "aquarium_pool,videos,round_score,end_reason,catches,income_catch,income_new_fish,income_aquarium,"
           "income_video,income_other,spent_line,spent_hook,video_ids";
}

// Text is written without quoting, so the policy, end reason and video ids must hold no comma or
// the row would split into too many cells.
std::string RoundRow::toCsv() const
{
    char buf[512];
    std::snprintf(
        buf, sizeof buf,
        "%u,%s,%d,%ld,%ld,%d,%ld,%lld,%d,%d,%d,%d,%d,%d,%lld,%ld,%d,%s,%d,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%s", seed,
        policy.c_str(), session, round, simSeconds, day, playSeconds, coins, line, hooks, collection, seaMap, theme,
        lives, aquariumPool, videos, roundScore, endReason.c_str(), catches, incomeCatch, incomeNewFish, incomeAquarium,
        incomeVideo, incomeOther, spentLine, spentHook, videoIds.c_str());
    return buf;
}

bool RoundRow::fromCsv(const std::string& line, RoundRow& out)
{
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');)
        f.push_back(cell);
    // getline gives no empty cell after a final comma. A round without video ids ends that way and
    // would count only 26 cells.
    if (!line.empty() && line.back() == ',') f.emplace_back(); // an empty last cell
    if (f.size() != 27) return false;
    // The number conversions throw on text that is no number or is out of range, which makes the
    // result false with `out` partly filled. The header line also has 27 cells and is turned down
    // here, at "seed".
    try {
        size_t i = 0;
        out.seed = static_cast<unsigned>(std::stoul(f[i++]));
        out.policy = f[i++];
        out.session = std::stoi(f[i++]);
        out.round = std::stol(f[i++]);
        out.simSeconds = std::stol(f[i++]);
        out.day = std::stoi(f[i++]);
        out.playSeconds = std::stol(f[i++]);
        out.coins = std::stoll(f[i++]);
        out.line = std::stoi(f[i++]);
        out.hooks = std::stoi(f[i++]);
        out.collection = std::stoi(f[i++]);
        out.seaMap = std::stoi(f[i++]);
        out.theme = std::stoi(f[i++]);
        out.lives = std::stoi(f[i++]);
        out.aquariumPool = std::stoll(f[i++]);
        out.videos = std::stol(f[i++]);
        out.roundScore = std::stoi(f[i++]);
        out.endReason = f[i++];
        out.catches = std::stoi(f[i++]);
        // The pointers stand in column order, since each takes the next cell.
        for (long long* v : {&out.incomeCatch, &out.incomeNewFish, &out.incomeAquarium, &out.incomeVideo,
                             &out.incomeOther, &out.spentLine, &out.spentHook})
            *v = std::stoll(f[i++]);
        out.videoIds = f[i++];
    } catch (...) {
        return false;
    }
    return true;
}
