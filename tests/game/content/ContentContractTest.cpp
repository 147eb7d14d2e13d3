// The content contract: every layout the game loads carries the node names,
// widget types and timeline clips the code binds, and every image, sound and
// particle file it names exists and decodes. The expectations below are
// written from what the game code asks for, not read from the content.
#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Texture.h"
#include "engine/timeline/ActionTimeline.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using eng::Node;

// Checks the game's content tree against tables of what must be in it. Builder functions spell out
// the expected layouts, images and sounds, mostly from numbered name patterns, and the tests loop
// over these tables, load each entry through the engine and compare the result with the
// expectation. A layout entry combines node requirements, clip names and a timeline flag; one test
// resolves them by searching the loaded node tree. The tests share the search path that the
// fixture sets once for the suite, so files are found only after that setup. Some tables keep a
// "res/" prefix that has to be stripped before a file is read.
std::string fmt(const char* pattern, int a, int b = 0)
{
    char buf[256];
    // The second number is passed even when the pattern has one %d; printf functions ignore
    // surplus arguments. A result longer than 255 characters would be cut, and the buffer still
    // ends in a null.
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// Where a bound node must sit: a direct child of the root (getChildByName)
// or anywhere below a named node (depth-first search; "" is the root).
struct NodeReq {
    std::string name;
    std::string type;  // "" = any type (embedded ProjectNodes become plain nodes)
    bool direct;       // direct child of `under`
    std::string under; // "" = the root
};

// One row of the layout table. The rows are brace-initialised by position, so the order file,
// nodes, clips, timeline must stay as it is, or the braces in layoutTable() fill the wrong fields.
struct LayoutReq {
    std::string file;
    std::vector<NodeReq> nodes;
    // Each clip listed here must exist and have a start index below its end index. Naming a clip
    // also demands a timeline, whatever the flag below says.
    std::vector<std::string> clips;
    bool timeline = false; // must carry a timeline (played once or looping)
};

// The three one-letter helpers keep the table short. This one requires a direct child of the root,
// so a node that has moved one level down fails.
NodeReq D(const std::string& n, const std::string& t)
{
    return {n, t, true, ""};
}
// Accepts the node at any depth below `under`, or below the root when `under` is left out.
NodeReq A(const std::string& n, const std::string& t, const std::string& under = "")
{
    return {n, t, false, under};
}
// Requires a direct child of `parent`, while `parent` itself may sit at any depth, because the
// test finds it with seek().
NodeReq C(const std::string& n, const std::string& t, const std::string& parent)
{
    return {n, t, true, parent};
}

// Pre-order search: a node is tested before its children, and the first match ends it. With
// duplicate names the earliest in child order wins, which is why repeated names in the table are
// scoped by a parent.
Node* seek(Node* n, const std::string& name)
{
    if (!n) return nullptr;
    // The start node can match itself. The layout test relies on knowing this and rejects a result
    // equal to its own scope.
    if (n->getName() == name) return n;
    for (const auto& c : n->getChildren())
        if (Node* f = seek(c.get(), name)) return f;
    return nullptr;
}

// Adds the Panel_bg child that the popup layouts have in common. The list is taken by value, so
// the caller's requirements are copied or moved, never changed.
std::vector<NodeReq> popup(std::vector<NodeReq> rest)
{
    rest.insert(rest.begin(), D("Panel_bg", "Panel"));
    return rest;
}

// Builds the whole table afresh on each call. An empty node list with the flag set, as in the
// first row, means that only loading and a timeline of positive length are checked.
std::vector<LayoutReq> layoutTable()
{
    std::vector<LayoutReq> t;
    t.push_back({"Scene_Logo.csb", {}, {}, true});
    t.push_back({"Scene_ui_privacy.csb",
                 popup({A("Button_0", "Button"), A("Button_1", "Button"), A("Button_2", "Button")}),
                 {},
                 false});
    for (const char* n : {"Node_Exp_Powerfull.csb", "Node_Exp_AdsLoadFail.csb", "Node_Exp_Boss_Eat.csb"})
        t.push_back({n, {}, {}, true});
    // Several names occur more than once here: Sprite_new is wanted under Button_1, Button_2 and
    // Button_3. Without the `under` scope a single Sprite_new anywhere would satisfy all three
    // rows.
    t.push_back({"Scene_Fishing.csb",
                 {D("Image_bg_home", "ImageView"),
                  D("Image_bg_1", "ImageView"),
                  D("Image_bg_2", "ImageView"),
                  D("Panel_M_black", "Panel"),
                  D("Sprite_hook_pos", "Sprite"),
                  D("Node_ui_top", "Node"),
                  D("Node_FishingRole_Pos", "Node"),
                  D("ProjectNode_fish_1", ""),
                  D("ProjectNode_fish_2", ""),
                  D("Button_4", "Button"),
                  D("Button_5", "Button"),
                  C("Button_0", "Button", "Node_ui_top"),
                  C("Button_1", "Button", "Node_ui_top"),
                  C("Button_2", "Button", "Node_ui_top"),
                  C("Button_3", "Button", "Node_ui_top"),
                  C("Button_6", "Button", "Node_ui_top"),
                  C("Button_7", "Button", "Node_ui_top"),
                  A("AtlasLabel_coin", "TextAtlas", "Node_ui_top"),
                  A("AtlasLabel_life_num", "TextAtlas", "Node_ui_top"),
                  A("AtlasLabel_life_time", "TextAtlas", "Node_ui_top"),
                  A("AtlasLabel_line_m", "TextAtlas", "Button_1"),
                  A("AtlasLabel_line_coin", "TextAtlas", "Button_1"),
                  A("Sprite_new", "Sprite", "Button_1"),
                  A("AtlasLabel_hook_num", "TextAtlas", "Button_2"),
                  A("AtlasLabel_hook_coin", "TextAtlas", "Button_2"),
                  A("Sprite_new", "Sprite", "Button_2"),
                  A("AtlasLabel_fish_num", "TextAtlas", "Button_3"),
                  A("Sprite_new", "Sprite", "Button_3"),
                  A("ProjectNode_BtBox", "", "Button_5")},
                 {},
                 false});
    t.push_back({"Node_HookFishNum.csb", {A("AtlasLabel_num", "TextAtlas")}, {}, false});
    for (const char* n : {"Node_Act_GoldHook.csb", "Node_Act_Fish1.csb", "Node_Act_Fish2.csb", "Node_Act_BtBox.csb",
                          "Node_Act_BtPlay.csb", "Node_Touch_Click.csb", "Node_Act_Water.csb", "Node_Act_Grass.csb"})
        t.push_back({n, {}, {}, true});
    // Each role adds four layouts: its fishing animation, two line-and-hook layouts and its win
    // scene, so five roles give twenty.
    for (int role = 0; role < 5; ++role) {
        LayoutReq r{fmt("Node_Act_Fishing_%d.csb", role), {}, {"animation0", "animation1", "animation2"}, true};
        // The fishing layout of every role must hold the nodes of all five ships, ten names in
        // total, Node_ship_bg_0 to Node_ship_4.
        for (int s = 0; s < 5; ++s) {
            r.nodes.push_back(A(fmt("Node_ship_bg_%d", s), ""));
            r.nodes.push_back(A(fmt("Node_ship_%d", s), ""));
        }
        t.push_back(r);
        // The first number in the file name is the kind and the second the role: kind 1 with role
        // 3 gives Node_Line_Hook_ID_1_Role_3.csb. Swapping the arguments would ask for other
        // files.
        for (int kind = 0; kind < 2; ++kind)
            t.push_back({fmt("Node_Line_Hook_ID_%d_Role_%d.csb", kind, role),
                         {A("Image_line", "ImageView")},
                         {"animation0"},
                         true});
        t.push_back({fmt("Scene_Win_%d.csb", role),
                     popup({A("AtlasLabel_coin", "TextAtlas"), D("Button_0", "Button"), D("Button_1", "Button")}),
                     {},
                     true});
    }
    t.push_back({"Node_line_ruler.csb", {A("AtlasLabel_m", "TextAtlas")}, {}, false});
    // These ids run from 1 to 53 without a gap and need three clips each. The ids added after this
    // loop need fewer, so they have rows of their own.
    for (int id = 1; id <= 53; ++id)
        t.push_back({fmt("fish_items/Node_Fish_ID_%d.csb", id),
                     {D("Panel_box", "Panel")},
                     {"animation0", "animation1", "animation2"},
                     true});
    t.push_back({"fish_items/Node_Fish_ID_81.csb", {D("Panel_box", "Panel")}, {"animation0"}, true});
    t.push_back({"fish_items/Node_Fish_ID_91.csb", {D("Panel_box", "Panel")}, {"animation0"}, true});
    for (int id = 92; id <= 95; ++id)
        t.push_back(
            {fmt("fish_items/Node_Fish_ID_%d.csb", id), {D("Panel_box", "Panel")}, {"animation0", "animation1"}, true});
    {
        LayoutReq h{"Node_Hook_fish.csb", {}, {"animation0", "animation1"}, true};
        // Six slots, each with the same two child names. Scoping them to Node_0 to Node_5 makes a
        // missing part in one slot show up, where a search from the root would stop at the first
        // slot.
        for (int i = 0; i < 6; ++i) {
            h.nodes.push_back(A(fmt("Node_%d", i), ""));
            h.nodes.push_back(A("Panel_fish", "Panel", fmt("Node_%d", i)));
            h.nodes.push_back(A("Sprite_bone", "Sprite", fmt("Node_%d", i)));
        }
        t.push_back(h);
    }
    for (int v = 0; v < 3; ++v)
        t.push_back({fmt("res/Node_Add_Score_%d.csb", v), {A("AtlasLabel_add_score", "TextAtlas")}, {}, true});
    for (int g = 0; g < 2; ++g)
        t.push_back({fmt("res/Node_Add_FishCoin_%d.csb", g), {A("AtlasLabel_add_score", "TextAtlas")}, {}, false});
    // The ids are listed one by one because 1 is not among them; a plain range would demand a
    // layout that the table does not require.
    for (int id : {0, 2, 3, 4, 5, 6})
        t.push_back(
            {fmt("Layer_Teach_ID_%d.csb", id), {D("Panel_bg", "Panel"), D("Sprite_sencil", "Sprite")}, {}, true});
    {
        LayoutReq h{"Scene_Fish_Home.csb", {A("PageView_home", "PageView"), A("Node_UI", "Node")}, {}, false};
        for (int i = 0; i < 7; ++i)
            h.nodes.push_back(A(fmt("Button_%d", i), "Button", "Node_UI"));
        h.nodes.push_back(A("Sprite_point", "", "Button_1"));
        h.nodes.push_back(A("Sprite_point", "", "Button_3"));
        h.nodes.push_back(A("AtlasLabel_coin", "TextAtlas", "Button_5"));
        h.nodes.push_back(A("AtlasLabel_life_num", "TextAtlas", "Button_6"));
        h.nodes.push_back(A("AtlasLabel_life_time", "TextAtlas", "Button_6"));
        t.push_back(h);
    }
    t.push_back({"res/Node_Act_EXP_Coin_ID_0.csb",
                 {D("Node_Text", "Node"), A("AtlasLabel_add_score", "TextAtlas", "Node_Text")},
                 {},
                 true});
    {
        LayoutReq m{"Scene_Fish_Map.csb", {D("ProjectNode_water", ""), A("PageView_map", "PageView")}, {}, false};
        for (int i = 0; i < 4; ++i)
            m.nodes.push_back(A(fmt("Button_%d", i), "Button"));
        // Pages count from 1, while the buttons above and the building folders below count from 0.
        for (int p = 1; p <= 5; ++p) {
            std::string page = fmt("Panel_%d", p);
            m.nodes.push_back(C(page, "Panel", "PageView_map"));
            m.nodes.push_back(A("Node_Builds", "", page));
            m.nodes.push_back(A("Image_name", "ImageView", page));
            // The first page is exempt: Image_unlock is required on pages 2 to 5 only.
            if (p > 1) m.nodes.push_back(A("Image_unlock", "ImageView", page));
        }
        t.push_back(m);
        // Five folders with two buildings each, ten layouts, from builds_map_0/Node_build_0.csb to
        // builds_map_4/Node_build_1.csb.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 2; ++j)
                t.push_back({fmt("res/fish_map/builds_map_%d/Node_build_%d.csb", i, j), {}, {}, true});
    }
    t.push_back({"Scene_FishNew.csb",
                 popup({A("AtlasLabel_coin", "TextAtlas"), A("Image_name", "ImageView"), A("Image_fish", "ImageView"),
                        D("Button_0", "Button"), D("Button_1", "Button")}),
                 {},
                 false});
    t.push_back({"Scene_Fish_Box.csb",
                 popup({D("Button_0", "Button"), D("Button_1", "Button"), D("Node_Type_0", ""), D("Node_Type_1", ""),
                        D("Node_Type_2", "")}),
                 {},
                 false});
    {
        LayoutReq f{"Scene_FishInfo.csb",
                    popup({A("Image_fish_text", "ImageView"), A("Image_fish", "ImageView"), A("Node_Lv", "Node"),
                           A("AtlasLabel_lv", "TextAtlas", "Node_Lv"), A("Panel_fish_list", "Panel"),
                           A("Sprite_select", "Sprite", "Panel_fish_list")}),
                    {},
                    false};
        for (int i = 0; i < 5; ++i)
            f.nodes.push_back(D(fmt("Button_%d", i), "Button"));
        for (int k = 1; k <= 5; ++k)
            f.nodes.push_back(A(fmt("Sprite_star_%d", k), "Sprite"));
        t.push_back(f);
    }
    t.push_back({"Node_fish_info_item.csb", {A("Sprite_fish", "Sprite"), A("Sprite_point", "Sprite")}, {}, false});
    // The coin label is looked up below ProjectNode_GoldPig, so the content of an embedded layout
    // must be part of the loaded tree, not just its placeholder node.
    t.push_back(
        {"Scene_FishAquaria.csb",
         {A("Node_ui_down", "Node"), A("ProjectNode_grass", "", "Node_ui_down"),
          A("ProjectNode_GoldPig", "", "Node_ui_down"), A("AtlasLabel_coin", "TextAtlas", "ProjectNode_GoldPig"),
          A("AtlasLabel_num", "TextAtlas", "Node_ui_down"), D("Button_0", "Button")},
         {},
         false});
    t.push_back({"Node_Act_GoldPig.csb", {}, {"animation0", "animation1"}, true});
    t.push_back({"Node_Act_Coin_0.csb", {}, {"animation0", "animation1"}, true});
    for (const char* scr : {"Scene_Select_Role.csb", "Scene_Select_Ship.csb"}) {
        // Both scenes share the loop below, and the file name decides the variant. Role pages need
        // a Panel_lock panel and a ProjectNode_role; ship pages need a Sprite_lock sprite instead.
        bool role = std::string(scr).find("Role") != std::string::npos;
        LayoutReq s{scr, popup({A("PageView_map", "PageView")}), {}, false};
        for (int i = 0; i < 5; ++i) {
            std::string page = fmt("Panel_%d", i);
            s.nodes.push_back(D(fmt("Button_%d", i), "Button"));
            s.nodes.push_back(C(page, "Panel", "PageView_map"));
            s.nodes.push_back(A(role ? "Panel_lock" : "Sprite_lock", role ? "Panel" : "Sprite", page));
            if (role) s.nodes.push_back(A("ProjectNode_role", "", page));
            s.nodes.push_back(A("Sprite_name", "Sprite", page));
        }
        t.push_back(s);
    }
    for (int i = 0; i < 5; ++i)
        t.push_back({fmt("Node_Role_%d.csb", i), {A("Sprite_name", "Sprite")}, {}, true});
    t.push_back({"Scene_Fish_Store.csb", {D("Button_0", "Button"), D("Button_1", "Button")}, {}, false});
    for (const char* n : {"Scene_Store_Power.csb", "Scene_Store_Gold.csb"})
        t.push_back({n, popup({D("Button_0", "Button"), D("Button_1", "Button")}), {}, false});
    t.push_back({"Scene_Set.csb",
                 {D("Button_Close", "Button"), D("Button_Sound", "Button"), D("Button_Music", "Button"),
                  A("Button_0", "Button"), A("Button_1", "Button")},
                 {},
                 false});
    t.push_back({"Scene_RateUs.csb", popup({D("Button_0", "Button"), D("Button_1", "Button")}), {}, true});
    return t;
}

// Lists 241 images: 15 for the maps, 10 button pictures, 4 for each of the 53 fish ids, and 4
// switches. Maps are numbered from 0, buttons and fish from 1.
std::vector<std::string> imageTable()
{
    std::vector<std::string> v;
    for (int m = 0; m < 5; ++m) {
        v.push_back(fmt("res/fish_map/bg_home_%d.png", m));
        v.push_back(fmt("res/fish_map/map_%d_sea_0.png", m));
        v.push_back(fmt("res/fish_map/map_%d_sea_1.png", m));
    }
    for (int i = 1; i <= 5; ++i) {
        v.push_back(fmt("res/fish_home/btItem%d_1.png", i));
        v.push_back(fmt("res/fish_home/btItem%d_2.png", i));
    }
    for (int id = 1; id <= 53; ++id) {
        v.push_back(fmt("res/fish_name/%d.png", id));
        v.push_back(fmt("res/fish_name/in%d.png", id));
        v.push_back(fmt("res/fish_items/%d.png", id));
        v.push_back(fmt("res/fish_show/%d.png", id));
    }
    for (const char* n : {"res/uiset/bt_music_on.png", "res/uiset/bt_music_off.png", "res/uiset/bt_sound_on.png",
                          "res/uiset/bt_sound_off.png"})
        v.push_back(n);
    return v;
}

std::vector<std::string> soundTable()
{
    std::vector<std::string> v = {"btbutton", "score",   "fish_collision", "hookdown",    "hookupline",
                                  "hookup",   "upgrade", "open_layer",     "momey_small", "money_more",
                                  "boss_1",   "boss_2",  "boss_3",         "boss_4",      "bggame"};
    for (int i = 0; i < 5; ++i) {
        v.push_back(fmt("say_role_%d", i));
        v.push_back(fmt("ship_%d", i));
    }
    // Iterates by reference to rewrite the names in place: "score" becomes "soundfish/score.mp3".
    // It has to run after the numbered names are added, or those would stay without folder and
    // extension.
    for (auto& s : v)
        s = "soundfish/" + s + ".mp3";
    return v;
}

const std::vector<std::string> kParticles = {"res/lizi_fish/hook_collision.plist",
                                             "res/lizi_fish/hook_fish_star.plist",
                                             "res/lizi_fish/hook_fishgold_star.plist",
                                             "res/lizi_fish/yanhua3.plist",
                                             "res/lizi_fish/fly.plist",
                                             "res/lizi/shengji3.plist"};

// rfind with position 0 can match only at the very start, so this is a prefix test.
// "res/lizi/fly.plist" would become "lizi/fly.plist", and a name without the prefix comes back
// unchanged.
std::string stripRes(const std::string& n)
{
    return n.rfind("res/", 0) == 0 ? n.substr(4) : n;
}

class ContentContract : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite. FileUtils is a shared instance and the layout
    // cache is static, so both settings affect everything later in the same process.
    // HOOKLY_RES_DIR has to be defined by the build.
    static void SetUpTestSuite()
    {
        eng::FileUtils::getInstance()->setSearchPaths({HOOKLY_RES_DIR});
        eng::LayoutLoader::clearCache();
    }
};

