#include "tools/sim/SimBot.h"

#include "desktop/DesktopRuntime.h"
#include "desktop/ScriptRunner.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/fishing/LayerFishing.h"
#include "game/fishing/LayerTeach.h"
#include "game/fishing/ObjFish.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerFishMap.h"
#include "game/state/uiData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

using eng::Director;
using eng::Node;
using eng::Vec2;
using Input = Director::InputType;

namespace {

constexpr int kFramesPerSecond = 60;
// The wait before reading a round's outcome (fly-ins credit when their
// animation ends), and the shortest pause between two presses.
constexpr int kSettleFrames = 45;
constexpr int kMinReactFrames = 6;
// Finger speed while steering at full skill, in design units per frame.
constexpr float kMaxSteer = 24.0f;
constexpr float kFingerY = 300.0f;
// Rounds between two aquarium collections of a policy that watches videos.
constexpr long kCollectEvery = 10;
// Simulated time without a cast that counts as stuck, whatever popups the
// bot answers meanwhile (a popup that comes back after every tap is stuck
// too); and the time past its minutes a session may take to finish its
// last round before it counts as stuck.
constexpr long kStuckFrames = 5L * 60 * kFramesPerSecond;
constexpr long kOvertimeFrames = 10L * 60 * kFramesPerSecond;

// Screens the bot answers, by class name; pages of the home are not among
// them (the aquarium and the settings count only when opened over the
// fishing page).
enum class ScreenKind : uint8_t { Other, Popup, PopupOverFishing, Teach, Fishing };

ScreenKind kindByName(const char* type)
{
    static const char* const kPopups[] = {"LayerFishWin",    "LayerFishGood",  "LayerFishBox",   "LayerFishMap",
                                          "LayerChoseRole",  "LayerChoseShip", "LayerStroeGold", "LayerStorePower",
                                          "LayerRateSecond", "LayerPrivacy"};
    for (const char* t : kPopups)
        if (std::strcmp(type, t) == 0) return ScreenKind::Popup;
    if (std::strcmp(type, "LayerTeach") == 0) return ScreenKind::Teach;
    if (std::strcmp(type, "LayerFishAquaria") == 0 || std::strcmp(type, "LayerSet") == 0)
        return ScreenKind::PopupOverFishing;
    if (std::strcmp(type, "LayerFishing") == 0) return ScreenKind::Fishing;
    return ScreenKind::Other;
}

// The bot looks at a few hundred nodes a frame. Every node of a class
// returns the same name string, so the kind is worked out once per string
// and then found by its address.
ScreenKind kindOf(const Node* n)
{
    static std::unordered_map<const char*, ScreenKind> known;
    const char* type = n->getTypeName();
    auto it = known.find(type);
    if (it == known.end()) it = known.emplace(type, kindByName(type)).first;
    return it->second;
}

bool isPopup(const Node* n)
{
    switch (kindOf(n)) {
    case ScreenKind::Popup:
    case ScreenKind::Teach:
        return true;
    case ScreenKind::PopupOverFishing:
        return n->getParent() && kindOf(n->getParent()) == ScreenKind::Fishing;
    default:
        return false;
    }
}

bool is(const Node* n, const char* type)
{
    return std::strcmp(n->getTypeName(), type) == 0;
}

// Visible popups in drawing order; the last one is on top. Tutorial
// overlays let the popups above them take touches, so they come last.
// Popups sit within a few levels of the scene (over the home, over a
// popup), so the walk stops there rather than visiting the whole sea.
void collectPopups(Node* n, int depth, std::vector<Node*>& out, std::vector<Node*>& teach)
{
    if (!n->isVisible()) return;
    if (isPopup(n)) (kindOf(n) == ScreenKind::Teach ? teach : out).push_back(n);
    if (depth == 0) return;
    for (auto& c : n->getChildren())
        collectPopups(c.get(), depth - 1, out, teach);
}

int highestOpenMap()
{
    int best = 0;
    for (int i = 0; i < LayerFishMap::kMapCount; ++i)
        if (LayerFishMap::isMapOpen(i)) best = i;
    return best;
}

long long priceOr(bool ok, int price)
{
    return ok ? price : -1;
}

} // namespace

