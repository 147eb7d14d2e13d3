/*
 * Plays keyframed values on a tree of nodes. parse() turns a JSON document into clips, events and
 * tracks; the tracks sit in a Content that clones share, together with a table of samples worked
 * out in advance. startWithTarget() looks up the named nodes, startRange() or gotoFrameAndPause()
 * picks the frame, and step() moves it on, writes values through applyFrame() and then runs the
 * callbacks. A callback may stop, restart or rebind the timeline, so those calls raise serial_,
 * and the code that ran the callback checks it before going on.
 */
#include "engine/timeline/ActionTimeline.h"

#include "engine/base/Log.h"
#include "engine/base/NeverDrawn.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
// Keeps 0.1 * 10 steps from landing just below an integer frame.
constexpr float kFrameEpsilon = 1e-4f;
constexpr double kMaxSpeed = 1000;
// Most samples a document keeps precomputed (under a megabyte); frames past
// that (only in unusually long documents) are worked out when reached.
constexpr size_t kMaxSamples = size_t{1} << 16;

struct PropertyName {
    const char* name;
    ActionTimeline::Property property;
};
constexpr PropertyName kProperties[] = {
    {"position", ActionTimeline::Property::Position}, {"scale", ActionTimeline::Property::Scale},
    {"rotation", ActionTimeline::Property::Rotation}, {"opacity", ActionTimeline::Property::Opacity},
    {"visible", ActionTimeline::Property::Visible},   {"image", ActionTimeline::Property::Image},
};

struct TweenName {
    const char* name;
    ActionTimeline::Tween tween;
};
constexpr TweenName kTweens[] = {
    {"linear", ActionTimeline::Tween::Linear},     {"sineIn", ActionTimeline::Tween::SineIn},
    {"sineOut", ActionTimeline::Tween::SineOut},   {"sineInOut", ActionTimeline::Tween::SineInOut},
    {"constant", ActionTimeline::Tween::Constant},
};

// Maps linear progress p in 0..1 to eased progress. At p = 0.5, sineIn gives about 0.29, sineOut
// about 0.71 and sineInOut 0.5. Constant gives 0, which leaves the value at the earlier key;
// sampleAt() treats such stretches as held and does not ease them.
float ease(ActionTimeline::Tween t, float p)
{
    switch (t) {
    case ActionTimeline::Tween::Linear:
        return p;
    case ActionTimeline::Tween::SineIn:
        return 1.0f - std::cos(p * kPi * 0.5f);
    case ActionTimeline::Tween::SineOut:
        return std::sin(p * kPi * 0.5f);
    case ActionTimeline::Tween::SineInOut:
        return -0.5f * (std::cos(kPi * p) - 1.0f);
    case ActionTimeline::Tween::Constant:
        return 0.0f;
    }
    return p;
}

// A missing key is fine when not required, and out then keeps the caller's default. A key of the
// wrong type fails even when optional; 30.0 counts as wrong, since rapidjson stores it as a
// double.
bool readInt(const rapidjson::Value& obj, const char* key, int& out, bool required)
{
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return !required;
    if (!it->value.IsInt()) return false;
    out = it->value.GetInt();
    return true;
}

bool readNumberPair(const rapidjson::Value& v, float out[2], bool numberAllowed)
{
    if (numberAllowed && v.IsNumber()) {
        out[0] = out[1] = v.GetFloat();
        return true;
    }
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) return false;
    out[0] = v[0].GetFloat();
    out[1] = v[1].GetFloat();
    return true;
}

// Searches depth first, the node itself before its children, so with duplicate names the first one
// in that order is bound.
Node* findByName(Node* n, const std::string& name)
{
    if (n->getName() == name) return n;
    for (auto& c : n->getChildren())
        if (Node* f = findByName(c.get(), name)) return f;
    return nullptr;
}

// Whether a touch (or a key) can be handed to the node or one below it: a
// hit test reads their place, so the values that move them are read too.
bool takesInput(const Node* n)
{
    if (!n->getEventListeners().empty()) return true;
    for (const auto& c : n->getChildren())
        if (takesInput(c.get())) return true;
    return false;
}

} // namespace

