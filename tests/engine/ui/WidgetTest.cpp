/*
 * Drives buttons, panels, pagers, digit strips and clipping nodes through the shared Director,
 * either by queueing touches and stepping the main loop or by drawing a frame into a recording
 * renderer. The fixture clears the Director and the texture cache before and after a test, fills
 * the cache with generated textures and runs an empty scene. Touch tests turn listener phases into
 * a string of letters and compare it; drawing tests compare the order and first corners of the
 * recorded calls. The pager tests extend the same fixture and count main loop steps, since a
 * scroll moves on with those steps.
 */
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextAtlas.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eng;
using TT = Widget::TouchEventType;

namespace {
// Caches an opaque white image under the given name, so the widgets find their textures without
// image files.
void addTexture(const std::string& name, int w, int h)
{
    // Four bytes a pixel. The cast on the first factor makes the whole product size_t instead of
    // int.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 255);
    TextureCache::getInstance()->add(name, Texture::createWithPixels(w, h, std::move(px), name));
}

// Records what nodes ask the renderer to do.
struct RecordingRenderer : Renderer {
    // Holds an entry for each quad and stencil call, while textures and firstCorners grow only
    // with quads. Index 1 in those two is the second quad, not the second call.
    std::vector<std::string> calls;
    std::vector<Texture*> textures;
    std::vector<Vertex> firstCorners;
    void beginFrame() override {}
    void drawQuad(Texture* t, const Vertex q[4]) override
    {
        calls.push_back("quad");
        textures.push_back(t);
        firstCorners.push_back(q[0]);
    }
    void beginStencil(float) override { calls.push_back("stencil"); }
    void beginStencilContent(bool inv) override { calls.push_back(inv ? "content-inverted" : "content"); }
    void endStencil() override { calls.push_back("end"); }
    void endFrame() override {}
};

struct WidgetTest : ::testing::Test {
    void SetUp() override
    {
        // The Director and the cache are singletons, so whatever an earlier test left in them has
        // to go before the new scene runs.
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAll();
        addTexture("n.png", 100, 50);
        addTexture("p.png", 100, 50);
        addTexture("d.png", 100, 50);
        addTexture("digits.png", 120, 20); // 12 glyphs of 10 × 20, "." … "9"
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override
    {
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAll();
    }
    // Queues one input and runs the step that delivers it.
    static void input(Director::InputType t, Vec2 p, int id = 1)
    {
        // Queueing alone calls no listener. With one step per touch, a test can check the widget
        // right after each event, and a longer list of moves also takes more frames.
        Director::getInstance()->queueInput(t, id, p);
        Director::getInstance()->mainLoopStep();
    }
    static void down(Vec2 p) { input(Director::InputType::TouchDown, p); }
    static void move(Vec2 p) { input(Director::InputType::TouchMove, p); }
    static void up(Vec2 p) { input(Director::InputType::TouchUp, p); }
    static void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoopStep();
    }
    // A button centred on (200, 200), 100 × 50, that logs its phases.
    RefPtr<Button> makeButton(std::string* log, const char* tag = "")
    {
        auto b = Button::create("n.png", "p.png", "d.png");
        b->setPosition(200, 200);
        // The phase's numeric value picks the letter: 0 logs B, 1 M, 2 E and 3 C, so the expected
        // strings depend on the order of the enum. The listener keeps the pointer, so the log must
        // outlive the button's touches.
        b->addTouchEventListener([log, tag](Ref*, TT t) { *log += std::string(tag) + "BMEC"[static_cast<int>(t)]; });
        scene->addChild(b);
        return b;
    }
    RefPtr<Scene> scene;
};
} // namespace

TEST_F(WidgetTest, ButtonTouchPhases)
{
    // The button covers x 150 to 250 and y 175 to 225: the first two points hit it, the third
    // misses.
    const Vec2 in(200, 200), in2(230, 210), out(400, 400);
    struct Case {
        const char* name;
        std::vector<std::pair<char, Vec2>> touches; // d(own) m(ove) u(p)
        // A move is logged even when it leaves the button; the place of the release decides
        // between E and C. A touch that starts outside logs nothing, even if it later moves in.
        const char* expected;
    } cases[] = {
        {"tap", {{'d', in}, {'u', in}}, "BE"},
        {"move inside", {{'d', in}, {'m', in2}, {'u', in2}}, "BME"},
        {"up outside cancels", {{'d', in}, {'m', out}, {'u', out}}, "BMC"},
        {"out and back keeps it", {{'d', in}, {'m', out}, {'m', in2}, {'u', in2}}, "BMME"},
        {"down outside", {{'d', out}, {'m', in}, {'u', in}}, ""},
    };
    for (auto& c : cases) {
        std::string log;
        auto b = makeButton(&log);
        for (auto& [kind, p] : c.touches) {
            if (kind == 'd') down(p);
            if (kind == 'm') move(p);
            if (kind == 'u') up(p);
        }
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_FALSE(b->isHighlighted()) << c.name;
        // The scene would otherwise keep the button, whose listener points to a log that ends with
        // this iteration, and the next case's touches would meet two buttons.
        b->removeFromParent();
    }
}

