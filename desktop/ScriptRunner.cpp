/*
 * Carries out a parsed script, one command after another. runFile() loads and parses the whole
 * text before run() hands each command to execute(), which queues input, steps frames, calls the
 * host or writes a file. Queuing a touch or key steps no frame, so a script follows `tap` or
 * `down` with `frames`; `drag` steps its own. The first failing command ends the run with 2, a
 * requested quit with 0.
 */
#include "desktop/ScriptRunner.h"

#include "desktop/DesktopRuntime.h"
#include "desktop/StateDump.h"
#include "desktop/TreeDump.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"

#include <cstdio>
#include <functional>
#include <sstream>

using eng::Director;
using eng::Node;
using eng::Vec2;
using Op = ScriptCommand::Op;
using Input = Director::InputType;

namespace {

// Walks up through the parents, since a node whose own flag is set is still not shown under a
// hidden ancestor.
bool effectivelyVisible(Node* n)
{
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Depth-first, children in drawing order: the first descendant of `from`
// named parts[i], continued for the following parts.
Node* match(Node* from, const std::vector<std::string>& parts, size_t i)
{
    // Backtracks: when a node fits parts[i] but nothing visible below it completes the path, the
    // search goes on. For "A/B" with two A nodes, of which only the second holds a visible B, the
    // first A is tried and passed over.
    for (auto& c : from->getChildren()) {
        Node* n = c.get();
        if (n->getName() == parts[i]) {
            if (i + 1 == parts.size()) {
                // Visibility is tested on the last part only, which covers the earlier ones
                // because they are its ancestors. A hidden match does not end the search.
                if (effectivelyVisible(n)) return n;
            } else if (Node* found = match(n, parts, i + 1)) {
                return found;
            }
        }
        // Also looks for the same part deeper down, so path parts need not be direct parent and
        // child.
        if (Node* found = match(n, parts, i)) return found;
    }
    return nullptr;
}

} // namespace

// Empty parts are dropped, so "/A//B/" equals "A/B". A path with no names yields null, which also
// keeps match() from indexing an empty list.
Node* ScriptRunner::findNode(Node* root, const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string p; std::getline(in, p, '/');)
        if (!p.empty()) parts.push_back(p);
    if (!root || parts.empty()) return nullptr;
    return match(root, parts, 0);
}