// --- construction ----------------------------------------------------------

RefPtr<ActionTimeline> ActionTimeline::createFromJson(const rapidjson::Value& obj, const std::string& fileForLog)
{
    RefPtr<ActionTimeline> t(new ActionTimeline());
    t->file_ = fileForLog;
    std::string why;
    if (!t->parse(obj, why)) {
        log("%s: malformed timeline: %s", fileForLog.c_str(), why.c_str());
        return nullptr;
    }
    return t;
}

// Runs once, on a new timeline: clips_ and events_ are appended to without being cleared. A
// failure uses the comma operator to set why and then return false; what was read so far stays in
// the members, and createFromJson() drops the object.
bool ActionTimeline::parse(const rapidjson::Value& obj, std::string& why)
{
    if (!obj.IsObject()) return why = "not an object", false;
    // Stands for no duration: readInt() leaves it when the key is missing, and a negative number
    // in the document is treated the same way further down.
    duration_ = -1;
    if (!readInt(obj, "duration", duration_, false)) return why = "\"duration\" is not an integer", false;
    if (auto it = obj.FindMember("speed"); it != obj.MemberEnd()) {
        // Bounded, so frame numbers computed from it stay within int.
        if (!it->value.IsNumber() || std::fabs(it->value.GetDouble()) > kMaxSpeed)
            return why = "\"speed\" is not a number from -1000 to 1000", false;
        speed_ = it->value.GetFloat();
    }
    int lastFrame = 0;
    auto content = std::make_shared<Content>();
    std::vector<TrackData>& tracks = content->tracks;

    if (auto it = obj.FindMember("clips"); it != obj.MemberEnd()) {
        if (!it->value.IsArray()) return why = "\"clips\" is not an array", false;
        for (auto& c : it->value.GetArray()) {
            AnimationInfo info;
            if (!c.IsObject() || !c.HasMember("name") || !c["name"].IsString() ||
                !readInt(c, "start", info.startIndex, true) || !readInt(c, "end", info.endIndex, true))
                return why = "a clip needs \"name\", \"start\" and \"end\"", false;
            info.name = c["name"].GetString();
            if (info.startIndex < 0 || info.endIndex < info.startIndex)
                return why = "clip \"" + info.name + "\" has a bad range", false;
            lastFrame = std::max(lastFrame, info.endIndex);
            clips_.push_back(std::move(info));
        }
    }

    if (auto it = obj.FindMember("tracks"); it != obj.MemberEnd()) {
        if (!it->value.IsArray()) return why = "\"tracks\" is not an array", false;
        for (auto& tv : it->value.GetArray()) {
            if (!tv.IsObject()) return why = "a track is not an object", false;
            TrackData tr;
            auto target = tv.FindMember("target");
            if (target != tv.MemberEnd()) {
                if (!target->value.IsString()) return why = "a track's \"target\" is not a string", false;
                tr.targetName = target->value.GetString();
            }
            auto prop = tv.FindMember("property");
            if (prop == tv.MemberEnd() || !prop->value.IsString()) return why = "a track has no \"property\"", false;
            const PropertyName* pn = nullptr;
            for (auto& p : kProperties)
                if (std::strcmp(p.name, prop->value.GetString()) == 0) pn = &p;
            if (!pn) return why = std::string("unknown property \"") + prop->value.GetString() + "\"", false;
            tr.property = pn->property;
            auto frames = tv.FindMember("frames");
            // At least one key is required because sampleAt() reads keys[0] and bakeSamples()
            // calls keys.back() without checking.
            if (frames == tv.MemberEnd() || !frames->value.IsArray() || frames->value.Empty())
                return why = "track \"" + tr.targetName + "\" has no frames", false;
            for (auto& fv : frames->value.GetArray()) {
                Key k;
                if (!fv.IsObject() || !readInt(fv, "frame", k.frame, true) || k.frame < 0 || !fv.HasMember("value"))
                    return why = "track \"" + tr.targetName + "\" has a frame without \"frame\" or \"value\"", false;
                const rapidjson::Value& v = fv["value"];
                bool ok = true;
                switch (tr.property) {
                case Property::Position:
                    // The extra height goes into the key itself, so samples and clones carry it:
                    // with 100 extra, a docked y of 900 is stored as 1000. A "dock" other than
                    // "top" is an error.
                    ok = readNumberPair(v, k.v, false);
                    // A point at the top of the screen keeps its distance to the
                    // top edge on a taller screen, as a node docked "top" does.
                    if (auto dock = fv.FindMember("dock"); ok && dock != fv.MemberEnd())
                        ok = dock->value.IsString() && std::strcmp(dock->value.GetString(), "top") == 0 &&
                             (k.v[1] += LayoutLoader::getExtraScreenHeight(), true);
                    break;
                case Property::Scale:
                    ok = readNumberPair(v, k.v, true);
                    break;
                case Property::Rotation:
                case Property::Opacity:
                    ok = v.IsNumber();
                    if (ok) k.v[0] = v.GetFloat();
                    break;
                case Property::Visible:
                    ok = v.IsBool();
                    if (ok) k.flag = v.GetBool();
                    break;
                case Property::Image:
                    ok = v.IsString();
                    if (ok) k.image = v.GetString();
                    if (ok &&
                        std::find(content->images.begin(), content->images.end(), k.image) == content->images.end())
                        content->images.push_back(k.image);
                    break;
                }
                if (!ok) return why = "track \"" + tr.targetName + "\" has a value of the wrong type", false;
                if (auto tw = fv.FindMember("tween"); tw != fv.MemberEnd()) {
                    const TweenName* found = nullptr;
                    if (tw->value.IsString())
                        for (auto& t : kTweens)
                            if (std::strcmp(t.name, tw->value.GetString()) == 0) found = &t;
                    if (!found) return why = "track \"" + tr.targetName + "\" has an unknown tween", false;
                    k.tween = found->tween;
                }
                // A flag or an image name has nothing between two keys, so a tween given in the
                // document is overruled. With Constant, sampleAt() reports the value as held.
                if (tr.property == Property::Visible || tr.property == Property::Image) k.tween = Tween::Constant;
                lastFrame = std::max(lastFrame, k.frame);
                tr.keys.push_back(std::move(k));
            }
            // sampleAt() needs ascending frames. The sort is stable so that keys on one frame stay
            // in document order and the later one wins: of two keys at frame 10, the second is in
            // effect from there on.
            std::stable_sort(tr.keys.begin(), tr.keys.end(),
                             [](const Key& a, const Key& b) { return a.frame < b.frame; });
            tracks.push_back(std::move(tr));
        }
    }

    if (auto it = obj.FindMember("events"); it != obj.MemberEnd()) {
        if (!it->value.IsArray()) return why = "\"events\" is not an array", false;
        for (auto& ev : it->value.GetArray()) {
            EventFrame e;
            if (!ev.IsObject() || !readInt(ev, "frame", e.frame_, true) || e.frame_ < 0 || !ev.HasMember("text") ||
                !ev["text"].IsString())
                return why = "an event needs \"frame\" and \"text\"", false;
            e.text_ = ev["text"].GetString();
            if (auto tg = ev.FindMember("target"); tg != ev.MemberEnd()) {
                if (!tg->value.IsString()) return why = "an event's \"target\" is not a string", false;
                e.targetName_ = tg->value.GetString();
            }
            lastFrame = std::max(lastFrame, e.frame_);
            events_.push_back(std::move(e));
        }
        // fireEventsIn() stops at the first event past its range, so the list must be in frame
        // order; events on one frame fire in document order.
        std::stable_sort(events_.begin(), events_.end(),
                         [](const EventFrame& a, const EventFrame& b) { return a.frame_ < b.frame_; });
    }

    if (duration_ < 0) duration_ = lastFrame; // no "duration": the last frame used
    bakeSamples(*content);
    setContent(std::move(content));
    return true;
}