TEST_F(WidgetTest, DisabledOrHiddenButtonIgnoresTouches)
{
    std::string log;
    auto b = makeButton(&log);
    b->setEnabled(false);
    EXPECT_EQ(b->getCurrentTexture()->getName(), "d.png");
    down({200, 200});
    up({200, 200});
    b->setEnabled(true);
    // Hides the parent, not the button: an enabled button under an invisible ancestor must ignore
    // touches too.
    scene->setVisible(false);
    down({200, 200});
    up({200, 200});
    EXPECT_EQ(log, "");
    // The same button answers again, which shows that the empty log came from the two states and
    // not from a bad touch position.
    scene->setVisible(true);
    down({200, 200});
    up({200, 200});
    EXPECT_EQ(log, "BE");
}

TEST_F(WidgetTest, TopButtonGetsTheTouchAndSwallowsIt)
{
    struct Case {
        bool swallow;
        // The tag precedes each phase letter. "tBtE" is the top button alone; "tBbBtEbE" is both
        // buttons, with the top one told first in each phase.
        const char* expected;
    } cases[] = {{true, "tBtE"}, {false, "tBbBtEbE"}};
    for (auto c : cases) {
        std::string log;
        auto bottom = makeButton(&log, "b");
        // Added last at the same position, so it lies above the other button.
        auto top = makeButton(&log, "t");
        top->setSwallowTouches(c.swallow);
        down({200, 200});
        up({200, 200});
        EXPECT_EQ(log, c.expected) << "swallow " << c.swallow;
        bottom->removeFromParent();
        top->removeFromParent();
    }
}

TEST_F(WidgetTest, ButtonShowsPressedImageWhileHeld)
{
    std::string log;
    auto b = makeButton(&log);
    EXPECT_EQ(b->getContentSize(), Size(100, 50));
    EXPECT_EQ(b->getCurrentTexture()->getName(), "n.png");
    down({200, 200});
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->getCurrentTexture()->getName(), "p.png");
    // Sliding off a held button brings the normal image back before the finger is lifted.
    move({400, 400});
    EXPECT_EQ(b->getCurrentTexture()->getName(), "n.png");
    up({400, 400});
    // Made without pressed and disabled images: when disabled, it keeps showing the normal one.
    auto fallback = Button::create("n.png");
    fallback->setEnabled(false);
    EXPECT_EQ(fallback->getCurrentTexture()->getName(), "n.png");
}

TEST_F(WidgetTest, PressedActionZoomsChildrenWithTheButton)
{
    std::string log;
    auto b = makeButton(&log);
    auto child = ImageView::create("n.png");
    child->setPosition(50, 25); // centred on the button
    b->addChild(child);
    b->setPressedActionEnabled(true);
    RecordingRenderer r;
    Director::getInstance()->setRenderer(&r);
    down({200, 200}); // the step draws pressed
    // The recorder lives on the stack, so the Director must drop its pointer before the test
    // returns. The same holds wherever a recorder is set.
    Director::getInstance()->setRenderer(nullptr);
    // One quad for the button and one for its child. Each starts at 200 - 50 × 1.1 = 145 and 200 -
    // 25 × 1.1 = 172.5; a child left unscaled would start at 150, 175.
    ASSERT_EQ(r.firstCorners.size(), 2u);
    // Zoom 1.1 about the centre (200, 200): the 100 × 50 images start at 145, 172.5.
    for (auto& v : r.firstCorners) {
        EXPECT_NEAR(v.x, 145, 1e-3);
        EXPECT_NEAR(v.y, 172.5, 1e-3);
    }
    up({200, 200});
    // The scale is back to exactly 1 within the step that delivers the release.
    EXPECT_EQ(b->getScale(), 1);
}

