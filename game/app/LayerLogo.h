#pragma once
// The splash screen. Creating it creates the game state (fish table, save
// file), marks the tutorial done for an old player, copies the saved audio
// switches and plays "Scene_Logo.csb" looping. Frame 1 applies the start-up
// life refill; frame 180 preloads the common effects and asks the privacy
// popup, whose completion (gotoSceneHome) replaces the splash by the home.
#include "engine/scene/Scene.h"
#include "game/ui/LayerBase.h"

#include <functional>

class LayerLogo : public LayerBase {
  public:
    static constexpr int kSplashFrames = 180;
    static constexpr const char* kLayoutFile = "Scene_Logo.csb";

    // A scene holding a new splash layer (empty when the layer fails).
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<LayerLogo> create();
    const char* getTypeName() const override { return "LayerLogo"; }

    bool init() override;
    void update(float dt) override;
    // privacyShowCount 1, the home scene replaces the splash, home music.
    void gotoSceneHome();

    int getFrameCounter() const { return frameCounter_; }

    // What gotoSceneHome shows: the home pager unless a test installs its own.
    using SceneFactory = std::function<eng::RefPtr<eng::Scene>()>;
    static void setHomeSceneFactory(SceneFactory factory);
    static eng::RefPtr<eng::Scene> createHomeScene();

  private:
    int frameCounter_ = 0;
};
