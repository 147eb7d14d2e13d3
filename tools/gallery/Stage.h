#pragma once
// The running game a gallery shot is taken of: a fresh game state and save
// folder, the real launch at the screen class's size (splash first), and the
// few moves a shot needs (frames, taps on nodes, pages, popups).
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class GameApp;
class LayerFishHome;
class LayerFishing;

namespace eng {
class Renderer;
}

namespace gallery {

struct ScreenClass;

class Stage {
  public:
    Stage(const ScreenClass& screen, const std::string& res);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The launch: the splash scene is running, nothing stepped yet.
    void launch();
    // Launch, agree to the privacy terms, the tutorial finished: steps until
    // the home pager runs. `tweak` changes the game state after the splash
    // has created it (coins, line level, lives …) and before the home exists.
    void startHome(const std::function<void()>& tweak = {});

    void step(int frames);
    // Steps until `done` holds, at most `limit` frames; false when it never did.
    bool stepUntil(const std::function<bool()>& done, int limit);
    // A touch down and up at the centre of `node` (one frame each).
    void tap(eng::Node* node);
    void tapAt(eng::Vec2 p);
    // Jumps the home pager to page `index` and lets it settle.
    void showPage(int index);
    // Adds a popup to the home at `z` and lets its open effect finish.
    void openOnHome(eng::Node* popup, int z = 999);

    LayerFishHome* home() const;
    LayerFishing* fishing() const;
    // The first visible node named `name` below the running scene.
    eng::Node* find(const std::string& name) const;

    // The running scene rendered at the screen's pixel size (row 0 on top).
    void render(int& width, int& height, std::vector<unsigned char>& rgba) const;
    // The running scene drawn through `r`, whose frame is the screen's
    // pixel size at scaleX() × scaleY() pixels per design point.
    void draw(eng::Renderer& r) const;
    float scaleX() const;
    float scaleY() const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_, height_;
    std::filesystem::path saves_;
    std::unique_ptr<GameApp> app_;
};

} // namespace gallery