TEST_F(WidgetTest, HitTestWorksUnderRotationAndMirroring)
{
    auto parent = Node::create();
    parent->setPosition(300, 300);
    parent->setRotation(90);
    parent->setScaleX(-1);
    scene->addChild(parent);
    auto w = Widget::create();
    w->setContentSize(Size(100, 20)); // anchor 0.5: spans ±50 × ±10 around the parent's origin
    parent->addChild(w);
    // Mirrored then turned clockwise: the long side ends up vertical.
    EXPECT_TRUE(w->hitTest({300, 300}));
    // After the quarter turn the widget covers x 290 to 310 and y 250 to 350, so offsets of (5,
    // 45) and (-5, -45) from the centre are both inside.
    EXPECT_TRUE(w->hitTest({305, 345}));
    EXPECT_TRUE(w->hitTest({295, 255}));
    // Offset (45, 5) lies inside the unrotated rectangle, so this check fails if the parent's
    // rotation is left out.
    EXPECT_FALSE(w->hitTest({345, 305}));
    // 60 from the centre along the long side, past its half length of 50.
    EXPECT_FALSE(w->hitTest({300, 360}));
}

TEST_F(WidgetTest, TextAtlasDrawsOneQuadPerKnownCharacter)
{
    // A glyph's column is its character code minus that of ".": "/" is 1, "1" is 3 and "9" is 11,
    // the last of the 12. "x" comes out at 74, past the end of the strip.
    auto t = TextAtlas::create("12/3x", "digits.png", 10, 20, ".");
    EXPECT_EQ(t->getContentSize(), Size(50, 20));
    // With the anchor in the corner, glyph i starts at x = 10 × i.
    t->setAnchorPoint({0, 0});
    scene->addChild(t);
    RecordingRenderer r;
    Director::getInstance()->setRenderer(&r);
    Director::getInstance()->drawScene();
    Director::getInstance()->setRenderer(nullptr);
    ASSERT_EQ(r.firstCorners.size(), 4u);                             // "x" is outside the strip but keeps its width
    float expectedU[] = {3 / 12.0f, 4 / 12.0f, 1 / 12.0f, 5 / 12.0f}; // '1' '2' '/' '3'
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(r.firstCorners[i].x, 10.0f * static_cast<float>(i), 1e-4);
        EXPECT_NEAR(r.firstCorners[i].u, expectedU[i], 1e-4);
    }
    // The size follows the new text at once, with no frame drawn in between.
    t->setString("9");
    EXPECT_EQ(t->getString(), "9");
    EXPECT_EQ(t->getContentSize(), Size(10, 20));
}

// With a maximum width a long text is drawn smaller in proportion, inside
// the width; a text that fits is drawn as it is.
TEST_F(WidgetTest, TextAtlasFitsItsMaximumWidth)
{
    auto t = TextAtlas::create("12", "digits.png", 10, 20, ".");
    t->setMaxWidth(40);
    t->setAnchorPoint({0, 0});
    scene->addChild(t);
    // The reported width is the fitted one. Eight glyphs are 80 wide by nature, so the fit is 40 /
    // 80 = 0.5; four glyphs are exactly 40 and stay at 1. The height stays 20 even when the glyphs
    // shrink.
    const struct {
        const char* text;
        float width, fit;
    } cases[] = {{"12", 20, 1}, {"1234", 40, 1}, {"12345678", 40, 0.5f}};
    for (const auto& c : cases) {
        t->setString(c.text);
        EXPECT_FLOAT_EQ(t->getContentSize().width, c.width) << c.text;
        EXPECT_FLOAT_EQ(t->getContentSize().height, 20) << c.text;
        EXPECT_FLOAT_EQ(t->getFitScale(), c.fit) << c.text;
    }
    // The last case leaves "12345678" in place, and that is the text drawn here.
    RecordingRenderer r;
    Director::getInstance()->setRenderer(&r);
    Director::getInstance()->drawScene();
    Director::getInstance()->setRenderer(nullptr);
    ASSERT_EQ(r.firstCorners.size(), 8u);
    // At half size a glyph is 5 × 10: the eighth starts at 7 × 5 = 35, and (20 - 10) / 2 = 5 is
    // left below and above the line.
    EXPECT_NEAR(r.firstCorners[7].x, 35.0f, 1e-4); // eighth glyph of five points
    EXPECT_NEAR(r.firstCorners[0].y, 5.0f, 1e-4);  // centred in the 20-point line
    // Zero lifts the limit, and the current text is measured again without a new setString: 8 × 10
    // = 80.
    t->setMaxWidth(0);
    EXPECT_FLOAT_EQ(t->getContentSize().width, 80);
}

