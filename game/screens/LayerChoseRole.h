#pragma once
// The popup that picks the role (the fisher shown on the boat) from
// "Scene_Select_Role.csb". Locked entries are unlocked by rewarded video 12;
// choosing reloads the fishing page's fisher-and-boat animation and gives
// the line and hook the new role's look.
#include "game/screens/LayerChoseBase.h"

class LayerChoseRole : public LayerChoseBase {
  public:
    // Null when the layout cannot be loaded.
    static eng::RefPtr<LayerChoseRole> create();
    LayerChoseRole();
    const char* getTypeName() const override { return "LayerChoseRole"; }
};