SimBot::SimBot(DesktopRuntime& runtime, const SessionConfig& config, std::FILE* progress)
    : rt_(runtime), cfg_(config), progress_(progress), rng_(config.botSeed)
{
}

double SimBot::draw()
{
    // Written out rather than a library distribution: the same numbers on
    // every standard library.
    return static_cast<double>(rng_()) / 4294967296.0;
}

bool SimBot::takes(double chance)
{
    return chance >= 1 || (chance > 0 && draw() < chance);
}

int SimBot::reactFrames()
{
    // Log-normal around the policy's median (spread about ×1.4 either
    // way); the sum of four uniforms stands in for a normal draw.
    const double z = (draw() + draw() + draw() + draw() - 2.0) * std::sqrt(3.0);
    const double frames = cfg_.policy.reactSeconds * kFramesPerSecond * std::exp(0.35 * z);
    return std::max(kMinReactFrames, static_cast<int>(std::lround(frames)));
}

bool SimBot::wantsVideo(const Node* popup, double chance)
{
    // One decision per popup, however often the bot looks at it.
    if (popup != decidedFor_) {
        decidedFor_ = popup;
        decidedVideo_ = takes(chance);
    }
    return decidedVideo_;
}

long SimBot::playedSeconds() const
{
    return frames_ / kFramesPerSecond;
}

std::string SimBot::stateLine()
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d", uiData::curCoin, uiData::fishLineM, uiData::fishHookNum,
                  uiData::getFishOpenNum(), uiData::curAquariaCoin);
    return buf;
}

int SimBot::play()
{
    csv_ = std::fopen(cfg_.csvPath.c_str(), "a");
    if (!csv_) {
        std::fprintf(stderr, "hookly-sim: cannot write '%s'\n", cfg_.csvPath.c_str());
        return 1;
    }
    HostBridge::clearCalls();
    if (std::FILE* carry = cfg_.carryPath.empty() ? nullptr : std::fopen(cfg_.carryPath.c_str(), "r")) {
        char line[512] = "";
        if (std::fgets(line, sizeof line, carry)) {
            line[std::strcspn(line, "\n")] = '\0';
            if (!RoundRow::fromCsv(line, since_)) since_ = RoundRow();
        }
        std::fclose(carry);
    }
    const long budget = static_cast<long>(cfg_.minutes) * 60 * kFramesPerSecond + kOvertimeFrames;
    while (!done_ && stuckReason_.empty() && !rt_.quitRequested()) {
        frame();
        if (frames_ >= budget && !done_) stuckReason_ = "the session's frame budget is spent";
    }
    releaseFinger();
    std::fclose(csv_);
    csv_ = nullptr;
    if (std::FILE* carry = cfg_.carryPath.empty() ? nullptr : std::fopen(cfg_.carryPath.c_str(), "w")) {
        std::fprintf(carry, "%s\n", since_.toCsv().c_str());
        std::fclose(carry);
    }
    if (!stuckReason_.empty()) {
        const std::string screen = describeScreen();
        std::fprintf(stderr, "hookly-sim: session %d of seed %u stuck after %ld frames: %s; screen: %s\n", cfg_.session,
                     cfg_.runSeed, frames_, stuckReason_.c_str(), screen.c_str());
        std::fprintf(progress_, "stuck %ld %s; screen: %s\n", frames_, stuckReason_.c_str(), screen.c_str());
        std::fflush(progress_);
        return kStuck;
    }
    if (!done_) {
        std::fprintf(progress_, "interrupted %ld\n", frames_);
        std::fflush(progress_);
        return kInterrupted;
    }
    return 0;
}

