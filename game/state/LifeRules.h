#pragma once
// The life rules around uiData::fishLifeNum and fishLifeTime: the refill
// for the time the game was closed (splash, first frame), the timed refill
// (fishing page, every frame) and the lives display rule (fishing page and
// home pager, every frame).
class LifeRules {
  public:
    static constexpr int kOfflineStepSecs = 30;
    static constexpr int kOfflineGainPerStep = 600;
    static constexpr int kTimedRefill = 10;

    // Only when a day stamp exists: a later day refills to 30; the same day
    // refills by 600 per whole 30 s away (capped at 30) or shortens the
    // timer; then the save is written. Returns whether it ran.
    static bool startupRefill();
    // When the timer reached 0: timer 1800 and 10 more lives (not capped).
    // Returns whether lives were added.
    static bool timedRefill();

    // What the counters show; fixed buffers, so a frame allocates nothing.
    struct LivesView {
        char lives[24]; // "%d/%d" of lives and 30
        char timer[24]; // "%02d/%02d" of minutes and seconds
        bool timerVisible;
    };
    // Fills view; pins the timer at 1800 while lives are 30 or more.
    static void livesDisplay(LivesView& view);
    // The seconds the timer shows, pinned as livesDisplay pins them (a
    // caller can tell from it and the lives whether the view would change).
    static int timerShown();
};