// The copy shares the constant content but has its own events, since those carry a node pointer,
// and its own track state from setContent(). Callbacks, the range and the current frame are not
// carried over, so it has to be bound and started by itself.
RefPtr<ActionTimeline> ActionTimeline::clone() const
{
    RefPtr<ActionTimeline> t(new ActionTimeline());
    t->file_ = file_;
    t->duration_ = duration_;
    t->speed_ = speed_;
    t->clips_ = clips_;
    t->setContent(sharedContent_);
    for (const EventFrame& e : events_) {
        EventFrame c = e;
        c.node_ = nullptr;
        t->events_.push_back(std::move(c));
    }
    return t;
}

ActionTimeline::~ActionTimeline() = default;

// Gives the timeline fresh per-track state, dropping earlier bindings and active keys. Up to
// kInlineTracks tracks live in the object, more go to the vector. tracks_ is a view of whichever
// is used, so moreTracks_ must not be resized without setting the span again.
void ActionTimeline::setContent(std::shared_ptr<const Content> content)
{
    sharedContent_ = std::move(content);
    content_ = sharedContent_.get();
    const size_t n = content_->tracks.size();
    for (Track& t : inlineTracks_)
        t = Track();
    moreTracks_.clear();
    if (n <= kInlineTracks) {
        tracks_ = std::span<Track>(inlineTracks_, n);
    } else {
        moreTracks_.resize(n);
        tracks_ = std::span<Track>(moreTracks_);
    }
    for (size_t i = 0; i < tracks_.size(); ++i)
        tracks_[i].property = content_->tracks[i].property;
}