void SimBot::frame()
{
    rt_.runFrames(1);
    ++frames_;
    answerVideos();
    trackCoins();
    LayerFishing* current = LayerFishing::instance();
    const int state = current ? current->getRoundState() : LayerFishing::kIdle;
    if (lastRoundState_ == LayerFishing::kRising && state != LayerFishing::kRising) noteRoundEnd(*current);
    if (lastRoundState_ == LayerFishing::kIdle && state != LayerFishing::kIdle) bombsNoticed_.clear();
    lastRoundState_ = state;
    if (LayerFishing* page = current; page && state != LayerFishing::kIdle) {
        // However the cast began (the play button, or the tutorial's
        // spotlight over it), a row follows once it is collected.
        roundPending_ = true;
        settle_ = 0;
        steer(*page);
        lastCastFrame_ = frames_;
        return;
    }
    releaseFinger();
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    decide();
    if (frames_ - lastCastFrame_ > kStuckFrames && !done_ && stuckReason_.empty())
        stuckReason_ = "no cast for " + std::to_string(kStuckFrames / kFramesPerSecond / 60) + " simulated minutes";
}

void SimBot::trackCoins()
{
    std::vector<const Node*> now;
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance)
        for (const auto& c : home->getChildren())
            if (c->getName() == "ExpCoin") now.push_back(c.get());
    for (const Node* n : now)
        if (std::none_of(flights_.begin(), flights_.end(), [n](const auto& f) { return f.first == n; }))
            flights_.push_back({n, nextPayout_});
    std::vector<Payout> landed;
    for (size_t i = flights_.size(); i-- > 0;)
        if (std::find(now.begin(), now.end(), flights_[i].first) == now.end()) {
            landed.push_back(flights_[i].second);
            flights_.erase(flights_.begin() + static_cast<long>(i));
        }
    const long long coins = uiData::curCoin;
    const long long delta = lastCoins_ < 0 ? 0 : coins - lastCoins_;
    lastCoins_ = coins;
    if (delta > 0)
        credit(landed.empty() ? Payout{} : landed.back(), delta);
    else if (delta < 0 && nextSpend_ != Spend::None)
        (nextSpend_ == Spend::Line ? since_.spentLine : since_.spentHook) -= delta;
    else if (delta < 0)
        since_.incomeOther += delta;
}

void SimBot::credit(const Payout& payout, long long coins)
{
    const long long video = payout.source == Source::Video ? coins : coins * payout.videoTenths / 10;
    since_.incomeVideo += video;
    const long long rest = coins - video;
    switch (payout.source) {
    case Source::Catch:
        since_.incomeCatch += rest;
        break;
    case Source::NewFish:
        since_.incomeNewFish += rest;
        break;
    case Source::Aquarium:
        since_.incomeAquarium += rest;
        break;
    case Source::Video:
        break;
    case Source::Other:
        since_.incomeOther += rest;
        break;
    }
}

void SimBot::noteRoundEnd(LayerFishing& page)
{
    since_.catches = page.getCatchCount();
    const eng::Node* sea = page.getSeaContainer();
    if (page.getCatchCount() >= uiData::fishHookNum)
        since_.endReason = "full";
    else if (sea && sea->getPositionY() <= 1280.0f)
        since_.endReason = "surface";
    else
        since_.endReason = "bitten";
}

std::string SimBot::describeScreen() const
{
    std::string out;
    Node* scene = Director::getInstance()->getRunningScene();
    if (Node* popup = scene ? topPopup(scene) : nullptr) {
        out = popup->getTypeName();
        if (is(popup, "LayerTeach") && !LayerTeach::vecTouchRects.empty()) {
            const eng::Rect& r = LayerTeach::vecTouchRects.front();
            out += " (spotlight at " + std::to_string(static_cast<int>(r.getMidX())) + "," +
                   std::to_string(static_cast<int>(r.getMidY())) + ")";
        }
        out += " over ";
    }
    if (!LayerFishHome::fishHomeInstance)
        out += "the splash";
    else
        out += "home page " + std::to_string(LayerFishHome::curPageIndex);
    const LayerFishing* page = LayerFishing::instance();
    out += page && page->getRoundState() != LayerFishing::kIdle ? ", a round under way" : ", no round";
    out += "; last tap at " + std::to_string(static_cast<int>(lastTap_.x)) + "," +
           std::to_string(static_cast<int>(lastTap_.y)) + "; state " + stateLine();
    return out;
}

