#pragma once
// The UI toolkit shared by every screen: open, exit and press effects (run
// as engine actions, returning at once), timelines and particles from
// content files, node lookup, and the local date functions.
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "game/state/MyDate.h"

#include <functional>
#include <string>

namespace eng {
class Node;
class ActionTimeline;
class ParticleSystemQuad;
} // namespace eng

class uiTools {
  public:
    static uiTools* getInstance();
    using NodeCallback = std::function<void(eng::Node*)>;

    // --- effects ----------------------------------------------------------
    // Scale set to (scaleX, scaleY), then to 1 over duration (sine out);
    // onDone(node) afterwards when set.
    static void uiOpenEffect(eng::Node* node, NodeCallback onDone, float duration, float scaleX, float scaleY);
    // Scale to (scaleX, scaleY) over duration (sine in), then onDone(node).
    static void uiExitEffect(eng::Node* node, NodeCallback onDone, float duration, float scaleX, float scaleY);
    // Scale set to (scaleX, scaleY), then to 1 over duration (bounce out);
    // onDone(node) afterwards when set.
    static void uiButtonPressedEffect(eng::Node* node, NodeCallback onDone, float duration, float scaleX, float scaleY);
    // Scale to base × factor over duration, then back to base over duration.
    static void NodeJumpAction(eng::Node* node, float duration, float factor, float base);

    // --- content animations -------------------------------------------------
    // Runs the timeline stored in layoutFile on node from frame 0; null when
    // the file has none. The node's action list owns the timeline.
    static eng::ActionTimeline* playTimeLineAni(eng::Node* node, const std::string& layoutFile, bool loop);
    // The same with a timeline built ahead (for that node's layout).
    static void playTimeLine(eng::Node* node, eng::ActionTimeline* timeline, bool loop);
    // Plays the timeline looping and runs onFirstEnd once, the first time it
    // reaches its last frame (at once when the file has no timeline): the
    // fly-ins, which credit their grant when the animation ends.
    static void playTimeLineAniThen(eng::Node* node, const std::string& layoutFile, std::function<void()> onFirstEnd);
    // The "+N" layout "res/Node_Add_Score_<variant>.csb" with its
    // "AtlasLabel_add_score" showing ".<amount>"; null when it is missing.
    static eng::RefPtr<eng::Node> createAddScoreNode(int variant, int amount);
    static std::string addScoreLayout(int variant);
    // A self-removing particle system at the centre of node's content plus
    // offset, added to node at z 1.
    static void playPaticeChildTo(eng::Node* node, const std::string& particleFile, eng::Vec2 offset);
    // The same with a particle system built ahead.
    static void addPaticeChildTo(eng::Node* node, eng::ParticleSystemQuad* particles, eng::Vec2 offset);
    // The same at node's position plus offset, added to node's parent at z 1;
    // nothing when node has no parent.
    static void playPaticePosTo(eng::Node* node, const std::string& particleFile, eng::Vec2 offset);

    // --- lookup: depth first, root first, children in order; null if none ---
    static eng::Node* seekNodeByName(eng::Node* root, const std::string& name);
    static eng::Node* seekNodeByTag(eng::Node* root, int tag);

    // --- local date (through WallClock) ------------------------------------
    static MyDate getcurrTime();
    // Days since 1 January of year 1 (day 0), proleptic Gregorian.
    static int GetAbsDays(const MyDate& date);
    // Seconds since local midnight, 0 … 86399.
    static int GetAbsSecs(const MyDate& date);
};
