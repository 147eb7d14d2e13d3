#include "tools/sim/RoundRow.h"

#include <cstdio>
#include <sstream>
#include <vector>

const char* RoundRow::csvHeader()
{
    return "seed,policy,session,round,sim_seconds,play_seconds,coins,line,hooks,collection,sea_map,theme,lives,"
           "aquarium_pool,videos,round_score";
}

std::string RoundRow::toCsv() const
{
    char buf[256];
    std::snprintf(buf, sizeof buf, "%u,%s,%d,%ld,%ld,%ld,%lld,%d,%d,%d,%d,%d,%d,%lld,%ld,%d", seed, policy.c_str(),
                  session, round, simSeconds, playSeconds, coins, line, hooks, collection, seaMap, theme, lives,
                  aquariumPool, videos, roundScore);
    return buf;
}

bool RoundRow::fromCsv(const std::string& line, RoundRow& out)
{
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');)
        f.push_back(cell);
    if (f.size() != 16) return false;
    try {
        size_t i = 0;
        out.seed = static_cast<unsigned>(std::stoul(f[i++]));
        out.policy = f[i++];
        out.session = std::stoi(f[i++]);
        out.round = std::stol(f[i++]);
        out.simSeconds = std::stol(f[i++]);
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
    } catch (...) {
        return false;
    }
    return true;
}