void SimBot::decide()
{
    Node* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (Node* popup = topPopup(scene)) {
        if (handlePopup(popup)) {
            cooldown_ = reactFrames();
            settle_ = 0;
        }
        return;
    }
    LayerFishHome* home = LayerFishHome::fishHomeInstance;
    LayerFishing* page = LayerFishing::instance();
    if (!home || !page) return; // the splash is still up
    if (!startReported_) {
        startReported_ = true;
        std::fprintf(progress_, "start %s\n", stateLine().c_str());
        std::fflush(progress_);
    }
    if (storeVisit_ && !roundPending_) {
        visitStore(*home);
        return;
    }
    if (LayerFishHome::curPageIndex != 2 || highestOpenMap() > uiData::ThemeID) {
        // Back to the fishing page, or (already there) open the sea map for
        // a map the line has just opened.
        if (tapChild(home->bottomBar, "Button_2")) {
            cooldown_ = reactFrames();
            return;
        }
    }
    if (settle_ < kSettleFrames || !flights_.empty()) {
        // The round's payout lands when its fly-in ends; the row waits for it.
        ++settle_;
        return;
    }
    if (roundPending_) {
        writeRow();
        roundPending_ = false;
        storeVisit_ = takes(cfg_.policy.videos.store);
        if (storeVisit_) return;
    }
    if (sessionOver()) {
        done_ = true;
        return;
    }
    if (buyUpgrade(*page)) return;
    if (cfg_.policy.videos.aquarium > 0 && uiData::curAquariaCoin > 1 &&
        (!aquariumCollected_ || roundsSinceCollect_ >= kCollectEvery)) {
        eng::Button* b = page->getButton(3);
        if (!takes(cfg_.policy.videos.aquarium)) {
            aquariumCollected_ = true; // not this time
            roundsSinceCollect_ = 0;
        } else if (b) {
            tap(b->convertToWorldSpace(Vec2(b->getContentSize().width / 2, b->getContentSize().height / 2)));
            aquariumCollected_ = false; // set once the popup's collect is pressed
            roundsSinceCollect_ = 0;
            cooldown_ = reactFrames();
            return;
        }
    }
    if (uiData::fishLifeNum < 1 && waitingForLives_) {
        // Waiting for the timed refill is play, not a stuck game.
        lastCastFrame_ = frames_;
        return;
    }
    waitingForLives_ = false;
    if (eng::Button* play = page->getButton(4)) {
        tap(play->convertToWorldSpace(Vec2(play->getContentSize().width / 2, play->getContentSize().height / 2)));
        cooldown_ = reactFrames();
    }
}

bool SimBot::sessionOver() const
{
    return outOfLives_ || frames_ >= static_cast<long>(cfg_.minutes) * 60 * kFramesPerSecond;
}

