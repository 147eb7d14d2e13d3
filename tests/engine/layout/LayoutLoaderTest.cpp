/*
 * Builds node trees and timelines from layout documents in a fixtures folder and checks the
 * resulting nodes, the cache of parsed documents and the handling of bad input. The director,
 * search paths, texture cache and document cache are shared by the whole process, so the fixture
 * sets them up before each test and clears or restores them afterwards. Log lines are collected
 * during a test, because a refused field or document shows itself by a default value or null and
 * by its line. Tests that check several documents in turn clear the collected lines in between.
 */
#include "engine/layout/LayoutLoader.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TextAtlas.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace eng;

namespace {
// Registers an opaque white picture under a name, four bytes a pixel, so that layouts find their
// textures without image files. The sizes matter: tests expect 64x32 for Sprite_bg and 80x40 for
// Button_0, the same as bg.png and btn_n.png here.
void addTexture(const std::string& name, int w, int h)
{
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 255);
    TextureCache::getInstance()->add(name, Texture::createWithPixels(w, h, std::move(px), name));
}

struct LayoutLoaderTest : ::testing::Test {
    void SetUp() override
    {
        Director::getInstance()->reset();
        oldPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({HOOKLY_TEST_DATA "/engine/layout/fixtures"});
        // A document parsed by an earlier test would otherwise be used again under the same name,
        // whatever the search paths now say.
        LayoutLoader::clearCache();
        TextureCache::getInstance()->removeAll();
        addTexture("bg.png", 64, 32);
        addTexture("btn_n.png", 80, 40);
        addTexture("btn_p.png", 80, 40);
        addTexture("digits.png", 120, 20);
        // The previous sink is kept for TearDown, which puts it back first, since this one
        // captures the fixture and must not outlive it.
        oldSink = setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override
    {
        setLogSink(oldSink);
        Director::getInstance()->reset();
        LayoutLoader::clearCache();
        TextureCache::getInstance()->removeAll();
        FileUtils::getInstance()->setSearchPaths(oldPaths);
    }
    int loggedContaining(const std::string& s) const
    {
        int n = 0;
        for (auto& l : logged)
            n += l.find(s) != std::string::npos;
        return n;
    }
    std::vector<std::string> logged;
    std::vector<std::string> oldPaths;
    LogSink oldSink;
};
} // namespace

// Two rules apply: a leading "res/" is dropped, and one ".csb" at the very end becomes ".json". So
// "a.csb.csb" loses just its last ending, and "csb", which has no dot, stays as it is.
TEST_F(LayoutLoaderTest, DocumentPathForMapsResourceNames)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Scene_Logo.csb", "Scene_Logo.json"},
        {"fish_items/Node_Fish_ID_7.csb", "fish_items/Node_Fish_ID_7.json"},
        {"res/Node_Add_Score_0.csb", "Node_Add_Score_0.json"},
        {"plain.json", "plain.json"},
        {"a.csb.csb", "a.csb.json"},
        {"csb", "csb"},
    };
    for (auto c : cases)
        EXPECT_EQ(LayoutLoader::documentPathFor(c.in), c.out) << c.in;
}

