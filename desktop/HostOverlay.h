#pragma once
// The desktop host's own screens, drawn as engine nodes on top of the
// running scene (very high z) so they need no assets: the rewarded-video
// stand-in (a bar that fills in a few seconds, with a skip button) and the
// quit dialog (yes / no). Both swallow every touch while shown. The paused
// sign covers the game while the window has lost focus. A notice shows a few
// lines until it is tapped. Their words are images of the content build in
// the game's own type ("host/text_*.png").
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

class HostOverlay : public eng::Node {
  public:
    static constexpr int kZOrder = 1000000;
    static constexpr float kVideoSeconds = 3.0f;

    // Calls done(true) after kVideoSeconds, or done(false) when skipped.
    static eng::RefPtr<HostOverlay> createRewardVideo(std::function<void(bool)> done);
    // Calls done(true) for yes, done(false) for no.
    static eng::RefPtr<HostOverlay> createQuitDialog(std::function<void(bool)> done);
    static eng::RefPtr<HostOverlay> createPaused();
    // One word image key a line ("" leaves a gap); done(true) once tapped
    // anywhere.
    static eng::RefPtr<HostOverlay> createNotice(std::vector<std::string> lines, std::function<void(bool)> done);

    const char* getTypeName() const override { return "HostOverlay"; }
    void update(float dt) override;
    void onExit() override;
    void draw(eng::Renderer& r, const eng::Affine& m, float opacity) override;

    // Closes the overlay now with this outcome (as its buttons do).
    void finish(bool result);
    float progress() const { return elapsed_ / kVideoSeconds; }
    bool isFinished() const { return finished_; }
    // The video's skip box, or the dialog's yes box (design points).
    const eng::Rect& firstButton() const { return buttonA_; }

  private:
    enum class Kind { Video, Quit, Paused, Notice };
    HostOverlay(Kind kind, std::function<void(bool)> done);
    void rect(eng::Renderer& r, const eng::Affine& m, float x, float y, float w, float h, eng::Color3B c, float a);
    // The word image "host/text_<key>.png" centred on (cx, cy).
    void text(eng::Renderer& r, const eng::Affine& m, const char* key, float cx, float cy, float a);
    void onTouchEnded(eng::Vec2 p);

    Kind kind_;
    std::function<void(bool)> done_;
    float elapsed_ = 0;
    bool finished_ = false;
    eng::Rect buttonA_, buttonB_; // video: skip; dialog: yes, no
    std::vector<std::string> lines_;
};