// Looks for a marker file. When this fails, failures in the other tests may simply come from a
// half-built content tree.
TEST_F(ContentContract, BuildFinished)
{
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(".content-complete"))
        << "the content build did not finish; rebuild hookly_content";
}

TEST_F(ContentContract, EveryLayoutCarriesItsBoundNodesAndClips)
{
    for (const LayoutReq& req : layoutTable()) {
        SCOPED_TRACE(req.file);
        eng::RefPtr<Node> root = eng::LayoutLoader::createNode(req.file);
        // An ASSERT leaves the whole test, so a layout that does not load hides the rows after it.
        // The EXPECT checks below let the loop go on and report several missing nodes in one run.
        ASSERT_TRUE(root) << "layout does not load";
        for (const NodeReq& n : req.nodes) {
            // The scope is found from the root by first match, even for direct children. Button_1
            // as a scope therefore means the first Button_1 in pre-order.
            Node* scope = n.under.empty() ? root.get() : seek(root.get(), n.under);
            ASSERT_NE(scope, nullptr) << "missing " << n.under;
            Node* found = n.direct ? scope->getChildByName(n.name) : seek(scope, n.name);
            // seek() also tests its start node, so a hit on the scope itself is not a node below
            // it and counts as missing. getChildByName needs no such correction.
            if (found == scope && !n.direct) found = nullptr;
            EXPECT_NE(found, nullptr) << "missing " << n.name << (n.direct ? " (direct child of " : " (under ")
                                      << (n.under.empty() ? "root" : n.under) << ")";
            // The type is compared only for a node that was found, which avoids a null dereference
            // after the failed EXPECT above. An empty type accepts any node.
            if (found && !n.type.empty()) {
                EXPECT_EQ(std::string(found->getTypeName()), n.type) << n.name;
            }
        }
        eng::RefPtr<eng::ActionTimeline> tl = eng::LayoutLoader::createTimeline(req.file);
        // Clips imply a timeline even when the flag is false. The ASSERT in here also protects the
        // clip loop below, which dereferences `tl` without a check of its own.
        if (req.timeline || !req.clips.empty()) {
            ASSERT_TRUE(tl) << "no timeline";
            EXPECT_GT(tl->getDuration(), 0);
        }
        for (const std::string& clip : req.clips) {
            EXPECT_TRUE(tl->IsAnimationInfoExists(clip)) << "missing clip " << clip;
            eng::AnimationInfo info = tl->getAnimationInfo(clip);
            // Strictly less: a clip that starts and ends on the same frame fails.
            EXPECT_LT(info.startIndex, info.endIndex) << clip;
        }
    }
}