TEST_F(LayoutLoaderTest, BuildsNamesTypesAndFields)
{
    RefPtr<Node> root = LayoutLoader::createNode("basic.csb");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "Scene");
    // Sprite_missing has no texture, yet it keeps a size of 30x40. The string "12/30" of
    // AtlasLabel_coin has five characters, so its width of 50 comes to 10 for each.
    struct Case {
        const char* name;
        const char* type;
        Vec2 position;
        Size size;
        Vec2 anchor;
    } cases[] = {
        {"Sprite_bg", "Sprite", {360, 640}, {64, 32}, {0.5f, 0.5f}},
        {"Sprite_missing", "Sprite", {0, 0}, {30, 40}, {0.5f, 0.5f}},
        {"Button_0", "Button", {100, 200}, {80, 40}, {0.5f, 0.5f}},
        {"Image_icon", "ImageView", {0, 0}, {10, 12}, {0, 1}},
        {"AtlasLabel_coin", "TextAtlas", {0, 0}, {50, 20}, {0.5f, 0.5f}},
        {"Panel_bg", "Panel", {0, 0}, {720, 1280}, {0, 0}},
        {"PageView_home", "PageView", {0, 0}, {720, 1000}, {0, 0}},
        {"Node_unknown", "Node", {1, 2}, {0, 0}, {0, 0}},
        {"Node_plain", "Node", {0, 0}, {0, 0}, {0, 0}},
    };
    for (auto& c : cases) {
        Node* n = root->getChildByName(c.name);
        ASSERT_NE(n, nullptr) << c.name;
        // The static_casts further down rely on these type names being right.
        EXPECT_STREQ(n->getTypeName(), c.type) << c.name;
        EXPECT_EQ(n->getPosition(), c.position) << c.name;
        EXPECT_EQ(n->getContentSize(), c.size) << c.name;
        EXPECT_EQ(n->getAnchorPoint(), c.anchor) << c.name;
    }
    EXPECT_EQ(root->getChildByName("Nope"), nullptr);
    EXPECT_EQ(root->getChildren().front()->getName(), "Sprite_bg"); // z -1
    EXPECT_EQ(root->getChildren().back()->getName(), "Panel_bg");   // z 5

    // A picture that cannot be found does not drop the node: the sprite is built with its other
    // fields and a null texture, and one line names the picture.
    auto* sprite = static_cast<Sprite*>(root->getChildByName("Sprite_missing"));
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(loggedContaining("missing.png"), 1);

    auto* button = static_cast<Button*>(root->getChildByName("Button_0"));
    EXPECT_EQ(button->getTag(), 7);
    EXPECT_EQ(button->getScaleX(), 2);
    EXPECT_EQ(button->getScaleY(), -1);
    EXPECT_EQ(button->getRotation(), 90);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getCurrentTexture()->getName(), "btn_n.png"); // no disabled image: normal

    EXPECT_EQ(static_cast<TextAtlas*>(root->getChildByName("AtlasLabel_coin"))->getString(), "12/30");
    EXPECT_FALSE(static_cast<ImageView*>(root->getChildByName("Image_icon"))->isIgnoreContentAdaptWithSize());

    auto* panel = static_cast<Panel*>(root->getChildByName("Panel_bg"));
    EXPECT_TRUE(panel->hasBackGroundColor());
    // The alpha of the background colour, 128, is held apart from the panel's own opacity of 200
    // and its tint, so none of them overwrites another.
    EXPECT_EQ(panel->getBackGroundColor().a, 128);
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_TRUE(panel->isSwallowTouches());
    EXPECT_EQ(panel->getOpacity(), 200);
    EXPECT_EQ(panel->getColor(), Color3B(255, 0, 0));
    EXPECT_FALSE(panel->isVisible());

    // Pages are laid side by side at the width of the view: page 1 starts at x = 1 * 720. A child
    // that is not a Panel cannot be a page, so it is left out with one line and the other pages
    // keep their order.
    auto* pv = static_cast<PageView*>(root->getChildByName("PageView_home"));
    ASSERT_EQ(pv->getPages().size(), 2u);
    EXPECT_EQ(pv->getItem(0)->getName(), "Panel_1");
    EXPECT_EQ(pv->getItem(1)->getContentSize(), Size(720, 1000));
    EXPECT_EQ(pv->getItem(1)->getPosition(), Vec2(720, 0));
    EXPECT_NE(pv->getItem(1)->getChildByName("Node_in_page"), nullptr);
    EXPECT_EQ(pv->getChildByName("Sprite_not_a_page"), nullptr);
    EXPECT_EQ(loggedContaining("not a Panel"), 1);
    EXPECT_EQ(loggedContaining("Gizmo"), 1);

    Node* plain = root->getChildByName("Node_plain");
    EXPECT_EQ(plain->getChildren().front()->getName(), "Node_deeper");
}

TEST_F(LayoutLoaderTest, BadDocumentsGiveNullAndOneLineNamingTheFile)
{
    const char* cases[] = {"nothere.csb", "malformed.csb", "not_object.csb", "no_root.csb"};
    for (const char* name : cases) {
        logged.clear();
        EXPECT_FALSE(LayoutLoader::createNode(name)) << name;
        // The ASSERT stops the test before logged[0] would read from an empty vector. The timeline
        // call below logs its own line again, so an earlier failure does not silence a later one.
        ASSERT_EQ(logged.size(), 1u) << name;
        EXPECT_NE(logged[0].find(LayoutLoader::documentPathFor(name)), std::string::npos) << logged[0];
        logged.clear();
        EXPECT_FALSE(LayoutLoader::createTimeline(name)) << name;
        EXPECT_EQ(logged.size(), 1u) << name;
    }
}

