/*
 * Supplies the shared StorePopup with this popup's layout name and reward id; create returns null
 * when init fails.
 */
#include "game/screens/LayerStorePower.h"

#include "game/platform/Host.h"

LayerStorePower::LayerStorePower() : StorePopup("Scene_Store_Power.csb", RewardId::StorePowerLife) {}

LayerStorePower::~LayerStorePower() = default;

eng::RefPtr<LayerStorePower> LayerStorePower::create()
{
    eng::RefPtr<LayerStorePower> layer(new LayerStorePower());
    if (!layer->init()) return nullptr;
    return layer;
}
