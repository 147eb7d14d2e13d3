#pragma once
// ActionTimeline: keyframe animation of a node tree, built from the
// "timeline" object of a layout document and run on the tree's root with
// Node::runAction. It never finishes on its own: it stays on its node
// (paused or playing) until the node is cleaned up.
//
// Frame rule (60 frames per second, `speed` frames per step):
//  - Playing starts on the start frame; its values are applied and its
//    events fire at once (or when the timeline is run on its node, if play
//    was asked before that).
//  - Each step advances `speed` frames; the values of the frame reached are
//    applied and every event whose frame was passed fires once.
//  - A range start … end takes (end - start) steps to reach the end frame;
//    the last-frame callback fires on that step.
//  - Not looping: playback then stops on the end frame.
//    Looping: the end frame is shown for one step, the next step is the
//    start frame again, so a loop of 0 … 30 fires every 31 steps.
// Callbacks may clear themselves, play another range, or remove and clean
// up the node; the timeline stops touching anything once that happens.
#include "engine/action/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <rapidjson/document.h>
#include <span>
#include <string>
#include <vector>

namespace eng {

class Node;

// A named frame range ("animation0": 0 … 30).
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

// What the frame-event callback receives: the event's text and its node.
class EventFrame {
  public:
    const std::string& getEvent() const { return text_; }
    Node* getNode() const { return node_; }
    int getFrameIndex() const { return frame_; }

  private:
    friend class ActionTimeline;
    std::string text_;
    std::string targetName_;
    int frame_ = 0;
    Node* node_ = nullptr;
};

class ActionTimeline : public Action {
  public:
    // Builds a timeline from a layout document's "timeline" object; null plus
    // one log line naming fileForLog when the object is malformed.
    static RefPtr<ActionTimeline> createFromJson(const rapidjson::Value& timelineObject, const std::string& fileForLog);
    // A fresh, unbound, paused copy (same data, no callbacks).
    RefPtr<ActionTimeline> clone() const;
    ~ActionTimeline() override;

    // --- playback -------------------------------------------------------
    // Plays start … duration.
    void gotoFrameAndPlay(int startIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    // Shows one frame and stays there (no events fire).
    void gotoFrameAndPause(int frame);
    // Plays a named clip; an unknown name logs one line and changes nothing.
    void play(const std::string& animationName, bool loop);
    void pause()
    {
        catchUp();
        playing_ = false;
    }
    void resume()
    {
        catchUp();
        playing_ = true;
    }
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }

    int getCurrentFrame() const { return idleGranted_ ? frameAfterSleep() : current_; }
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    // The last frame index of the document.
    int getDuration() const { return duration_; }
    // Frames advanced per step (1 = 60 frames per second).
    void setTimeSpeed(float speed)
    {
        catchUp();
        speed_ = speed;
    }
    float getTimeSpeed() const { return speed_; }

    bool IsAnimationInfoExists(const std::string& name) const;
    // The clip of that name; an empty info when there is none.
    AnimationInfo getAnimationInfo(const std::string& name) const;
    const std::vector<AnimationInfo>& getAnimationInfos() const { return clips_; }
    // Every image its image keys can show, once each (to load them ahead of
    // the frame that first shows one).
    const std::vector<std::string>& getImageNames() const { return content_->images; }
    // Its frame events by frame (their nodes found once it runs on a tree).
    const std::vector<EventFrame>& getEventFrames() const { return events_; }

    // Off: steps keep the clock, events and callbacks but neither work out
    // nor write any value (for art nobody sees, such as sea objects off
    // screen); on again, the current frame is written to every track at once,
    // so the nodes end up as if it had never been off. Only for timelines
    // whose animated nodes the game itself leaves alone.
    void setValuesApplied(bool on)
    {
        // Inline: sea objects turn it off every frame.
        if (on)
            applyValuesAgain();
        else
            applyValues_ = false;
    }
    bool areValuesApplied() const { return applyValues_; }
    void settle() override { setValuesApplied(true); }

    // --- callbacks ------------------------------------------------------
    // Fires each time playback reaches the end frame of the range.
    void setLastFrameCallFunc(std::function<void()> fn);
    void clearLastFrameCallFunc() { setLastFrameCallFunc(nullptr); }
    void setFrameEventCallFunc(std::function<void(EventFrame*)> fn);
    void clearFrameEventCallFunc() { setFrameEventCallFunc(nullptr); }

    // --- Action ---------------------------------------------------------
    // Resolves track and event targets by name under the node. In a
    // NeverDrawn run, values stay off while no animated node takes input.
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    bool isTimeline() const override { return true; }

    // Kinds of animated property, in the document's names.
    enum class Property : uint8_t { Position, Scale, Rotation, Opacity, Visible, Image };
    enum class Tween : uint8_t { Linear, SineIn, SineOut, SineInOut, Constant };

