/*
 * Drives the host's modal overlays, the reward video and the quit dialog, with queued touches and
 * single frame steps, and reads the answer each one gives its callback. The fixture keeps a
 * running scene in the shared director; a test adds an overlay to it, steps frames, then looks at
 * the callback's value and at the scene's child count, which shows whether the overlay took itself
 * away. Later tests let DesktopHost open and close the dialogs, and use the fishing page to
 * compare positions and drawn pixels.
 */
#include "desktop/HostOverlay.h"

#include "desktop/DesktopHost.h"
#include "engine/backend/headless/SoftwareRenderer.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/ui/uiTools.h"
#include "tests/game/fishing/FishingPageFixture.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
struct HostOverlayTest : ::testing::Test {
    void SetUp() override
    {
        // The director is one instance for the whole process, so a scene or input left by an
        // earlier test would carry over into this one.
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override { Director::getInstance()->reset(); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoopStep();
    }
    void tap(Vec2 p)
    {
        // Down and up get a frame each, so a tap moves time on by two frames; the frame counts in
        // the tests have to allow for that.
        Director::getInstance()->queueInput(Director::InputType::TouchDown, 0, p);
        frames(1);
        Director::getInstance()->queueInput(Director::InputType::TouchUp, 0, p);
        frames(1);
    }
    RefPtr<Scene> scene;
};
} // namespace

TEST_F(HostOverlayTest, VideoEndsWatchedAfterThreeSecondsOrSkippedAndSwallowsTouches)
{
    int touchesBelow = 0;
    auto below = Node::create();
    below->setContentSize(Size(720, 1280));
    auto l = EventListenerTouchOneByOne::create();
    // It returns true, so it would claim any touch that came through; a count of 0 means the
    // overlay above took it.
    l->onTouchBegan = [&](Touch*, Event*) { return ++touchesBelow > 0; };
    below->addEventListener(l.get());
    scene->addChild(below.get());

    // -1 stands for no answer yet; the callback's bool turns it into 0 or 1.
    int outcome = -1;
    scene->addChild(HostOverlay::createRewardVideo([&](bool ok) { outcome = ok; }).get(), HostOverlay::kZOrder);
    tap({100, 100}); // not the skip button
    EXPECT_EQ(touchesBelow, 0);
    // The tap used 2 frames, so this reaches frame 172 and the next ten reach 182. The end must
    // fall in between, where three seconds at 60 frames a second (180) lie.
    frames(170);
    EXPECT_EQ(outcome, -1);
    frames(10);
    EXPECT_EQ(outcome, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u); // removed itself

    outcome = -1;
    scene->addChild(HostOverlay::createRewardVideo([&](bool ok) { outcome = ok; }).get(), HostOverlay::kZOrder);
    Size vs = Director::getInstance()->getVisibleSize();
    // This repeats the overlay's own layout, so moving the button there means changing the offset
    // here.
    Vec2 skip(vs.width / 2, vs.height / 2 - 120);
    tap(skip); // the skip button
    EXPECT_EQ(outcome, 0);
    // Runs well past the three seconds: a timer still alive after the skip would change the
    // outcome to 1.
    frames(200);
    EXPECT_EQ(outcome, 0); // reported once
}

