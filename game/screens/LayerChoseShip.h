#pragma once
// The popup that picks the ship (the boat the fisher stands on) from
// "Scene_Select_Ship.csb". Locked entries are unlocked by rewarded video 13;
// choosing reloads the fishing page's fisher-and-boat animation.
#include "game/screens/LayerChoseBase.h"

class LayerChoseShip : public LayerChoseBase {
  public:
    // Null when the layout cannot be loaded.
    static eng::RefPtr<LayerChoseShip> create();
    LayerChoseShip();
    const char* getTypeName() const override { return "LayerChoseShip"; }
};