bool SimBot::handlePopup(Node* popup)
{
    const Policy::Videos& chance = cfg_.policy.videos;
    if (is(popup, "LayerTeach")) {
        // The overlay lets touches through only inside its spotlight.
        if (LayerTeach::vecTouchRects.empty()) return false;
        const eng::Rect& r = LayerTeach::vecTouchRects.front();
        tap(Vec2(r.getMidX(), r.getMidY()));
        return true;
    }
    if (is(popup, "LayerFishWin") || is(popup, "LayerFishGood") || is(popup, "LayerFishBox") ||
        is(popup, "LayerStroeGold")) {
        const double p = is(popup, "LayerFishWin")    ? chance.win
                         : is(popup, "LayerFishGood") ? chance.newFish
                         : is(popup, "LayerFishBox")  ? chance.box
                                                      : chance.store;
        const bool byVideo = wantsVideo(popup, p) && tapChild(popup, "Button_1");
        if (!byVideo && !tapChild(popup, "Button_0")) return false;
        // Doubled round coins, ten-fold new-fish coins, the store's video.
        if (is(popup, "LayerFishWin")) nextPayout_ = {Source::Catch, byVideo ? 5 : 0};
        if (is(popup, "LayerFishGood")) nextPayout_ = {Source::NewFish, byVideo ? 9 : 0};
        if (is(popup, "LayerStroeGold") && byVideo) nextPayout_ = {Source::Video, 10};
        decidedFor_ = nullptr; // the next popup may come at the same address
        return true;
    }
    if (is(popup, "LayerStorePower")) {
        const bool byVideo = wantsVideo(popup, chance.lives);
        decidedFor_ = nullptr;
        if (byVideo && tapChild(popup, "Button_1")) return true;
        if (uiData::fishLifeNum < 1) {
            outOfLives_ = cfg_.policy.outOfLives == Policy::OutOfLives::Quit;
            waitingForLives_ = !outOfLives_;
        }
        return tapChild(popup, "Button_0");
    }
    if (is(popup, "LayerFishMap")) {
        // Pages forward to the newest open map, then chooses it.
        if (LayerFishMap::curPageIndex < highestOpenMap() && tapChild(popup, "Button_3")) return true;
        return tapChild(popup, "Button_1") || tapChild(popup, "Button_0");
    }
    if (is(popup, "LayerFishAquaria")) {
        if (chance.aquarium > 0 && !aquariumCollected_ && uiData::curAquariaCoin > 1 && tapChild(popup, "Button_0")) {
            aquariumCollected_ = true;
            nextPayout_ = {Source::Aquarium, 0};
            return true;
        }
        aquariumCollected_ = true;
        return tapChild(popup, "Button_Close");
    }
    // Privacy (agree), rate-us (later), role and ship choice (close), settings.
    return tapChild(popup, "Button_0");
}

bool SimBot::buyUpgrade(LayerFishing& page)
{
    uiData* data = uiData::getInstance();
    int line = 0, hook = 0;
    const bool hasLine = data->getLineUpgradeCost(uiData::fishLineM, line);
    const bool hasHook = data->getHookUpgradeCost(uiData::fishHookNum, hook);
    Policy::Upgrade up = cfg_.policy.chooseUpgrade(uiData::getCoins(), priceOr(hasLine, line), priceOr(hasHook, hook));
    int index = up == Policy::Upgrade::Line ? 1 : up == Policy::Upgrade::Hook ? 2 : -1;
    if (index < 0) return false;
    eng::Button* b = page.getButton(index);
    if (!b || !b->isEnabled()) return false;
    nextSpend_ = up == Policy::Upgrade::Line ? Spend::Line : Spend::Hook;
    tap(b->convertToWorldSpace(Vec2(b->getContentSize().width / 2, b->getContentSize().height / 2)));
    cooldown_ = reactFrames();
    return true;
}