TEST_F(WidgetTest, ClippingNodeWrapsChildrenInStencilCalls)
{
    auto clip = ClippingNode::create(ImageView::create("n.png"));
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(ImageView::create("p.png"));
    scene->addChild(clip);
    RecordingRenderer r;
    Director::getInstance()->setRenderer(&r);
    Director::getInstance()->drawScene();
    Director::getInstance()->setRenderer(nullptr);
    // The stencil node is drawn between "stencil" and the content call although it was never added
    // as a child. The inversion reaches the renderer as the argument of the content call.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"stencil", "quad", "content-inverted", "quad", "end"}));
    ASSERT_EQ(r.textures.size(), 2u);
    EXPECT_EQ(r.textures[0]->getName(), "n.png");
    EXPECT_EQ(r.textures[1]->getName(), "p.png");
    EXPECT_EQ(std::string(clip->getTypeName()), "ClippingNode");
}

// A clipping panel draws its children through a stencil of its rectangle;
// one wholly off the screen (a pager's hidden page) draws nothing at all.
TEST_F(WidgetTest, ClippingPanelOffScreenDrawsNothing)
{
    auto panel = Panel::create();
    panel->setContentSize(Size(100, 100));
    panel->setClippingEnabled(true);
    panel->addChild(ImageView::create("p.png"));
    scene->addChild(panel);
    const Size screen = Director::getInstance()->getVisibleSize();
    // The panel reaches 100 points in the positive directions from its position. At -99 or at the
    // screen size minus 1, one point is still visible; at -100 or at the screen size it only
    // touches the edge and counts as off.
    const struct {
        Vec2 at;
        bool drawn;
    } cases[] = {{{0, 0}, true},
                 {{screen.width - 1, 0}, true},
                 {{-99, screen.height - 1}, true},
                 {{screen.width, 0}, false},
                 {{-100, 0}, false},
                 {{0, screen.height}, false},
                 {{0, -100}, false}};
    for (const auto& c : cases) {
        panel->setPosition(c.at);
        RecordingRenderer r;
        Director::getInstance()->setRenderer(&r);
        Director::getInstance()->drawScene();
        Director::getInstance()->setRenderer(nullptr);
        // When drawn, the first quad is the panel's rectangle for the stencil and the second is
        // the child's image.
        if (c.drawn)
            EXPECT_EQ(r.calls, (std::vector<std::string>{"stencil", "quad", "content", "quad", "end"}))
                << c.at.x << "," << c.at.y;
        else
            EXPECT_TRUE(r.calls.empty()) << c.at.x << "," << c.at.y;
    }
}

TEST_F(WidgetTest, PanelWithTouchSwallowsInsideItsRect)
{
    std::string log;
    auto b = makeButton(&log);
    auto panel = Panel::create();
    // Spans x 0 to 720 and y 0 to 300, so the touch at (200, 200) falls on the panel as well as on
    // the button.
    panel->setContentSize(Size(720, 300));
    // The panel has no listener of its own; being touchable is enough to keep the touch from the
    // button below.
    panel->setTouchEnabled(true);
    scene->addChild(panel); // drawn above the button
    down({200, 200});
    up({200, 200});
    EXPECT_EQ(log, "");
    panel->setTouchEnabled(false);
    down({200, 200});
    up({200, 200});
    EXPECT_EQ(log, "BE");
}

// --- PageView ---------------------------------------------------------------

namespace {
// Three pages in a view that covers x 100 to 400 and y 100 to 300 of the world. Events are logged
// as digits in one string.
struct PageViewTest : WidgetTest {
    void SetUp() override
    {
        // The base goes first because it creates the scene that the pager is added to.
        WidgetTest::SetUp();
        pv = PageView::create();
        pv->setContentSize(Size(300, 200));
        pv->setPosition(100, 100);
        for (int i = 0; i < 3; ++i)
            pv->addPage(Panel::create());
        pv->addEventListener([this](Ref*, int e) { events += std::to_string(e); });
        scene->addChild(pv);
    }
    // Measured inside the pager: the page being shown is at 0, its right neighbour at 300.
    float pageX(int i) const { return pv->getItem(i)->getPositionX(); }
    RefPtr<PageView> pv;
    std::string events;
};
} // namespace

