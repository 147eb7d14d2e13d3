/*
 * Gives the chooser base its ship layout, sound pattern, entry list and selected-id pointer in one
 * constant record; create() returns null when init() fails.
 */
#include "game/screens/LayerChoseShip.h"

#include "game/platform/Host.h"
#include "game/state/uiData.h"

static const LayerChoseBase::Kind kShipKind{
    "Scene_Select_Ship.csb", "Sprite_lock", "soundfish/ship_%d.mp3", uiData::fishInfoShips, &uiData::fishShipID,
    RewardId::Ship,          false,
};

LayerChoseShip::LayerChoseShip() : LayerChoseBase(kShipKind) {}

eng::RefPtr<LayerChoseShip> LayerChoseShip::create()
{
    eng::RefPtr<LayerChoseShip> layer(new LayerChoseShip());
    if (!layer->init()) return nullptr;
    return layer;
}