  private:
    struct Key {
        int frame = 0;
        float v[2] = {0, 0};
        bool flag = false;
        std::string image;
        Tween tween = Tween::Linear;
    };
    // A track's values at one frame, worked out once when the document is
    // read so a step is a lookup instead of a key search and an easing.
    struct Sample {
        float v[2] = {0, 0};
        int32_t key : 31 = 0;     // the key in effect
        uint32_t between : 1 = 0; // between two keys (the value moves)
    };
    // What a track animates; read-only once parsed.
    struct TrackData {
        std::string targetName;
        Property property = Property::Position;
        std::vector<Key> keys;
        Sample held; // any frame from the last key on
    };
    // Everything parsed from the document that playback only reads; shared
    // by every clone.
    struct Content {
        std::vector<TrackData> tracks;
        // Frame-major: the samples of frame f are samples[f * tracks.size() …],
        // so one step reads one short run of memory.
        std::vector<Sample> samples;
        int sampledFrames = 0;
        std::vector<std::string> images; // distinct, in the order first keyed
    };
    // A track's state on the node this timeline runs on.
    struct Track {
        RefPtr<Node> node;  // resolved descendant (null while unbound)
        int activeKey = -1; // key whose value was last entered
        Property property = Property::Position;
        bool isRoot = false; // target "" = the timeline's own node
    };

    ActionTimeline() = default;
    bool parse(const rapidjson::Value& obj, std::string& why);
    // Shares `content` and makes fresh per-node track states for it.
    void setContent(std::shared_ptr<const Content> content);
    static Sample sampleAt(const TrackData& d, int frame);
    static void bakeSamples(Content& c);
    Node* trackNode(const Track& t) const { return t.isRoot ? target_ : t.node.get(); }
    void startRange(int startIndex, int endIndex, bool loop);
    // Applies the values of `frame`; force re-enters every key.
    void applyFrame(int frame, bool force);
    void applyTrack(Track& t, const TrackData& d, const Sample& s, bool force);

    // Fires events with lo < frame <= hi; false when a callback changed the
    // timeline's state (the caller stops there).
    bool fireEvents(int lo, int hi) { return events_.empty() || fireEventsIn(lo, hi); }
    bool fireEventsIn(int lo, int hi);
    bool fireLastFrame();
    void applyValuesAgain();
    bool unchanged(uint32_t serial) const { return target_ && serial_ == serial; }
    // Off screen with nothing due, whole frames are only counted: the
    // timeline sleeps through them (Action::sleepFor). catchUp adds the
    // frames passed so far and ends the sleep; everything that reads or
    // changes the playback state calls it first.
    void catchUp()
    {
        if (idleGranted_ == 0) return;
        current_ = frameAfterSleep();
        atEnd_ = current_ == end_;
        time_ = static_cast<float>(current_);
        idleGranted_ = 0;
        wake();
    }
    void endSleep() override { catchUp(); }
    // After a counted step: sleeps through the steps up to the one before the
    // end frame, which are counted too; a loop with no last-frame callback
    // (and no events) through its wraps as well, for as long as it is left.
    void grantIdleSteps() { idleGranted_ = sleepFor(sleepsThroughWraps() ? kLongSleep : end_ - 1 - current_); }
    bool sleepsThroughWraps() const { return loop_ && !lastFrameFn_; }
    // The frame the steps slept so far have reached: one frame a step, the
    // end frame shown for one step, then the start frame again.
    int frameAfterSleep() const;
    static constexpr int kLongSleep = 1 << 30;

    // What every step reads comes first, the rest after.
    float speed_ = 1.0f;
    float time_ = 0; // in frames
    int start_ = 0, end_ = 0, current_ = 0;
    uint32_t serial_ = 0; // bumped by every play/goto/stop
    bool playing_ = false;
    bool loop_ = false;
    bool atEnd_ = false;
    bool pendingStart_ = false; // play/goto asked before the timeline had a node
    bool applyValues_ = true;
    bool valuesStale_ = false;   // a frame went unapplied while values were off
    bool heldBackAsArt_ = false; // values off because nobody sees this art (NeverDrawn)
    int idleGranted_ = 0;        // steps slept through since the last grant, once passed
    const Content* content_ = nullptr;
    std::vector<EventFrame> events_; // sorted by frame
    // One per content_->tracks entry: in the object itself for the usual few
    // tracks (one memory fetch less per step), else in moreTracks_.
    static constexpr size_t kInlineTracks = 6;
    std::span<Track> tracks_;
    Track inlineTracks_[kInlineTracks];
    std::vector<Track> moreTracks_;

    std::shared_ptr<const Content> sharedContent_;
    std::string file_;
    int duration_ = 0;
    std::vector<AnimationInfo> clips_;

    std::function<void()> lastFrameFn_;
    std::function<void(EventFrame*)> frameEventFn_;
    uint32_t lastFrameFnSerial_ = 0, frameEventFnSerial_ = 0;
};

} // namespace eng
