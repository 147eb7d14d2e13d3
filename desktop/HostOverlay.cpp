#include "desktop/HostOverlay.h"

#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <cstring>

using namespace eng;

namespace {

// 3 × 5 glyphs, one row per 3 bits, top row first.
struct Glyph {
    char c;
    unsigned char rows[5];
};
constexpr Glyph kFont[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {7, 4, 4, 4, 7}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {7, 4, 5, 5, 7}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}},
    {'N', {6, 5, 5, 5, 5}}, {'O', {7, 5, 5, 5, 7}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {7, 5, 5, 7, 1}},
    {'R', {6, 5, 6, 5, 5}}, {'S', {7, 4, 7, 1, 7}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}},
    {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'?', {7, 1, 2, 0, 2}},
};

const Glyph* glyph(char c)
{
    for (const Glyph& g : kFont)
        if (g.c == c) return &g;
    return nullptr;
}

} // namespace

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
    o->lines_ = std::move(lines);
    return o;
}

HostOverlay::HostOverlay(Kind kind, std::function<void(bool)> done) : kind_(kind), done_(std::move(done))
{
    Size vs = Director::getInstance()->getVisibleSize();
    setContentSize(vs);
    setLocalZOrder(kZOrder);
    if (kind_ == Kind::Video) {
        buttonA_ = Rect(vs.width - 200, vs.height - 120, 170, 80);
    } else {
        buttonA_ = Rect(vs.width / 2 - 230, vs.height / 2 - 120, 200, 90);
        buttonB_ = Rect(vs.width / 2 + 30, vs.height / 2 - 120, 200, 90);
    }
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t->getLocation()); };
    addEventListener(l.get());
    if (kind_ == Kind::Video) scheduleUpdate();
}

void HostOverlay::update(float dt)
{
    elapsed_ += dt;
    if (elapsed_ >= kVideoSeconds) finish(true);
}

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
    finished_ = true;
    unscheduleUpdate();
    RefPtr<HostOverlay> keep(this);
    auto done = std::move(done_);
    if (getParent()) removeFromParent();
    if (done) done(result);
}

void HostOverlay::onExit()
{
    Node::onExit();
    // Taken away with its scene: the video counts as not watched.
    if (!finished_ && kind_ == Kind::Video) {
        finished_ = true;
        if (done_) done_(false);
    }
}

void HostOverlay::rect(Renderer& r, const Affine& m, float x, float y, float w, float h, Color3B c, float a)
{
    drawTexturedQuad(r, nullptr, m, Rect(x, y, w, h), Rect(), c, a);
}

void HostOverlay::text(Renderer& r, const Affine& m, const char* s, float cx, float y, float cell, Color3B c, float a)
{
    float width = static_cast<float>(std::strlen(s)) * 4 * cell - cell;
    float x = cx - width / 2;
    for (; *s; ++s, x += 4 * cell) {
        const Glyph* g = glyph(*s);
        if (!g) continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (g->rows[row] & (4 >> col)) rect(r, m, x + col * cell, y + (4 - row) * cell, cell, cell, c, a);
    }
}

void HostOverlay::draw(Renderer& r, const Affine& m, float opacity)
{
    Size vs = getContentSize();
    const Color3B white(255, 255, 255), dark(20, 24, 32);
    rect(r, m, 0, 0, vs.width, vs.height, Color3B(0, 0, 0), 0.85f * opacity);
    if (kind_ == Kind::Video) {
        text(r, m, "REWARDED VIDEO", vs.width / 2, vs.height / 2 + 80, 10, white, opacity);
        float barW = vs.width - 160, fill = std::min(1.0f, progress());
        rect(r, m, 80, vs.height / 2 - 20, barW, 40, Color3B(70, 70, 80), opacity);
        rect(r, m, 80, vs.height / 2 - 20, barW * fill, 40, Color3B(250, 200, 40), opacity);
        rect(r, m, buttonA_.origin.x, buttonA_.origin.y, buttonA_.size.width, buttonA_.size.height, dark, opacity);
        text(r, m, "SKIP", buttonA_.getMidX(), buttonA_.getMidY() - 20, 8, white, opacity);
    } else if (kind_ == Kind::Notice) {
        const float rowStep = 70, top = vs.height / 2 + rowStep * static_cast<float>(lines_.size()) / 2;
        rect(r, m, 40, top - rowStep * static_cast<float>(lines_.size()) - 20, vs.width - 80,
             rowStep * static_cast<float>(lines_.size()) + 60, dark, opacity);
        for (size_t i = 0; i < lines_.size(); ++i)
            text(r, m, lines_[i].c_str(), vs.width / 2, top - rowStep * static_cast<float>(i) - 30, 6, white, opacity);
    } else if (kind_ == Kind::Paused) {
        rect(r, m, 60, vs.height / 2 - 110, vs.width - 120, 220, dark, opacity);
        // Two bars, the usual pause sign, above the word.
        rect(r, m, vs.width / 2 - 50, vs.height / 2 + 10, 30, 80, white, opacity);
        rect(r, m, vs.width / 2 + 20, vs.height / 2 + 10, 30, 80, white, opacity);
        text(r, m, "PAUSED", vs.width / 2, vs.height / 2 - 80, 12, white, opacity);
    } else {
        rect(r, m, 60, vs.height / 2 - 180, vs.width - 120, 380, dark, opacity);
        text(r, m, "QUIT?", vs.width / 2, vs.height / 2 + 80, 12, white, opacity);
        rect(r, m, buttonA_.origin.x, buttonA_.origin.y, buttonA_.size.width, buttonA_.size.height,
             Color3B(40, 160, 70), opacity);
        text(r, m, "YES", buttonA_.getMidX(), buttonA_.getMidY() - 20, 8, white, opacity);
        rect(r, m, buttonB_.origin.x, buttonB_.origin.y, buttonB_.size.width, buttonB_.size.height,
             Color3B(190, 50, 50), opacity);
        text(r, m, "NO", buttonB_.getMidX(), buttonB_.getMidY() - 20, 8, white, opacity);
    }
}
