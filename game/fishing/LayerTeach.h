#pragma once
// A tutorial overlay: darkens the whole screen except a spotlight over the
// one control the player is to use. Touches inside a spotlight go through to
// that control; every other touch is swallowed. The owner (the home pager,
// tag 1002, z 999) removes the overlay when the step is done; destroying any
// overlay forgets every spotlight. Ids 0 and 2 … 6 have layouts.
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "game/ui/LayerBase.h"

#include <vector>

class LayerTeach : public LayerBase {
  public:
    static constexpr int kTag = 1002;
    static constexpr int kZOrder = 999;

    // Null when the overlay's layout cannot be loaded.
    static eng::RefPtr<LayerTeach> create(int id);
    ~LayerTeach() override;
    const char* getTypeName() const override { return "LayerTeach"; }

    bool init(int id);
    // Declines touches inside a spotlight, claims and swallows the rest.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    // "Button_Continue": press effect and sound only.
    void menuContinueCallback(eng::Ref* sender, eng::Widget::TouchEventType type);

    // Whether point (design coordinates) lies in any spotlight.
    static bool checkIsTouchIn(eng::Vec2 point);

    int teachId = 0;
    eng::Sprite* stencilSprite = nullptr;

    // Spotlights of the live overlays (x, y, width, height in design points).
    static std::vector<eng::Rect> vecTouchRects;

  private:
    using LayerBase::init;
};
