#pragma once
// The gold store popup: "Button_1" asks for rewarded video 7 (paid by
// LayerFishStore::btAddCoin). The home pager's coin counter opens it.
// Reward 9 pays btAddLife (10 lives), reward 10 btAddCoin.
#include "game/screens/StorePopup.h"

class LayerStroeGold : public StorePopup {
  public:
    // Null when the layout cannot be loaded.
    static eng::RefPtr<LayerStroeGold> create();
    const char* getTypeName() const override { return "LayerStroeGold"; }
    ~LayerStroeGold() override;

    // Reward 10: 50000 coins fly in on the home pager.
    static void btAddCoin();

  private:
    LayerStroeGold();
};
