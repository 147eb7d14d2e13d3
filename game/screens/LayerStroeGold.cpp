/*
 * A thin popup: StorePopup does the work with the layout name and reward id given here, and the
 * coin reward is paid through the home pager, or dropped when there is none.
 */
#include "game/screens/LayerStroeGold.h"

#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerFishStore.h"

LayerStroeGold::LayerStroeGold() : StorePopup("Scene_Store_Gold.csb", RewardId::StoreCoin) {}

LayerStroeGold::~LayerStroeGold() = default;

eng::RefPtr<LayerStroeGold> LayerStroeGold::create()
{
    eng::RefPtr<LayerStroeGold> layer(new LayerStroeGold());
    if (!layer->init()) return nullptr;
    return layer;
}

void LayerStroeGold::btAddCoin()
{
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance)
        home->addCoinAct(LayerFishStore::kCoins, eng::Vec2(360, 640), 0);
}