// The reel-in clip of every fisher fires the three firework events.
TEST_F(ContentContract, ReelInClipFiresTheFireworkEvents)
{
    for (int role = 0; role < 5; ++role) {
        std::string file = fmt("Node_Act_Fishing_%d.csb", role);
        SCOPED_TRACE(file);
        eng::RefPtr<Node> root = eng::LayoutLoader::createNode(file);
        eng::RefPtr<eng::ActionTimeline> tl = eng::LayoutLoader::createTimeline(file);
        ASSERT_TRUE(root && tl);
        // A set ignores order and repeats, so an event that fires twice passes. A missing name or
        // an additional one fails the comparison at the end.
        std::set<std::string> seen;
        bool ended = false;
        // The timeline is bound to the node tree before it plays, since the event callback expects
        // each event frame to have a node.
        tl->startWithTarget(root.get());
        tl->setFrameEventCallFunc([&](eng::EventFrame* e) {
            seen.insert(e->getEvent());
            EXPECT_NE(e->getNode(), nullptr) << e->getEvent();
        });
        tl->setLastFrameCallFunc([&] { ended = true; });
        tl->play("animation2", false);
        // Steps at 60 frames a second for at most 600 steps, which is ten seconds of play. The
        // bound keeps a clip that never reports its last frame from hanging the test; `ended` then
        // stays false and fails below.
        for (int i = 0; i < 600 && !ended; ++i)
            tl->step(1.0f / 60.0f);
        EXPECT_TRUE(ended);
        EXPECT_EQ(seen, (std::set<std::string>{"addplist_1", "addplist_2", "addplist_3"}));
    }
}