// A document that reaches itself, directly or through others, gives null for the whole tree. The
// line lists the path from the document asked for to the one that repeats, and the "res/" of the
// last case is gone from it, as names are mapped first.
TEST_F(LayoutLoaderTest, SelfEmbeddingIsRefused)
{
    struct Case {
        const char* name;
        const char* chain;
    } cases[] = {{"self.csb", "self.json -> self.json"},
                 {"cycle_a.csb", "cycle_a.json -> cycle_b.json -> cycle_a.json"},
                 {"res/cycle_b.csb", "cycle_b.json -> cycle_a.json -> cycle_b.json"}};
    for (auto c : cases) {
        logged.clear();
        EXPECT_FALSE(LayoutLoader::createNode(c.name)) << c.name;
        ASSERT_EQ(logged.size(), 1u) << c.name;
        EXPECT_NE(logged[0].find(c.chain), std::string::npos) << logged[0];
    }
}

TEST_F(LayoutLoaderTest, ProjectNodeEmbedsAnotherDocument)
{
    RefPtr<Node> root = LayoutLoader::createNode("embed.csb");
    ASSERT_TRUE(root);
    Node* fish = root->getChildByName("ProjectNode_fish");
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->getPosition(), Vec2(10, 20));        // overridden
    EXPECT_EQ(fish->getScale(), 3);                      // kept from the embedded root
    EXPECT_EQ(fish->getAnchorPoint(), Vec2(0.5f, 0.5f)); // kept: not given on the ProjectNode
    EXPECT_NE(fish->getChildByName("Node_extra"), nullptr);
    Node* image = fish->getChildByName("Image_fish");
    ASSERT_NE(image, nullptr);
    // The embedded timeline is already running when createNode returns, before the tree is in any
    // scene.
    EXPECT_EQ(fish->getNumberOfRunningActions(), 1); // autoplay timeline

    Node* still = root->getChildByName("ProjectNode_still");
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->getTag(), 3);
    EXPECT_EQ(still->getNumberOfRunningActions(), 0);
    EXPECT_NE(still->getChildByName("Image_fish"), nullptr);

    // An embedded document that is missing costs only its own content: an empty node stays in its
    // place and the rest of the tree is built, unlike an embedding cycle, which refuses
    // everything.
    Node* gone = root->getChildByName("ProjectNode_gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->getChildrenCount(), 0u);
    EXPECT_EQ(loggedContaining("nowhere.json"), 1);

    auto scene = Scene::create();
    scene->addChild(root);
    Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < 15; ++i)
        Director::getInstance()->mainLoopStep();
    // A range, not an exact height, so the check asks only that the image is on its way. The copy
    // without autoplay stays at 0, which shows that the movement comes from the timeline.
    EXPECT_GT(image->getPositionY(), 5);
    EXPECT_LT(image->getPositionY(), 25);
    EXPECT_EQ(still->getChildByName("Image_fish")->getPositionY(), 0);
}

TEST_F(LayoutLoaderTest, TimelinesComeFreshPerCallOrNull)
{
    // Both spellings lead to the same document, yet each call returns an object of its own, so two
    // nodes can play it independently.
    RefPtr<ActionTimeline> a = LayoutLoader::createTimeline("fish.csb");
    RefPtr<ActionTimeline> b = LayoutLoader::createTimeline("res/fish.csb");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->getDuration(), 30);
    EXPECT_TRUE(a->IsAnimationInfoExists("animation0"));
    logged.clear();
    // A valid document without a timeline gives null and no log line, while a broken one gives
    // null and a line.
    EXPECT_FALSE(LayoutLoader::createTimeline("basic.csb"));
    EXPECT_TRUE(logged.empty());
}

TEST_F(LayoutLoaderTest, DocumentsAreParsedOncePerFile)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hookly_layout_cache_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the loader looks for it. Each write replaces the old content.
    auto write = [&](const char* text) { std::ofstream(dir / "cached.json") << text; };
    write(R"({ "root": { "name": "First" } })");
    FileUtils::getInstance()->addSearchPath(dir.string(), true);
    EXPECT_EQ(LayoutLoader::createNode("cached.csb")->getName(), "First");
    write("not json");
    RefPtr<Node> again = LayoutLoader::createNode("cached.csb");
    ASSERT_TRUE(again); // the cached document is used
    EXPECT_EQ(again->getName(), "First");
    LayoutLoader::clearCache();
    // With the cache empty the file is read again and its broken text gives null, which proves
    // that the build before it came from the cache.
    EXPECT_FALSE(LayoutLoader::createNode("cached.csb"));
    fs::remove_all(dir);
}

