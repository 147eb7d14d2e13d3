// Touches whose target leaves the scene while a pointer is down: the
// target gets one cancel and nothing after it. The popup below is built as
// the game's screens are: its widgets' callbacks use the popup's `this`,
// and only its parent keeps it alive, so an event that reaches it after it
// closed reads freed memory (which the asan preset reports).
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace eng;
using TT = Widget::TouchEventType;

namespace {

const Vec2 kPager(200, 600), kClose(500, 1000), kNowhere(700, 20);

class Popup : public Layer {
  public:
    // `closeOn`: the widget ('p' pager, 'c' close) and phase that close it.
    Popup(std::string* log, char closeWidget, TT closePhase)
        : log_(log), closeWidget_(closeWidget), closePhase_(closePhase)
    {
        pager = addWidget('p', kPager, 300);
        close = addWidget('c', kClose, 100);
    }
    Widget* pager = nullptr;
    Widget* close = nullptr;

  private:
    Widget* addWidget(char name, Vec2 at, float side)
    {
        auto w = Widget::create();
        w->setPosition(at);
        w->setContentSize({side, side});
        w->setTouchEnabled(true);
        w->addTouchEventListener([this, name](Ref*, TT t) { onTouch(name, t); });
        addChild(w);
        return w.get();
    }
    void onTouch(char name, TT t)
    {
        *log_ += name;
        *log_ += "BMEC"[static_cast<int>(t)];
        if (name != closeWidget_ || t != closePhase_) return;
        RefPtr<Popup> self(this); // as the game's close buttons do
        removeFromParentAndCleanup(true);
    }
    std::string* log_;
    char closeWidget_;
    TT closePhase_;
};

struct EventDispatcherTest : ::testing::Test {
    void SetUp() override
    {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }
    RefPtr<Scene> scene;
};

// One step of input: d(own) m(ove) u(p), pointer 1 or 2; P cancels every
// pointer (what pausing does); X closes the popup from outside a callback.
struct Step {
    char kind;
    int pointer;
    Vec2 at;
};

void run(Popup* popup, const std::vector<Step>& steps)
{
    Director* d = Director::getInstance();
    for (const Step& s : steps) {
        switch (s.kind) {
        case 'd':
            d->queueInput(Director::InputType::TouchDown, s.pointer, s.at);
            break;
        case 'm':
            d->queueInput(Director::InputType::TouchMove, s.pointer, s.at);
            break;
        case 'u':
            d->queueInput(Director::InputType::TouchUp, s.pointer, s.at);
            break;
        case 'P':
            d->getEventDispatcher().cancelAllTouches();
            break;
        case 'X':
            if (popup->getParent()) popup->removeFromParentAndCleanup(true);
            break;
        }
        d->mainLoopStep();
    }
}

} // namespace

TEST_F(EventDispatcherTest, TargetLeavingTheSceneGetsOneCancelAndNothingMore)
{
    const Vec2 pagerMoved = kPager + Vec2(20, 0);
    struct Case {
        const char* name;
        char closeWidget;
        TT closePhase;
        std::vector<Step> steps;
        const char* expected;
    } cases[] = {
        {"second finger closes the popup under the first",
         'c',
         TT::ENDED,
         {{'d', 1, kPager}, {'d', 2, kClose}, {'u', 2, kClose}, {'m', 1, pagerMoved}, {'u', 1, pagerMoved}},
         "pBcBcEpC"},
        {"second finger closes it on its press",
         'c',
         TT::BEGAN,
         {{'d', 1, kPager},
          {'d', 2, kClose},
          {'m', 1, pagerMoved},
          {'m', 2, kClose},
          {'u', 2, kClose},
          {'u', 1, kPager}},
         "pBcBpC"},
        {"target closes in its own began",
         'p',
         TT::BEGAN,
         {{'d', 1, kPager}, {'m', 1, pagerMoved}, {'u', 1, kPager}},
         "pB"},
        {"target closes in its own moved",
         'p',
         TT::MOVED,
         {{'d', 1, kPager}, {'m', 1, pagerMoved}, {'m', 1, kPager}, {'u', 1, kPager}},
         "pBpMpC"},
        {"target closes in its own ended",
         'p',
         TT::ENDED,
         {{'d', 1, kPager}, {'u', 1, kPager}, {'d', 1, kPager}, {'u', 1, kPager}},
         "pBpE"},
        {"closed while the first finger is still down",
         'c',
         TT::ENDED,
         {{'d', 1, kPager}, {'X', 0, {}}, {'m', 1, pagerMoved}, {'u', 1, kPager}},
         "pBpC"},
        {"paused with a finger down, closed while paused",
         'c',
         TT::ENDED,
         {{'d', 1, kPager}, {'P', 0, {}}, {'X', 0, {}}, {'m', 1, pagerMoved}, {'u', 1, kPager}},
         "pBpC"},
        {"paused with two fingers down",
         'c',
         TT::ENDED,
         {{'d', 1, kPager}, {'d', 2, kClose}, {'P', 0, {}}, {'u', 2, kClose}, {'u', 1, kPager}},
         "pBcBcCpC"},
    };
    for (const Case& c : cases) {
        std::string log;
        auto popup = makeRef<Popup>(&log, c.closeWidget, c.closePhase);
        Popup* raw = popup.get();
        scene->addChild(raw);
        popup = nullptr; // the scene owns it from here, as it owns a screen
        run(raw, c.steps);
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_FALSE(Director::getInstance()->getEventDispatcher().hasActiveTouch()) << c.name;
        scene->removeAllChildren();
    }
}

TEST_F(EventDispatcherTest, ListenerRemovedWhileDownGetsOneCancel)
{
    std::string log;
    auto popup = makeRef<Popup>(&log, 'x', TT::ENDED);
    scene->addChild(popup.get());
    run(popup.get(), {{'d', 1, kPager}, {'d', 2, kClose}});
    popup->pager->setTouchEnabled(false);
    run(popup.get(), {{'m', 1, kPager}, {'u', 1, kPager}, {'u', 2, kClose}});
    EXPECT_EQ(log, "pBcBpCcE");
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher().hasActiveTouch());
}

// Two listeners that both claim a pointer: the upper one's end closes the
// lower one, which is cancelled instead of ended.
TEST_F(EventDispatcherTest, ClaimRemovedByAnotherClaimOfTheSamePointerIsCancelled)
{
    std::string log;
    auto lower = makeRef<Popup>(&log, 'x', TT::ENDED);
    scene->addChild(lower.get());
    auto upper = Widget::create();
    upper->setPosition(kPager);
    upper->setContentSize({50, 50});
    upper->setTouchEnabled(true);
    upper->setSwallowTouches(false);
    Popup* lowerRaw = lower.get();
    upper->addTouchEventListener([&log, &lowerRaw](Ref*, TT t) {
        log += 'u';
        log += "BMEC"[static_cast<int>(t)];
        if (t == TT::ENDED && lowerRaw) std::exchange(lowerRaw, nullptr)->removeFromParentAndCleanup(true);
    });
    scene->addChild(upper.get());
    lower = nullptr;
    run(nullptr, {{'d', 1, kPager}, {'u', 1, kPager}, {'d', 1, kPager}, {'u', 1, kPager}});
    EXPECT_EQ(log, "uBpBuEpCuBuE");
}