TEST_F(ContentContract, EveryNamedImageDecodes)
{
    auto* fu = eng::FileUtils::getInstance();
    for (const std::string& name : imageTable()) {
        bool ok = false;
        // The file is read without the "res/" prefix, but the full table name is used for the
        // texture and in the messages.
        std::vector<unsigned char> bytes = fu->getDataFromFile(stripRes(name), &ok);
        ASSERT_TRUE(ok) << "missing " << name;
        eng::RefPtr<eng::Texture> tex = eng::Texture::createWithImageData(bytes.data(), bytes.size(), name);
        ASSERT_TRUE(tex) << name << " does not decode";
        EXPECT_GT(tex->getPixelsWide(), 0);
    }
    // Sea tiles stack without a gap: both are 720 x 1520, with a margin above
    // that overlaps the tile above (and covers tall screens). The margin is
    // the plain colour of the tile's bottom row, so the overlap shows no seam.
    for (int m = 0; m < 5; ++m) {
        for (int k = 0; k < 2; ++k) {
            // This name is written without "res/", so it goes to the file reader as it is.
            std::string name = fmt("fish_map/map_%d_sea_%d.png", m, k);
            std::vector<unsigned char> bytes = fu->getDataFromFile(name);
            eng::RefPtr<eng::Texture> tex = eng::Texture::createWithImageData(bytes.data(), bytes.size(), name);
            ASSERT_TRUE(tex);
            EXPECT_EQ(tex->getPixelsWide(), 720) << name;
            // Whatever exceeds 1520 rows is margin: an image 1640 high has a margin of 120, rows 0
            // to 119. A margin of 0 is allowed, and the colour loop then does nothing.
            const int h = tex->getPixelsHigh(), margin = h - 1520;
            ASSERT_GE(margin, 0) << name;
            const std::vector<unsigned char>& px = tex->getPixels();
            // Addresses a pixel in tightly packed rows of 720 pixels with four bytes each, row 0
            // at the top. For x = 2 in row 1 the offset is (720 + 2) * 4 = 2888.
            auto at = [&](int x, int row) { return &px[(static_cast<size_t>(row) * 720 + x) * 4]; };
            // One pixel, in the middle of the last row, stands for the colour of the whole bottom
            // edge.
            const unsigned char* bottom = at(360, h - 1);
            int off = 0;
            // Samples every seventh column, 103 pixels a row, to keep the check quick. A sample
            // counts as off when its red, green and blue differences add up to more than 6: 2 + 2
            // + 2 passes, 3 + 2 + 2 does not. Alpha is not compared.
            for (int row = 0; row < margin; ++row)
                for (int x = 0; x < 720; x += 7)
                    off += std::abs(at(x, row)[0] - bottom[0]) + std::abs(at(x, row)[1] - bottom[1]) +
                               std::abs(at(x, row)[2] - bottom[2]) >
                           6;
            EXPECT_EQ(off, 0) << name << ": its top margin is not the plain colour of its bottom edge";
        }
    }
}