// On a taller screen "top" keeps a node's distance to the top edge and
// "fill" covers the whole height with the bottom edge in place (a centred
// sprite grows about a centre raised by half); without extra height the
// document builds as authored, and an unknown dock is logged and ignored.
TEST_F(LayoutLoaderTest, DockFollowsTheExtraScreenHeight)
{
    // With 160 extra, Top moves from 1200 to 1360, Dim grows from 1280 to 1440, and Bg, placed by
    // its centre, rises by 80 to 720 while growing to 1440.
    struct Case {
        float extra;
        float topY, dimH, bgY, bgH, pageH;
    } cases[] = {
        {0, 1200, 1280, 640, 1280, 1280},
        {160, 1360, 1440, 720, 1440, 1440},
    };
    for (const Case& c : cases) {
        // The extra height has to be set before the build. Both rounds use the same cached
        // document, so the second also shows that docking leaves the parsed document unchanged.
        LayoutLoader::setExtraScreenHeight(c.extra);
        RefPtr<Node> root = LayoutLoader::createNode("docked.csb");
        ASSERT_TRUE(root);
        EXPECT_FLOAT_EQ(root->getChildByName("Top")->getPositionY(), c.topY) << c.extra;
        EXPECT_FLOAT_EQ(root->getChildByName("Top")->getPositionX(), 10) << c.extra;
        EXPECT_FLOAT_EQ(root->getChildByName("Dim")->getContentSize().height, c.dimH) << c.extra;
        EXPECT_FLOAT_EQ(root->getChildByName("Dim")->getPositionY(), 0) << c.extra;
        EXPECT_FLOAT_EQ(root->getChildByName("Bg")->getPositionY(), c.bgY) << c.extra;
        EXPECT_FLOAT_EQ(root->getChildByName("Bg")->getContentSize().height, c.bgH) << c.extra;
        auto* pager = dynamic_cast<PageView*>(root->getChildByName("Pager"));
        ASSERT_TRUE(pager);
        EXPECT_FLOAT_EQ(pager->getItem(0)->getContentSize().height, c.pageH) << c.extra;
        EXPECT_FLOAT_EQ(root->getChildByName("Plain")->getPositionY(), 100) << c.extra;
        EXPECT_FLOAT_EQ(root->getChildByName("Odd")->getPositionY(), 100) << c.extra;
        EXPECT_FLOAT_EQ(root->getContentSize().height, 1280) << "the root keeps the design size";
        // A keyframe docked at the top ends as far from the top edge.
        RefPtr<ActionTimeline> tl = LayoutLoader::createTimeline("docked.csb");
        ASSERT_TRUE(tl);
        root->runAction(tl.get());
        // Jumping to a frame writes its values at once, so no main loop step is needed. Frame 0 is
        // not docked and stays at 100 with either height; frame 10 gives 1200 or 1360.
        tl->gotoFrameAndPause(0);
        EXPECT_FLOAT_EQ(root->getChildByName("Plain")->getPositionY(), 100) << c.extra;
        tl->gotoFrameAndPause(10);
        EXPECT_FLOAT_EQ(root->getChildByName("Plain")->getPositionY(), 1200 + c.extra) << c.extra;
    }
    // Two builds give two lines, so creating the timelines adds none for the unknown dock.
    EXPECT_EQ(loggedContaining("\"dock\""), 2); // once per build
    // A negative height is taken as 0. This also leaves the process-wide setting at its neutral
    // value for later tests.
    LayoutLoader::setExtraScreenHeight(-5);
    EXPECT_FLOAT_EQ(LayoutLoader::getExtraScreenHeight(), 0);
}

// Numbers no int holds (found by the fuzzer) are refused field by field,
// and a timeline speed that would overflow its frame count refuses the
// timeline; the tree is still built.
TEST_F(LayoutLoaderTest, NumbersOutOfTheIntRangeAreRefused)
{
    RefPtr<Node> root = LayoutLoader::createNode("huge_numbers.csb");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->getChildren().size(), 2u);
    // The refused number leaves the z order at its default of 0, and the node itself is kept.
    EXPECT_EQ(root->getChildByName("Far")->getLocalZOrder(), 0);
    EXPECT_EQ(loggedContaining("a number in the int range"), 2) << ::testing::PrintToString(logged);
    // Cleared so that the count below covers the timeline call alone. Here the bad number refuses
    // the whole timeline, where a bad field of a node costs only that field.
    logged.clear();
    EXPECT_FALSE(LayoutLoader::createTimeline("huge_numbers.csb"));
    EXPECT_EQ(loggedContaining("\"speed\" is not a number from -1000 to 1000"), 1) << ::testing::PrintToString(logged);
}