TEST_F(HostOverlayTest, QuitDialogAnswersYesOrNo)
{
    Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 yes(vs.width / 2 - 130, vs.height / 2 - 75), no(vs.width / 2 + 130, vs.height / 2 - 75);
    for (bool answerYes : {true, false}) {
        int answer = -1;
        scene->addChild(HostOverlay::createQuitDialog([&](bool q) { answer = q; }).get(), HostOverlay::kZOrder);
        tap({vs.width / 2, vs.height - 20}); // outside both buttons: still open
        EXPECT_EQ(answer, -1);
        tap(answerYes ? yes : no);
        EXPECT_EQ(answer, answerYes ? 1 : 0);
        // The dialog has removed itself, so the second round starts on an empty scene again.
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

TEST_F(HostOverlayTest, BackKeyClosesTheHostsDialogAndNeverStacksASecondOne)
{
    DesktopHost host(true);
    int quits = 0;
    host.onQuitConfirmed = [&] { ++quits; };
    // The host puts its dialog into the running scene, which is the fixture's, so the child count
    // below can see it.
    host.showAdExitDialog();
    host.showAdExitDialog(); // a second back press while it is open
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_TRUE(host.dialogOpen());

    // The result tells whether there was anything to close: true here, false on the second call.
    EXPECT_TRUE(host.closeOpenDialog()); // answered no
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(host.closeOpenDialog());
    EXPECT_EQ(quits, 0);

    // A dialog taken away with its scene does not block the next one.
    host.showAdExitDialog();
    scene->removeAllChildren();
    // The dialog went without giving an answer, so the host has to notice that it has left the
    // scene.
    EXPECT_FALSE(host.dialogOpen());
    host.showAdExitDialog();
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_TRUE(host.closeOpenDialog());

    // The video stand-in: back skips it.
    host.showRewardAd(5);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_TRUE(host.closeOpenDialog());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// The dialogs' words are the content build's images in the game's type, and
// the video's skip box leaves the page's counters in view.
TEST_F(FishingPageTest, HostDialogsUseTheGamesTypeAndKeepClearOfTheCounters)
{
    auto video = HostOverlay::createRewardVideo([](bool) {});
    scene->addChild(video.get(), HostOverlay::kZOrder);
    const Rect skip = video->firstButton();
    for (const char* counter : {"AtlasLabel_coin", "AtlasLabel_life_num", "AtlasLabel_life_time"}) {
        eng::Node* n = uiTools::seekNodeByName(page->getTopBar(), counter);
        ASSERT_NE(n, nullptr) << counter;
        const Size s = n->getContentSize();
        // Two opposite corners are converted to world space, where the skip box is compared.
        // Either may come out as the smaller one, hence the min and fabs below.
        const Vec2 a = n->convertToWorldSpace(Vec2(0, 0)), b = n->convertToWorldSpace(Vec2(s.width, s.height));
        const Rect box(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        EXPECT_FALSE(box.intersectsRect(skip)) << counter;
    }
    // Ends the video by hand, so that it does not lie over the quit dialog in the frame drawn
    // below.
    video->finish(false);

    // "QUIT?" drawn from its image: the type's dark outline shows around
    // white strokes in the middle of the dialog.
    auto quit = HostOverlay::createQuitDialog([](bool) {});
    scene->addChild(quit.get(), HostOverlay::kZOrder);
    SoftwareRenderer r(720, 1280, 1, 1);
    auto* d = Director::getInstance();
    d->setRenderer(&r);
    step(1);
    // The renderer lives on this test's stack, so the director must let go of it before the test
    // returns. Its pixels can still be read after that.
    d->setRenderer(nullptr);
    int outline = 0, white = 0;
    for (int y = 640 - 100 - 48; y < 640 - 100 + 48; ++y)
        for (int x = 360 - 160; x < 360 + 160; ++x) {
            // Pixels are stored row by row, 720 to a row and 4 bytes each: the first one read, x
            // 200 and y 492, starts at byte (492 * 720 + 200) * 4 = 1417760.
            const unsigned char* p = &r.pixels()[(static_cast<size_t>(y) * 720 + x) * 4];
            outline += std::abs(p[0] - 27) < 6 && std::abs(p[1] - 58) < 6 && std::abs(p[2] - 92) < 6;
            white += p[0] > 240 && p[1] > 240 && p[2] > 240;
        }
    // The area holds 320 * 96 = 30720 pixels, so about one in a hundred must have each colour.
    EXPECT_GT(outline, 300);
    EXPECT_GT(white, 300);
    EXPECT_FALSE(logged("host/text_quit.png"));
}
