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
#include <random>
#include <string>
#include <utility>
#include <vector>

class DesktopRuntime;
class LayerFishHome;
class LayerFishing;
class ObjFish;
namespace eng {
class Node;
}

struct SessionConfig {
    Policy policy;
    unsigned runSeed = 0;
    int session = 0;
    long roundBase = 0; // rounds of the run before this session
    long videoBase = 0;
    long playBase = 0;   // seconds
    time_t runStart = 0; // the run's first start
    time_t start = 0;
    int minutes = 0;
    std::string csvPath;
    unsigned botSeed = 0; // the bot's own draws: videos taken, reaction times, bombs noticed
    // What came in and went out after a session's last row (an upgrade
    // bought before the lives ran out): the next session's first row has it.
    std::string carryPath;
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
    // Where coins on their way come from: a share of them (tenths) is the
    // video's when a video multiplied them.
    enum class Source { Catch, NewFish, Aquarium, Video, Other };
    struct Payout {
        Source source = Source::Other;
        int videoTenths = 0;
    };
    enum class Spend { None, Line, Hook };

    void frame();
    // The bot's draws: uniform in [0, 1); true with `chance`; a pause.
    double draw();
    bool takes(double chance);
    int reactFrames();
    bool wantsVideo(const eng::Node* popup, double chance);
    // Where to steer instead of `targetX` to pass a bomb it noticed.
    float avoidBombs(LayerFishing& page, eng::Vec2 at, float targetX);
    void visitStore(LayerFishHome& home);
    static eng::Node* findByType(eng::Node* under, const char* type, int depth);
    // Follows the coin fly-ins on screen: each is tagged with the button
    // that started it, and the coins it brings when it lands go to that
    // source; coins that go down go to the upgrade last pressed.
    void trackCoins();
    void credit(const Payout& payout, long long coins);
    // How the round that just left the rise ended, and its catch.
    void noteRoundEnd(LayerFishing& page);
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
    std::mt19937 rng_;
    const eng::Node* decidedFor_ = nullptr;
    bool decidedVideo_ = false;
    bool storeVisit_ = false;
    bool waitingForLives_ = false;
    struct NoticedBomb {
        const ObjFish* bomb;
        bool noticed; // drawn once, by skill
        float lastX;  // for its drift
    };
    std::vector<NoticedBomb> bombsNoticed_; // this round's
    eng::Vec2 lastTap_;
    long roundsSinceCollect_ = 0;
    bool fingerDown_ = false;
    float fingerX_ = 0;
    int lastRoundState_ = 0;
    std::vector<std::pair<const eng::Node*, Payout>> flights_;
    Payout nextPayout_;
    Spend nextSpend_ = Spend::None;
    long long lastCoins_ = -1;
    RoundRow since_; // what came in and went out since the last row, the round's end
    int lastScore_ = 0;
    std::string stuckReason_;
};