TEST_F(PageViewTest, PagesLieSideBySideAndJump)
{
    EXPECT_EQ(pv->getPages().size(), 3u);
    // The pages were created without a size and took that of the view.
    EXPECT_EQ(pv->getItem(1)->getContentSize(), Size(300, 200));
    EXPECT_EQ(pageX(1), 300);
    pv->setCurrentPageIndex(2);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    // Page i lies at (i - current) × 300, here (0 - 2) × 300.
    EXPECT_EQ(pageX(0), -600);
    EXPECT_EQ(pageX(2), 0);
    // An index past the end leaves the last page showing.
    pv->setCurrentPageIndex(7);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    // Jumping is silent; the listener hears of a page only when a scroll arrives.
    EXPECT_EQ(events, "");
}

TEST_F(PageViewTest, ScrollToPageArrivesAfterEighteenFrames)
{
    pv->scrollToPage(1);
    // The index changes at the call, long before the page is in place.
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    // One frame short of the end: page 1 is still strictly between 300 and 0 and no event has
    // come.
    steps(17);
    EXPECT_LT(pageX(1), 0.0f + 300);
    EXPECT_GT(pageX(1), 0.0f);
    EXPECT_EQ(events, "");
    steps(1);
    EXPECT_EQ(pageX(1), 0);
    EXPECT_EQ(pageX(0), -300);
    EXPECT_EQ(events, "0");
}

TEST_F(PageViewTest, SwipeTurnsOrReturns)
{
    struct Case {
        const char* name;
        std::vector<float> xs; // down at xs[0], moves, up at the last
        // The cases share one pager, so each starts on the page the last one ended on: 0, 1, 1, 2,
        // 1. The short drag and the flick both cover 50 points, but the flick does it in fewer,
        // larger moves and turns the page.
        int page;
    } cases[] = {
        {"long drag left", {350, 300, 250, 200, 200}, 1},
        {"short drag returns", {350, 330, 310, 300, 300}, 1},
        {"quick flick left", {350, 340, 300, 300}, 2},
        {"long drag right", {150, 200, 250, 300, 300}, 1},
        {"tap", {200, 200}, 1},
    };
    for (auto& c : cases) {
        events.clear();
        std::string phases;
        pv->addTouchEventListener([&](Ref*, TT t) { phases += "BMEC"[static_cast<int>(t)]; });
        down({c.xs.front(), 200});
        // The last entry belongs to the release, so a tap with two entries makes no move at all.
        for (size_t i = 1; i + 1 < c.xs.size(); ++i)
            move({c.xs[i], 200});
        up({c.xs.back(), 200});
        EXPECT_EQ(pv->getCurrentPageIndex(), c.page) << c.name;
        // More than the 18 frames a scroll takes, so the pager is at rest before the next case
        // touches it.
        steps(20);
        EXPECT_EQ(pageX(c.page), 0) << c.name;
        EXPECT_EQ(phases.back(), 'E') << c.name;
    }
}

TEST_F(PageViewTest, SwipeStartingOnAButtonTurnsThePageAndCancelsTheButton)
{
    std::string log;
    auto b = Button::create("n.png");
    b->setPosition(150, 100); // in page 0, at world (250, 200)
    b->addTouchEventListener([&](Ref*, TT t) { log += "BMEC"[static_cast<int>(t)]; });
    pv->getItem(0)->addChild(b);
    down({250, 200});
    move({230, 200});
    move({150, 200});
    up({140, 200});
    // The button still hears both moves, but the release cancels it, so a swipe never counts as a
    // press.
    EXPECT_EQ(log, "BMMC");
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    steps(20);
    EXPECT_EQ(events, "0");
    // A button on a page outside the view cannot be hit (the view clips).
    log.clear();
    // The local reference keeps the button and its listener alive while it changes pages.
    b->removeFromParent();
    b->setPosition(150, 100); // in page 2, at world (550, 200): right of the view
    pv->getItem(2)->addChild(b);
    down({550, 200});
    up({550, 200});
    EXPECT_EQ(log, "");
    // The same touch now hits, so clipping alone had blocked it.
    pv->setClippingEnabled(false);
    down({550, 200});
    up({550, 200});
    EXPECT_EQ(log, "BE");
}