int ScriptRunner::runFile(const std::string& path)
{
    std::string text, error;
    if (!Script::load(path, text, error)) {
        std::fprintf(stderr, "hookly: script '%s': %s\n", path.c_str(), error.c_str());
        return 2;
    }
    std::vector<ScriptCommand> commands;
    if (!Script::parse(text, commands, error)) {
        std::fprintf(stderr, "hookly: script %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    return run(commands, path);
}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands, const std::string& name)
{
    for (const ScriptCommand& c : commands) {
        std::string error;
        if (!execute(c, error)) {
            std::fprintf(stderr, "hookly: script %s: line %d: %s\n", name.c_str(), c.line, error.c_str());
            return 2;
        }
        // Tested after each command, so a quit raised while frames ran also skips the remaining
        // commands and still returns 0.
        if (rt_.quitRequested()) break;
    }
    return 0;
}

bool ScriptRunner::execute(const ScriptCommand& c, std::string& error)
{
    // Commands read the tree: first write what timelines held back off screen.
    Director::getInstance()->getActionManager().settleAll();
    // Reads the pair nums[i], nums[i + 1] unchecked; the argument counts enforced by
    // Script::parseLine() keep it in range. Commands built by hand must fill `nums` the same way.
    auto at = [&c](size_t i) { return Vec2(static_cast<float>(c.nums[i]), static_cast<float>(c.nums[i + 1])); };
    switch (c.op) {
    case Op::Frames:
        rt_.runFrames(static_cast<long>(c.nums[0]));
        return true;
    case Op::Tap:
        rt_.queueNow(Input::TouchDown, 0, at(0));
        // Held back by a frame so that press and release do not arrive together.
        rt_.queueAfterNextFrame(Input::TouchUp, 0, at(0));
        return true;
    case Op::Down:
        rt_.queueNow(Input::TouchDown, 0, at(0));
        return true;
    case Op::Move:
        rt_.queueNow(Input::TouchMove, 0, at(0));
        return true;
    case Op::Up:
        rt_.queueNow(Input::TouchUp, 0, at(0));
        return true;
    case Op::Drag: {
        Vec2 a = at(0), b = at(2);
        long n = static_cast<long>(c.nums[4]);
        rt_.queueNow(Input::TouchDown, 0, a);
        for (long i = 1; i <= n && !rt_.quitRequested(); ++i) {
            // Starts at 1/n and ends at 1, so the last move lands on the end point. From (0,0) to
            // (100,0) with n = 4 the moves are at x = 25, 50, 75 and 100, one frame each. With n =
            // 0 the loop is skipped, which also avoids the division.
            float t = static_cast<float>(i) / static_cast<float>(n);
            rt_.queueNow(Input::TouchMove, 0, a + (b - a) * t);
            rt_.runFrames(1);
        }
        // Queued even when a quit cut the moves short, so the press gets its release. It needs a
        // later frame, as the loop has already run its own.
        rt_.queueNow(Input::TouchUp, 0, b);
        return true;
    }
    case Op::TapNode: {
        Node* n = findNode(Director::getInstance()->getRunningScene(), c.text);
        if (!n) {
            error = "no visible node matches '" + c.text + "'";
            return false;
        }
        eng::Size s = n->getContentSize();
        // The node's middle in its own coordinates, (50, 20) for a size of 100 x 40, converted to
        // world space. The release reuses this point even if the node moves meanwhile.
        Vec2 p = n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
        rt_.queueNow(Input::TouchDown, 0, p);
        rt_.queueAfterNextFrame(Input::TouchUp, 0, p);
        return true;
    }
    case Op::KeyBack:
        rt_.queueNow(Input::KeyDown, eng::KEY_BACK, {});
        rt_.queueNow(Input::KeyUp, eng::KEY_BACK, {});
        return true;
    case Op::Background:
        rt_.enterBackground();
        return true;
    case Op::Foreground:
        rt_.enterForeground();
        return true;
    case Op::VideoReady:
        rt_.host().setVideoReady(c.flag);
        return true;
    case Op::Reward:
        rt_.host().deliverReward(c.flag, static_cast<int>(c.nums[0]), true);
        return true;
    case Op::AdvanceClock:
        if (!rt_.clock()) {
            error = "advance-clock needs the virtual clock (--clock)";
            return false;
        }
        // The clock thread lives as long as the process, in the background
        // too, so every second that passed also ticks the game's counters.
        // Second by second, so a signal stops it with clock and counters agreeing.
        for (long s = 0; s < static_cast<long>(c.nums[0]) && !rt_.quitRequested(); ++s) {
            // The clock moves before the tick, so the tick sees the new second. On failure the
            // seconds already passed stay passed, each with its tick.
            if (!rt_.clock()->advance(1)) {
                error = "advance-clock: the time would pass what this platform's clock can hold";
                return false;
            }
            GameApp::tickClockOnce();
        }
        return true;
    case Op::Screenshot:
        if (rt_.screenshot(c.text)) return true;
        error = "cannot write screenshot '" + c.text + "'";
        return false;
    case Op::Dump:
        if (StateDump::write(c.text)) return true;
        error = "cannot write '" + c.text + "'";
        return false;
    case Op::Tree:
        if (TreeDump::write(Director::getInstance()->getRunningScene(), c.text)) return true;
        error = "cannot write '" + c.text + "'";
        return false;
    case Op::Quit:
        rt_.requestQuit();
        return true;
    }
    // The cases above cover each Op and return; this serves only a value outside the enum.
    return true;
}