// Works out one track's value at a frame; keys must be sorted and not empty. Between linear keys
// of 0 at frame 10 and 100 at frame 20, frame 15 gives 50. Outside the keys, exactly on one, or
// after a constant one, between is false and the key's own value is returned.
ActionTimeline::Sample ActionTimeline::sampleAt(const TrackData& d, int frame)
{
    // The key in effect: the last one at or before the frame (the first key
    // holds before it).
    int k = 0;
    const int count = static_cast<int>(d.keys.size());
    while (k + 1 < count && d.keys[k + 1].frame <= frame)
        ++k;
    const Key& a = d.keys[k];
    Sample s;
    s.key = k;
    s.v[0] = a.v[0];
    s.v[1] = a.v[1];
    s.between = k + 1 < count && frame > a.frame && a.tween != Tween::Constant;
    if (s.between) {
        const Key& b = d.keys[k + 1];
        // The divisor is never zero: the scan stopped at a key with b.frame past the frame, and
        // between requires the frame to be past a.frame.
        float p = static_cast<float>(frame - a.frame) / static_cast<float>(b.frame - a.frame);
        p = ease(a.tween, p);
        s.v[0] += (b.v[0] - a.v[0]) * p;
        s.v[1] += (b.v[1] - a.v[1]) * p;
    }
    return s;
}

// Lays the table out by frame, one sample per track, so the values of a frame lie side by side.
// Five tracks with a last key at 120 take 121 rows, or 605 samples; the limit would allow them
// 13107 rows. At least one row is kept, unless there are no tracks.
void ActionTimeline::bakeSamples(Content& c)
{
    int lastKey = 0;
    for (const TrackData& d : c.tracks)
        lastKey = std::max(lastKey, d.keys.back().frame);
    const size_t n = c.tracks.size();
    const size_t framesAllowed = n ? std::max<size_t>(1, kMaxSamples / n) : 0;
    c.sampledFrames = static_cast<int>(std::min(static_cast<size_t>(lastKey) + 1, framesAllowed));
    c.samples.resize(static_cast<size_t>(c.sampledFrames) * n);
    for (size_t i = 0; i < n; ++i) {
        TrackData& d = c.tracks[i];
        d.held = sampleAt(d, d.keys.back().frame);
        for (int f = 0; f < c.sampledFrames; ++f)
            c.samples[static_cast<size_t>(f) * n + i] = sampleAt(d, f);
    }
}

// --- binding ---------------------------------------------------------------