void SimBot::steer(LayerFishing& page)
{
    if (page.getRoundState() != LayerFishing::kRising) {
        releaseFinger();
        return;
    }
    ObjLineHook* hook = page.getHook();
    if (!hook) return;
    const Vec2 at = hook->getPosition();
    if (!fingerDown_) {
        fingerX_ = at.x;
        rt_.queueNow(Input::TouchDown, 0, Vec2(fingerX_, kFingerY));
        fingerDown_ = true;
        return;
    }
    // The nearest fish (or treasure box) on screen that has not yet passed
    // the hook; bombs and bosses are not aimed at, and the ones the bot
    // notices in time are steered round.
    const float screenTop = 1280.0f + static_cast<float>(uiData::mobileOffY);
    float bestD = 0, targetX = at.x;
    bool found = false;
    for (const auto& obj : page.getSeaObjects()) {
        const int id = obj->getFishID();
        if (obj->isHidden() || id == ObjFish::kBubble || ObjFish::isBombOrBoss(id)) continue;
        eng::Rect r = obj->getHitRect(page.getSeaContainer());
        Vec2 c(r.getMidX(), r.getMidY());
        if (c.y < at.y - 20 || c.y > screenTop || c.x < 0 || c.x > 720) continue;
        float d = std::hypot(c.x - at.x, c.y - at.y);
        if (!found || d < bestD) {
            found = true;
            bestD = d;
            targetX = c.x;
        }
    }
    targetX = avoidBombs(page, at, std::clamp(targetX, 20.0f, 700.0f));
    const float speed = kMaxSteer * static_cast<float>(0.5 + 0.5 * cfg_.policy.skill);
    float dx = std::clamp(targetX - at.x, -speed, speed);
    if (std::fabs(dx) < 0.5f) return;
    fingerX_ += dx;
    rt_.queueNow(Input::TouchMove, 0, Vec2(fingerX_, kFingerY));
}

