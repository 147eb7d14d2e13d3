/*
 * Draws full-screen overlays that end in one true-or-false answer. A factory picks the kind, the
 * constructor lays out the boxes for the visible size and starts listening for touches, and both a
 * tap and the video's clock lead to finish(), which detaches the node and then calls back.
 * finish() and onExit() share finished_, so the callback runs at most once. draw() changes no
 * state and paints the buttons from the same rectangles that the touch test uses.
 */
#include "desktop/HostOverlay.h"

#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <string>

using namespace eng;

RefPtr<HostOverlay> HostOverlay::createRewardVideo(std::function<void(bool)> done)
{
    return RefPtr<HostOverlay>(new HostOverlay(Kind::Video, std::move(done)));
}

RefPtr<HostOverlay> HostOverlay::createQuitDialog(std::function<void(bool)> done)
{
    return RefPtr<HostOverlay>(new HostOverlay(Kind::Quit, std::move(done)));
}

RefPtr<HostOverlay> HostOverlay::createPaused()
{
    return RefPtr<HostOverlay>(new HostOverlay(Kind::Paused, nullptr));
}

RefPtr<HostOverlay> HostOverlay::createNotice(std::vector<std::string> lines, std::function<void(bool)> done)
{
    RefPtr<HostOverlay> o(new HostOverlay(Kind::Notice, std::move(done)));
    // Set after construction, before the caller can add the node to a scene, so draw() finds the
    // lines in place.
    o->lines_ = std::move(lines);
    return o;
}

HostOverlay::HostOverlay(Kind kind, std::function<void(bool)> done) : kind_(kind), done_(std::move(done))
{
    Size vs = Director::getInstance()->getVisibleSize();
    setContentSize(vs);
    setLocalZOrder(kZOrder);
    if (kind_ == Kind::Video) {
        // Under the bar, clear of the counters at the top and the tabs below.
        buttonA_ = Rect(vs.width / 2 - 85, vs.height / 2 - 160, 170, 80);
    } else {
        // The pair is centred: at a width of 640 the boxes span 90 to 290 and 350 to 550, which
        // leaves 60 between them and 90 at each side.
        buttonA_ = Rect(vs.width / 2 - 230, vs.height / 2 - 120, 200, 90);
        buttonB_ = Rect(vs.width / 2 + 30, vs.height / 2 - 120, 200, 90);
    }
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    // Claims a touch wherever it lands, not just on a button, so the scene below does not react to
    // it.
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    // Captures a bare this, so the listener must not outlive the node.
    l->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t->getLocation()); };
    addEventListener(l.get());
    // The other kinds have no time limit; they wait for a tap or for a call to finish().
    if (kind_ == Kind::Video) scheduleUpdate();
}

void HostOverlay::update(float dt)
{
    // Adds up real frame time rather than frames: at 60 updates a second the video ends after
    // about 180 of them.
    elapsed_ += dt;
    if (elapsed_ >= kVideoSeconds) finish(true);
}

// The point is compared with the boxes as it comes, without conversion to node space, so the
// overlay has to sit unscaled at the origin.
void HostOverlay::onTouchEnded(Vec2 p)
{
    if (kind_ == Kind::Notice) {
        finish(true);
    } else if (kind_ == Kind::Video) {
        if (buttonA_.containsPoint(p)) finish(false);
    } else if (buttonA_.containsPoint(p)) {
        finish(true);
    } else if (buttonB_.containsPoint(p)) {
        finish(false);
    }
}

void HostOverlay::finish(bool result)
{
    if (finished_) return;
    // Set before the removal below, which can run onExit(); with the flag still false, a video
    // would report false there as well.
    finished_ = true;
    unscheduleUpdate();
    // The parent may hold the last reference, and removal would then destroy this object in the
    // middle of the method.
    RefPtr<HostOverlay> keep(this);
    // Moved into a local so that the callback runs last, when the overlay is already detached, and
    // can put up another one.
    auto done = std::move(done_);
    if (getParent()) removeFromParent();
    if (done) done(result);
}

void HostOverlay::onExit()
{
    Node::onExit();
    // Taken away with its scene: the video counts as not watched.
    if (!finished_ && kind_ == Kind::Video) {
        // Set before the call, so a finish() made from inside the callback returns at once.
        finished_ = true;
        if (done_) done_(false);
    }
}

