#pragma once
// The rate-us popup: "Button_0" closes it at once, "Button_1" asks the host
// to open the store's rating page and leaves it open (each press asks
// again). It records nothing itself: its opener sets and saves
// uiData::firstRate before adding it. Modal: every touch is claimed.
#include "engine/ui/Button.h"
#include "game/ui/LayerBase.h"

#include <vector>

class LayerRateSecond : public LayerBase {
  public:
    static constexpr int kButtonCount = 2;
    static constexpr int kZOrder = 999;

    // Null when the layout cannot be loaded.
    static eng::RefPtr<LayerRateSecond> create();
    const char* getTypeName() const override { return "LayerRateSecond"; }
    ~LayerRateSecond() override;

    bool init() override;
    void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type) override;

    std::vector<eng::RefPtr<eng::Button>> buttonList;
    std::vector<eng::Vec2> buttonPosList;
};