float SimBot::avoidBombs(LayerFishing& page, Vec2 at, float targetX)
{
    // How far ahead a bomb is seen, and whether each one is noticed at all,
    // grow with skill. A noticed bomb is expected where its drift takes it
    // by the time the hook gets there (the sea rises 10 units a frame); the
    // bot steers to the place nearest its target that no expected bomb
    // covers.
    const float lookahead = 120.0f + 480.0f * static_cast<float>(cfg_.policy.skill);
    struct Threat {
        float x, half;
    };
    std::vector<Threat> threats;
    std::vector<float> places = {targetX};
    for (const auto& obj : page.getSeaObjects()) {
        if (obj->isHidden() || !ObjFish::isBombOrBoss(obj->getFishID())) continue;
        const eng::Rect r = obj->getHitRect(page.getSeaContainer());
        const float ahead = r.getMidY() - at.y;
        if (ahead < -r.size.height / 2 - 10.0f || ahead > lookahead) continue;
        const ObjFish* key = obj.get();
        auto seen = std::find_if(bombsNoticed_.begin(), bombsNoticed_.end(),
                                 [key](const NoticedBomb& b) { return b.bomb == key; });
        if (seen == bombsNoticed_.end()) {
            bombsNoticed_.push_back({key, takes(cfg_.policy.skill), r.getMidX()});
            seen = bombsNoticed_.end() - 1;
        }
        const float drift = r.getMidX() - seen->lastX;
        seen->lastX = r.getMidX();
        if (!seen->noticed) continue;
        const float x = r.getMidX() + drift * std::max(0.0f, ahead) / 10.0f;
        const float half = r.size.width / 2 + 30.0f;
        threats.push_back({x, half});
        places.push_back(x - half - 10.0f);
        places.push_back(x + half + 10.0f);
    }
    if (threats.empty()) return targetX;
    float best = targetX, bestCost = 1e9f;
    for (float x : places) {
        x = std::clamp(x, 20.0f, 700.0f);
        bool covered = false;
        for (const Threat& t : threats)
            covered = covered || std::fabs(x - t.x) < t.half;
        const float cost = std::fabs(x - targetX) + std::fabs(x - at.x) * 0.5f + (covered ? 10000.0f : 0.0f);
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

void SimBot::visitStore(LayerFishHome& home)
{
    // To the store page, its coin video once the page has scrolled in,
    // then back (the usual way to the fishing page).
    if (LayerFishHome::curPageIndex != 0) {
        if (!tapChild(home.bottomBar, "Button_0")) storeVisit_ = false;
        cooldown_ = reactFrames();
        return;
    }
    Node* store = findByType(&home, "LayerFishStore", 4);
    if (!store) {
        storeVisit_ = false;
        return;
    }
    if (std::fabs(store->convertToWorldSpace(Vec2(0, 0)).x) > 1.0f) return; // still scrolling
    if (tapChild(store, "Button_1")) nextPayout_ = {Source::Video, 10};
    storeVisit_ = false;
    cooldown_ = reactFrames();
}

Node* SimBot::findByType(Node* under, const char* type, int depth)
{
    if (is(under, type)) return under;
    if (depth == 0) return nullptr;
    for (const auto& c : under->getChildren())
        if (Node* n = findByType(c.get(), type, depth - 1)) return n;
    return nullptr;
}

void SimBot::releaseFinger()
{
    if (!fingerDown_) return;
    rt_.queueNow(Input::TouchUp, 0, Vec2(fingerX_, kFingerY));
    fingerDown_ = false;
}

void SimBot::answerVideos()
{
    std::vector<HostBridge::Call> calls = HostBridge::calls();
    if (calls.empty()) return;
    HostBridge::clearCalls();
    for (const HostBridge::Call& c : calls) {
        if (c.method != "showRewardAd") continue;
        // Only a policy that pressed a video button gets here; it watches.
        rt_.host().deliverReward(true, std::atoi(c.arg.c_str()), true);
        ++videos_;
        since_.videoIds += (since_.videoIds.empty() ? "" : "+") + c.arg;
    }
}

void SimBot::tap(Vec2 p)
{
    lastTap_ = p;
    rt_.queueNow(Input::TouchDown, 0, p);
    rt_.queueAfterNextFrame(Input::TouchUp, 0, p);
}

bool SimBot::tapChild(Node* under, const char* name)
{
    Node* n = under ? ScriptRunner::findNode(under, name) : nullptr;
    if (!n) return false;
    eng::Size s = n->getContentSize();
    tap(n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    return true;
}

Node* SimBot::topPopup(Node* scene)
{
    std::vector<Node*> popups, teach;
    collectPopups(scene, 3, popups, teach);
    // Over the fishing page, deep inside the pager's pages.
    if (LayerFishing* page = LayerFishing::instance())
        for (auto& c : page->getChildren())
            // The sea holds fish, score labels and the fishing art, never a
            // screen: hundreds of nodes not worth a look every frame.
            collectPopups(c.get(), c.get() == page->getSeaContainer() ? 0 : 1, popups, teach);
    if (!popups.empty()) return popups.back();
    return teach.empty() ? nullptr : teach.back();
}

void SimBot::writeRow()
{
    LayerFishing* page = LayerFishing::instance();
    ++rounds_;
    ++roundsSinceCollect_;
    RoundRow row = since_;
    since_ = RoundRow();
    row.seed = cfg_.runSeed;
    row.policy = cfg_.policy.name;
    row.session = cfg_.session;
    row.round = cfg_.roundBase + rounds_;
    row.simSeconds = static_cast<long>(cfg_.start - cfg_.runStart) + playedSeconds();
    const time_t firstMidnight = cfg_.runStart - cfg_.runStart % 86400; // the clock runs in UTC
    row.day = static_cast<int>((cfg_.start + playedSeconds() - firstMidnight) / 86400) + 1;
    row.playSeconds = cfg_.playBase + playedSeconds();
    row.coins = uiData::curCoin;
    row.line = uiData::fishLineM;
    row.hooks = uiData::fishHookNum;
    row.collection = uiData::getFishOpenNum();
    row.seaMap = highestOpenMap();
    row.theme = uiData::ThemeID;
    row.lives = uiData::fishLifeNum;
    row.aquariumPool = uiData::curAquariaCoin;
    row.videos = cfg_.videoBase + videos_;
    row.roundScore = page ? page->getRoundScore() : 0;
    std::fprintf(csv_, "%s\n", row.toCsv().c_str());
    std::fprintf(progress_, "round %ld %ld\n", row.round, playedSeconds());
    std::fflush(progress_);
}