void HostOverlay::rect(Renderer& r, const Affine& m, float x, float y, float w, float h, Color3B c, float a)
{
    drawTexturedQuad(r, nullptr, m, Rect(x, y, w, h), Rect(), c, a);
}

void HostOverlay::text(Renderer& r, const Affine& m, const char* key, float cx, float cy, float a)
{
    Texture* t = TextureCache::getInstance()->addImage(std::string("host/text_") + key + ".png");
    if (!t) return; // the cache logged it
    // One image pixel is one design point here. An image of 200 × 60 centred on (320, 580) has its
    // corner at (220, 550).
    const float w = static_cast<float>(t->getPixelsWide()), h = static_cast<float>(t->getPixelsHigh());
    drawTexturedQuad(r, t, m, Rect(cx - w / 2, cy - h / 2, w, h), Rect(0, 0, w, h), Color3B(255, 255, 255), a);
}

void HostOverlay::draw(Renderer& r, const Affine& m, float opacity)
{
    Size vs = getContentSize();
    const Color3B white(255, 255, 255), dark(20, 24, 32);
    rect(r, m, 0, 0, vs.width, vs.height, Color3B(0, 0, 0), 0.85f * opacity);
    if (kind_ == Kind::Video) {
        text(r, m, "video", vs.width / 2, vs.height / 2 + 100, opacity);
        // The last frame can carry progress() past 1, so the fill is capped to stay inside the
        // bar. At a width of 640 the bar is 480 wide, and after 1.5 of the 3 seconds 240 of it is
        // filled.
        float barW = vs.width - 160, fill = std::min(1.0f, progress());
        rect(r, m, 80, vs.height / 2 - 20, barW, 40, Color3B(70, 70, 80), opacity);
        rect(r, m, 80, vs.height / 2 - 20, barW * fill, 40, Color3B(250, 200, 40), opacity);
        rect(r, m, buttonA_.origin.x, buttonA_.origin.y, buttonA_.size.width, buttonA_.size.height, dark, opacity);
        text(r, m, "skip", buttonA_.getMidX(), buttonA_.getMidY(), opacity);
    } else if (kind_ == Kind::Notice) {
        // Centres the block of rows, with y growing upwards. Three lines at a height of 960 give
        // top = 585, text centres at 575, 505 and 435, and a panel from 355 to 625.
        const float rowStep = 70, top = vs.height / 2 + rowStep * static_cast<float>(lines_.size()) / 2;
        rect(r, m, 40, top - rowStep * static_cast<float>(lines_.size()) - 20, vs.width - 80,
             rowStep * static_cast<float>(lines_.size()) + 60, dark, opacity);
        for (size_t i = 0; i < lines_.size(); ++i)
            if (!lines_[i].empty())
                text(r, m, lines_[i].c_str(), vs.width / 2, top - rowStep * static_cast<float>(i) - 10, opacity);
    } else if (kind_ == Kind::Paused) {
        rect(r, m, 60, vs.height / 2 - 110, vs.width - 120, 220, dark, opacity);
        // Two bars, the usual pause sign, above the word.
        rect(r, m, vs.width / 2 - 50, vs.height / 2 + 10, 30, 80, white, opacity);
        rect(r, m, vs.width / 2 + 20, vs.height / 2 + 10, 30, 80, white, opacity);
        text(r, m, "paused", vs.width / 2, vs.height / 2 - 55, opacity);
    } else {
        // The panel reaches from 180 below the middle to 200 above it, which encloses the buttons
        // (120 to 30 below) and the question at 100 above.
        rect(r, m, 60, vs.height / 2 - 180, vs.width - 120, 380, dark, opacity);
        text(r, m, "quit", vs.width / 2, vs.height / 2 + 100, opacity);
        rect(r, m, buttonA_.origin.x, buttonA_.origin.y, buttonA_.size.width, buttonA_.size.height,
             Color3B(40, 160, 70), opacity);
        text(r, m, "yes", buttonA_.getMidX(), buttonA_.getMidY(), opacity);
        rect(r, m, buttonB_.origin.x, buttonB_.origin.y, buttonB_.size.width, buttonB_.size.height,
             Color3B(190, 50, 50), opacity);
        text(r, m, "no", buttonB_.getMidX(), buttonB_.getMidY(), opacity);
    }
}