void ActionTimeline::startWithTarget(Node* target)
{
    catchUp();
    Action::startWithTarget(target);
    ++serial_;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        const std::string& name = content_->tracks[i].targetName;
        t.isRoot = name.empty();
        t.node = t.isRoot ? nullptr : findByName(target, name);
        // No key has index -1, so the next sample counts as newly entered and is written even if
        // it is held.
        t.activeKey = -1;
        if (!t.isRoot && !t.node) log("%s: timeline target \"%s\" not found", file_.c_str(), name.c_str());
    }
    for (EventFrame& e : events_)
        e.node_ = e.targetName_.empty() ? target : findByName(target, e.targetName_);
    // In a run nobody sees, art holds its values back from the start, as
    // off screen; a timeline bound again to nodes that take input writes
    // them again.
    const bool art = NeverDrawn::isOn() && std::none_of(tracks_.begin(), tracks_.end(), [this](const Track& t) {
                         const Node* n = trackNode(t);
                         return n && takesInput(n);
                     });
    // A bind only lifts a hold that an earlier bind set, which heldBackAsArt_ remembers; values
    // held back by other means stay held.
    if (art)
        applyValues_ = false;
    else if (heldBackAsArt_)
        applyValuesAgain();
    heldBackAsArt_ = art;
    // A play or goto asked before the timeline had its node shows now.
    if (pendingStart_) {
        // Events on the start frame were put off together with the values. A paused goto shows its
        // frame here but fires none.
        pendingStart_ = false;
        applyFrame(current_, true);
        if (playing_) fireEvents(current_ - 1, current_);
    }
}

void ActionTimeline::stop()
{
    catchUp();
    ++serial_;
    playing_ = false;
    pendingStart_ = false;
    for (Track& t : tracks_)
        t.node = nullptr;
    for (EventFrame& e : events_)
        e.node_ = nullptr;
    Action::stop();
}

// --- playback --------------------------------------------------------------