// An MP3 starts with an ID3 tag or an MPEG audio frame header.
TEST_F(ContentContract, EverySoundIsAnMp3)
{
    auto* fu = eng::FileUtils::getInstance();
    for (const std::string& name : soundTable()) {
        bool ok = false;
        std::vector<unsigned char> b = fu->getDataFromFile(name, &ok);
        ASSERT_TRUE(ok) << "missing " << name;
        // Guarantees that the tag bytes read below, up to index 9, are inside the file.
        ASSERT_GT(b.size(), 400u) << name;
        size_t at = 0;
        // An ID3 tag has a 10-byte header whose last four bytes hold the tag size, 7 bits in each.
        // Bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the audio is expected at offset 267. Without
        // a tag it is expected at offset 0.
        if (b[0] == 'I' && b[1] == 'D' && b[2] == '3')
            at = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
        // A tag size that points past the end of the file stops the test here, before the two
        // header bytes are read.
        ASSERT_LT(at + 1, b.size()) << name;
        EXPECT_EQ(b[at], 0xff) << name;
        // The frame sync is eleven set bits: the whole first byte and the top three bits of the
        // second. A second byte of 0xfb passes, since 0xfb & 0xe0 is 0xe0.
        EXPECT_EQ(b[at + 1] & 0xe0, 0xe0) << name;
    }
}

