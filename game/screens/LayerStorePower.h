#pragma once
// The life store popup: "Button_1" asks for rewarded video 11, paid by
// btAddLife (10 lives). The home pager opens it while lives are below 30,
// the fishing page when none are left.
#include "game/screens/StorePopup.h"

class LayerStorePower : public StorePopup {
  public:
    // Null when the layout cannot be loaded.
    static eng::RefPtr<LayerStorePower> create();
    const char* getTypeName() const override { return "LayerStorePower"; }
    ~LayerStorePower() override;

  private:
    LayerStorePower();
};