void ActionTimeline::startRange(int startIndex, int endIndex, bool loop)
{
    catchUp();
    ++serial_;
    // Both ends are clamped into the document: with a duration of 60, a range of 50 to 90 plays 50
    // to 60, and 70 to 80 becomes frame 60 alone.
    start_ = std::clamp(startIndex, 0, std::max(0, duration_));
    end_ = std::clamp(endIndex, start_, std::max(start_, duration_));
    loop_ = loop;
    playing_ = true;
    atEnd_ = false;
    current_ = start_;
    time_ = static_cast<float>(start_);
    if (!target_) {
        pendingStart_ = true;
        return;
    }
    applyFrame(current_, true);
    fireEvents(current_ - 1, current_);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop)
{
    startRange(startIndex, duration_, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop)
{
    startRange(startIndex, endIndex, loop);
}

// Shows one frame, clamped to the document, and stays there. Unlike a play it fires no events, not
// even those on that frame.
void ActionTimeline::gotoFrameAndPause(int frame)
{
    catchUp();
    ++serial_;
    playing_ = false;
    pendingStart_ = false;
    atEnd_ = false;
    current_ = std::clamp(frame, 0, std::max(0, duration_));
    time_ = static_cast<float>(current_);
    if (target_)
        applyFrame(current_, true);
    else
        pendingStart_ = true;
}

void ActionTimeline::play(const std::string& name, bool loop)
{
    for (const AnimationInfo& c : clips_) {
        if (c.name == name) {
            startRange(c.startIndex, c.endIndex, loop);
            return;
        }
    }
    log("%s: timeline has no clip \"%s\"", file_.c_str(), name.c_str());
}

bool ActionTimeline::IsAnimationInfoExists(const std::string& name) const
{
    for (const AnimationInfo& c : clips_)
        if (c.name == name) return true;
    return false;
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const
{
    for (const AnimationInfo& c : clips_)
        if (c.name == name) return c;
    return {};
}

// Gives the frame reached during a sleep, while current_ still holds the one where it began. In a
// range 10..19 at frame 17 with 5 steps passed, (7 + 5) % 10 is 2, giving 12, the same as counting
// 18, 19, 10, 11, 12. The sum is 64-bit so that it cannot overflow.
int ActionTimeline::frameAfterSleep() const
{
    const int passed = idleGranted_ - stepsLeftAsleep();
    if (!sleepsThroughWraps()) return current_ + passed;
    // A sleep starts before the end frame, so the range has 3 frames or more.
    const int span = end_ - start_ + 1;
    const int64_t at = static_cast<int64_t>(current_ - start_) + passed;
    return start_ + static_cast<int>(at % span);
}

void ActionTimeline::setLastFrameCallFunc(std::function<void()> fn)
{
    // A sleep through wraps holds only without one.
    catchUp();
    lastFrameFn_ = std::move(fn);
    // Tells fireLastFrame() that the callback was replaced or cleared while it ran, so the old one
    // is not put back.
    ++lastFrameFnSerial_;
}

void ActionTimeline::setFrameEventCallFunc(std::function<void(EventFrame*)> fn)
{
    frameEventFn_ = std::move(fn);
    ++frameEventFnSerial_;
}

void ActionTimeline::step(float dt)
{
    catchUp();
    if (!playing_ || !target_) return;
    // Time counts 60 frames a second: a dt of 1/60 s moves one frame at speed 1 and half a frame
    // at speed 0.5.
    const float advance = dt * 60.0f * speed_;
    // One whole frame while nobody sees the values (art off screen) and no
    // event, end of range or callback is due: only the frame counter moves.
    // The float clock stays a whole number, so it is the counter's copy.
    if (!applyValues_ && advance == 1.0f && !atEnd_ && current_ + 1 < end_ && events_.empty() &&
        time_ == static_cast<float>(current_)) {
        ++current_;
        time_ = static_cast<float>(current_);
        valuesStale_ = true;
        grantIdleSteps();
        return;
    }
    // Callbacks may remove the node and drop the last other reference to
    // this timeline.
    RefPtr<ActionTimeline> self(this);
    RefPtr<Node> keepTarget(target_);
    uint32_t serial = serial_;
    const int prev = current_;
    time_ += advance;
    int frame = static_cast<int>(std::floor(time_ + kFrameEpsilon));
    if (frame <= prev) return; // slow speed: still on the same frame

    if (atEnd_) {
        // Only a looping range gets here: wrap, keeping the overshoot.
        const int span = end_ - start_ + 1;
        // The next lap begins at end_ + 1. In a range 10..19, a time of 21.5 leaves 1.5, so play
        // goes on at 11.5, on frame 11. fmod drops whole laps after a very long step. The max
        // covers a time that kFrameEpsilon lifted to the next frame, where t is slightly negative.
        float t = time_ - static_cast<float>(end_ + 1);
        if (span > 0) t = std::fmod(t, static_cast<float>(span));
        time_ = static_cast<float>(start_) + std::max(0.0f, t);
        current_ = std::min(end_, static_cast<int>(std::floor(time_ + kFrameEpsilon)));
        atEnd_ = false;
        // Forced because a track may still be in the key it had on the last lap, as one with a
        // single key is, and would not be written otherwise.
        applyFrame(current_, true);
        // Includes events on the start frame. A callback that stopped or restarted the timeline
        // has set up new state, which the rest of this step must not touch.
        if (!fireEvents(start_ - 1, current_) || !unchanged(serial)) return;
        if (current_ < end_) return;
    } else {
        // A long step stops at the end frame and its overshoot is dropped, so the last values are
        // applied and the callback runs before a loop wraps. Events on skipped frames still fire:
        // from 10 to 13, those on 11, 12 and 13.
        current_ = std::min(frame, end_);
        if (current_ == end_) time_ = static_cast<float>(end_);
        applyFrame(current_, false);
        if (!fireEvents(prev, current_) || !unchanged(serial)) return;
        if (current_ < end_) return;
    }

    // The end frame was reached on this step.
    atEnd_ = true;
    // Cleared before the callback runs, since the callback may start another range, which must not
    // be switched off afterwards.
    if (!loop_) playing_ = false;
    fireLastFrame();
}

// --- applying values ---------------------------------------------------------

void ActionTimeline::applyFrame(int frame, bool force)
{
    if (!applyValues_) {
        valuesStale_ = true;
        return;
    }
    const Content& c = *content_;
    const size_t n = tracks_.size();
    if (frame >= 0 && frame < c.sampledFrames) {
        const Sample* row = &c.samples[static_cast<size_t>(frame) * n];
        for (size_t i = 0; i < n; ++i)
            applyTrack(tracks_[i], c.tracks[i], row[i], force);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const TrackData& d = c.tracks[i];
        // Past the last key it holds; earlier frames beyond the table are
        // worked out here.
        applyTrack(tracks_[i], d, frame >= d.keys.back().frame ? d.held : sampleAt(d, frame), force);
    }
}

void ActionTimeline::applyValuesAgain()
{
    catchUp();
    if (applyValues_) return;
    applyValues_ = true;
    if (!valuesStale_) return;
    valuesStale_ = false;
    // What every track last wrote, or would have, is the current frame's
    // value: a moving track writes each frame, a held one its key's value
    // (which writing again leaves as it is).
    if (target_ && content_) applyFrame(current_, true);
}

void ActionTimeline::applyTrack(Track& t, const TrackData& d, const Sample& s, bool force)
{
    Node* n = trackNode(t);
    if (!n) return;
    const bool entered = force || s.key != t.activeKey;
    t.activeKey = s.key;
    // Held values are written once, when their key is entered, so the game
    // may change them afterwards.
    if (!entered && !s.between) return;

    const float v0 = s.v[0], v1 = s.v[1];
    switch (t.property) {
    case Property::Position:
        n->setPosition(Vec2(v0, v1));
        break;
    case Property::Scale:
        n->setScale(v0, v1);
        break;
    case Property::Rotation:
        n->setRotation(v0);
        break;
    case Property::Opacity:
        // Rounded and clamped before the cast: 127.6 becomes 128 and 300 becomes 255, where a
        // plain cast would wrap 300 to 44.
        n->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v0), 0L, 255L)));
        break;
    case Property::Visible:
        // The sample carries only numbers, so flags and image names come from the key it points
        // to.
        n->setVisible(d.keys[static_cast<size_t>(s.key)].flag);
        break;
    case Property::Image: {
        const Key& a = d.keys[static_cast<size_t>(s.key)];
        if (!n->setImageFromTimeline(a.image))
            log("%s: timeline cannot show \"%s\" on \"%s\"", file_.c_str(), a.image.c_str(), d.targetName.c_str());
        break;
    }
    }
}

