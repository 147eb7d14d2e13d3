// The screens and popups of the gallery, each reached the way a player
// reaches it where that is short, or created the way its opener creates it.
#include "game/fishing/LayerFishing.h"
#include "game/fishing/ObjLineHook.h"
#include "game/screens/LayerFishBox.h"
#include "game/screens/LayerFishGood.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerFishWin.h"
#include "game/screens/LayerRateSecond.h"
#include "game/state/uiData.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/Stage.h"

namespace gallery {

namespace {

constexpr int kSettle = 40; // frames for open effects and page moves to end

// A player some way into the game: every button unlocked, a few fish known.
void seasoned()
{
    uiData::curCoin = 250000;
    uiData::fishLineM = 12;
    uiData::fishHookNum = 5;
    uiData::fishLifeNum = 24;
    uiData::isHaveNewFish = true;
    uiData::isHavaNewInfo = true;
    for (int i = 0; i < 6; ++i)
        uiData::fishInfoBox[i] = {i + 1, i % 3 + 1};
}

// Without a fishing page there is no tap, but the frames still pass. A tap on a real button takes
// two frames of its own, so the wait comes to 42.
void tapFishingButton(Stage& s, int index)
{
    if (LayerFishing* f = s.fishing()) s.tap(f->getButton(index));
    s.step(kSettle);
}

// The index is a position in the home screen's buttonList, a different numbering from the fishing
// page's getButton.
void tapHomeButton(Stage& s, int index)
{
    if (LayerFishHome* h = s.home()) s.tap(h->buttonList[static_cast<size_t>(index)].get());
    s.step(kSettle);
}

// Created only once the home runs: launching resets every running action.
template <class Make> void popup(Stage& s, Make make)
{
    s.startHome(seasoned);
    s.openOnHome(make().get());
}

// Casts and steps until the round reaches `state` (and `extra` frames more).
void roundUntil(Stage& s, int state, int extra)
{
    tapFishingButton(s, 4);
    s.stepUntil([&s, state] { return s.fishing() && s.fishing()->getRoundState() == state; }, 2000);
    s.step(extra);
}

// Opens a tutorial step directly on a running home screen, so the earlier steps need not be played
// through.
void teach(Stage& s, int id)
{
    s.startHome(seasoned);
    if (LayerFishHome* h = s.home()) h->addTeach(id);
    s.step(kSettle);
}

// Calls the reward handler itself, because the stage's host never has a video ready. It leaves the
// game at the home screen, so a caller can go straight on to a cast.
void goldHookWaiting(Stage& s)
{
    s.startHome(seasoned);
    LayerFishBox::btGetGoldHookByVideo();
    s.step(kSettle);
}

// Only stores the steps; no game runs until a shot's function is called with a stage. The order
// here is the order of the pictures.
std::vector<Shot> makeShots()
{
    std::vector<Shot> v;
    v.push_back({"splash", [](Stage& s) {
                     s.launch();
                     s.step(60);
                 }});
    // Uses launch and not startHome, which would set privacyShowCount to 1 before the splash ends.
    v.push_back({"privacy", [](Stage& s) {
                     s.launch();
                     s.step(180 + kSettle);
                 }});
    // startHome first puts fishTeachIndex at 100; the tweak runs after that, so the 0 holds.
    v.push_back({"tutorial-play", [](Stage& s) { s.startHome([] { uiData::fishTeachIndex = 0; }); }});
    v.push_back({"fishing", [](Stage& s) { s.startHome(seasoned); }});
    v.push_back({"fishing-new-player", [](Stage& s) { s.startHome(); }});
    // The position in the array is the home button to tap. Entry 2 is null because that button's
    // picture, the sea map, is added separately below.
    const char* pages[] = {"store-page", "collection-page", nullptr, "aquarium-page", "settings-page"};
    for (int i = 0; i < 5; ++i) {
        if (!pages[i]) continue;
        // The index is captured by value, since the function runs long after the loop has ended.
        v.push_back({pages[i], [i](Stage& s) {
                         s.startHome(seasoned);
                         tapHomeButton(s, i);
                     }});
    }
    v.push_back({"collection-empty", [](Stage& s) {
                     s.startHome();
                     tapHomeButton(s, 1);
                 }});
    v.push_back({"sea-map", [](Stage& s) {
                     s.startHome(seasoned);
                     tapHomeButton(s, 2);
                 }});
    v.push_back({"gold-store", [](Stage& s) {
                     s.startHome(seasoned);
                     tapHomeButton(s, 5);
                 }});
    v.push_back({"life-store", [](Stage& s) {
                     s.startHome(seasoned);
                     tapHomeButton(s, 6);
                 }});
    v.push_back({"settings-popup", [](Stage& s) {
                     s.startHome(seasoned);
                     tapFishingButton(s, 0);
                 }});
    v.push_back({"aquarium-popup", [](Stage& s) {
                     s.startHome(seasoned);
                     tapFishingButton(s, 3);
                 }});
    v.push_back({"role-choice", [](Stage& s) {
                     s.startHome(seasoned);
                     tapFishingButton(s, 6);
                 }});
    v.push_back({"ship-choice", [](Stage& s) {
                     s.startHome(seasoned);
                     tapFishingButton(s, 7);
                 }});
    v.push_back({"round-result", [](Stage& s) { popup(s, [] { return LayerFishWin::create(12500); }); }});
    v.push_back({"coins-fly-in", [](Stage& s) {
                     popup(s, [] { return LayerFishWin::create(500); });
                     s.step(60); // the count-up ends
                     // The popup was added to the home screen last, so it should be the last
                     // child. If something else is there, the cast gives null and the tap is left
                     // out.
                     auto* win = dynamic_cast<LayerFishWin*>(s.home()->getChildren().back().get());
                     if (win) s.tap(win->buttonList[0].get());
                     s.step(60); // the coins near the counter
                 }});
    v.push_back({"round-result-lost", [](Stage& s) { popup(s, [] { return LayerFishWin::create(0); }); }});
    v.push_back({"new-fish", [](Stage& s) { popup(s, [] { return LayerFishGood::create(7); }); }});
    v.push_back({"treasure-box", [](Stage& s) { popup(s, [] { return LayerFishBox::create(); }); }});
    v.push_back({"rate-us", [](Stage& s) { popup(s, [] { return LayerRateSecond::create(); }); }});
    // Taps the same button as the life store, but with the state of a new player.
    v.push_back({"notice-lives-full", [](Stage& s) {
                     s.startHome();
                     tapHomeButton(s, 6);
                 }});
    // Makes five shots, tutorial-2 to tutorial-6, each holding its own copy of the id.
    for (int id : {2, 3, 4, 5, 6})
        v.push_back({"tutorial-" + std::to_string(id), [id](Stage& s) { teach(s, id); }});
    v.push_back({"round-cast", [](Stage& s) {
                     s.startHome(seasoned);
                     roundUntil(s, LayerFishing::kRising, 2);
                 }});
    v.push_back({"round-rising", [](Stage& s) {
                     s.startHome(seasoned);
                     roundUntil(s, LayerFishing::kRising, 400);
                 }});
    // Waits in two stages: first for the reeling state, then for the sea container to come down to
    // y 0 or below. One more frame shows that moment; the coin shot below makes the same wait and
    // then lets 30 frames pass.
    v.push_back({"round-reel-in", [](Stage& s) {
                     s.startHome(seasoned);
                     roundUntil(s, LayerFishing::kReelingUp, 0);
                     s.stepUntil([&s] { return s.fishing()->getSeaContainer()->getPositionY() <= 0; }, 600);
                     s.step(1);
                 }});
    v.push_back({"round-coins", [](Stage& s) {
                     s.startHome(seasoned);
                     roundUntil(s, LayerFishing::kReelingUp, 0);
                     s.stepUntil([&s] { return s.fishing()->getSeaContainer()->getPositionY() <= 0; }, 600);
                     s.step(30);
                 }});
    // seasoned leaves fishTeachIndex alone, so this step overrides the 100 set by startHome.
    v.push_back({"tutorial-steer", [](Stage& s) {
                     s.startHome([] {
                         seasoned();
                         uiData::fishTeachIndex = 1;
                     });
                     roundUntil(s, LayerFishing::kRising, 30);
                 }});
    v.push_back({"hook-bitten", [](Stage& s) {
                     s.startHome(seasoned);
                     roundUntil(s, LayerFishing::kRising, 60);
                     // The hook is moved aside and the hurt animation started by hand, so the
                     // picture does not depend on a fish meeting it. Frame 14 falls while the
                     // steps are still on the same round.
                     s.fishing()->getHook()->setPositionX(30);
                     s.fishing()->getHook()->ShowHurtAni();
                     s.step(14);
                 }});
    // The large values must follow seasoned, which would otherwise put the coins back to 250000.
    // 2147483647 is the largest 32-bit int and gives the counters their widest text.
    v.push_back({"fishing-maxed", [](Stage& s) {
                     s.startHome([] {
                         seasoned();
                         uiData::curCoin = 2147483647;
                         uiData::fishLineM = 60;
                         uiData::fishHookNum = 30;
                         uiData::fishLifeNum = 2000000000;
                     });
                 }});
    v.push_back({"aquarium-maxed", [](Stage& s) {
                     s.startHome([] {
                         seasoned();
                         uiData::curCoin = 2147483647;
                         uiData::curAquariaCoin = 2147483647;
                     });
                     tapHomeButton(s, 3);
                 }});
    // With the 40 frames that openOnHome steps, the popup has run for 160 frames when it is drawn.
    v.push_back({"round-result-max", [](Stage& s) {
                     popup(s, [] { return LayerFishWin::create(2147483647); });
                     s.step(120); // the count-up runs on
                 }});
    v.push_back({"gold-hook-ready", goldHookWaiting});
    // goldHookWaiting has already started the home screen; a second startHome would launch afresh
    // and lose the hook.
    v.push_back({"gold-hook-round", [](Stage& s) {
                     goldHookWaiting(s);
                     roundUntil(s, LayerFishing::kRising, 300);
                 }});
    return v;
}

} // namespace

// Built on the first call and kept, so references to the list and its shots stay valid.
const std::vector<Shot>& shots()
{
    static const std::vector<Shot> all = makeShots();
    return all;
}

} // namespace gallery
