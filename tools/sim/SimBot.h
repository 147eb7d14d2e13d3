#pragma once
// The bot of one play session: it watches the running game the way a player
// looks at the screen (which popup is on top, where the fish are) and acts
// only through touches at the positions of the game's own buttons, the drag
// that steers the hook, and the answers a host gives to rewarded videos.
// After every round it writes one CSV row; the session ends after its
// minutes, or when the lives are gone and the policy declines the video.
#include "engine/base/Types.h"
#include "tools/sim/Policy.h"
#include "tools/sim/RoundRow.h"

#include <cstdio>
#include <ctime>
#include <string>

class DesktopRuntime;
class LayerFishing;
namespace eng {
class Node;
}

struct SessionConfig {
    Policy policy;
    unsigned runSeed = 0;
    int session = 0;
    long roundBase = 0; // rounds of the run before this session
    long videoBase = 0;
    long playBase = 0; // seconds
    time_t runStart = 0;
    time_t start = 0;
    int minutes = 0;
    std::string csvPath;
};

class SimBot {
  public:
    SimBot(DesktopRuntime& runtime, const SessionConfig& config, std::FILE* progress);
    // Plays the session: 0; kStuck with a message on stderr and a "stuck"
    // line when no cast came for minutes (popups answered or not) or the
    // frame budget is spent; kInterrupted on SIGINT/SIGTERM.
    static constexpr int kStuck = 3, kInterrupted = 4;
    int play();

    long rounds() const { return rounds_; }
    long videos() const { return videos_; }
    long playedSeconds() const;
    // "coins line hooks collection pool" of the game state now.
    static std::string stateLine();

  private:
    void frame();
    void decide();
    void steer(LayerFishing& page);
    void releaseFinger();
    void answerVideos();
    bool handlePopup(eng::Node* popup);
    bool buyUpgrade(LayerFishing& page);
    void tap(eng::Vec2 p);
    bool tapChild(eng::Node* under, const char* name);
    void writeRow();
    bool sessionOver() const;
    // The top screen, the home page, the round and the last tap, for a report.
    std::string describeScreen() const;
    static eng::Node* topPopup(eng::Node* scene);

    DesktopRuntime& rt_;
    SessionConfig cfg_;
    std::FILE* progress_;
    std::FILE* csv_ = nullptr;
    long frames_ = 0;
    int cooldown_ = 0;
    int settle_ = 0;
    long rounds_ = 0;
    long videos_ = 0;
    bool roundPending_ = false;
    bool outOfLives_ = false;
    bool done_ = false;
    bool startReported_ = false;
    bool aquariumCollected_ = false;
    long lastCastFrame_ = 0;
    eng::Vec2 lastTap_;
    long roundsSinceCollect_ = 0;
    bool fingerDown_ = false;
    float fingerX_ = 0;
    int lastScore_ = 0;
    std::string stuckReason_;
};