// --- callbacks ---------------------------------------------------------------

bool ActionTimeline::fireEventsIn(int lo, int hi)
{
    // Fires the events after lo, up to and including hi, so a caller passes one less than a frame
    // to include it. False means that a callback changed the playback state and the remaining
    // events were left out.
    const uint32_t serial = serial_;
    for (size_t i = 0; i < events_.size(); ++i) {
        EventFrame& e = events_[i];
        if (e.frame_ <= lo) continue;
        if (e.frame_ > hi) break;
        if (!frameEventFn_) continue;
        RefPtr<Node> keepNode(e.node_);
        // Run a moved-out copy: the callback may replace or clear itself.
        auto fn = std::move(frameEventFn_);
        frameEventFn_ = nullptr;
        const uint32_t fnSerial = ++frameEventFnSerial_;
        fn(&e);
        // An unchanged serial means that the callback did not set another one, so it goes back for
        // the next event; otherwise the new one, or none, stays.
        if (frameEventFnSerial_ == fnSerial) frameEventFn_ = std::move(fn);
        if (!unchanged(serial)) return false;
    }
    return true;
}

// Moves the callback out while it runs, as fireEventsIn() does, so that it can replace itself
// without destroying the function being executed.
bool ActionTimeline::fireLastFrame()
{
    if (!lastFrameFn_) return true;
    const uint32_t serial = serial_;
    auto fn = std::move(lastFrameFn_);
    lastFrameFn_ = nullptr;
    const uint32_t fnSerial = ++lastFrameFnSerial_;
    fn();
    if (lastFrameFnSerial_ == fnSerial) lastFrameFn_ = std::move(fn);
    return unchanged(serial);
}

} // namespace eng