TEST_F(ContentContract, EveryParticleFileNamesAnExistingTexture)
{
    auto* fu = eng::FileUtils::getInstance();
    for (const std::string& name : kParticles) {
        std::string text = fu->getStringFromFile(stripRes(name));
        // An empty string is treated as a missing file, so a plist that exists but is empty gets
        // the same message.
        ASSERT_FALSE(text.empty()) << "missing " << name;
        EXPECT_NE(text.find("<plist"), std::string::npos) << name;
        // Only the presence of these keys is tested, not their values.
        for (const char* key : {"maxParticles", "particleLifespan", "positionType", "startColorAlpha"})
            EXPECT_NE(text.find(std::string("<key>") + key + "</key>"), std::string::npos) << name << " " << key;
        const std::string open = "<key>textureFileName</key>";
        size_t k = text.find(open);
        ASSERT_NE(k, std::string::npos) << name;
        // The search starts at the key, so it finds the value that follows it and not an earlier
        // string. The 8 skips the length of "<string>", leaving `s` on the first character of the
        // file name.
        size_t s = text.find("<string>", k) + 8;
        std::string tex = text.substr(s, text.find("</string>", s) - s);
        std::string rel = stripRes(name);
        // Textures are named relative to their plist: "lizi_fish/fly.plist" gives "lizi_fish/",
        // with the slash kept so that the name can be appended directly.
        std::string dir = rel.substr(0, rel.rfind('/') + 1);
        std::vector<unsigned char> bytes = fu->getDataFromFile(dir + tex);
        // Existence and decoding are checked together by whether a texture comes back. The message
        // names the plist, not the texture.
        EXPECT_TRUE(eng::Texture::createWithImageData(bytes.data(), bytes.size(), dir + tex)) << name;
    }
}

} // namespace
