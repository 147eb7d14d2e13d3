/*
 * Binds the shared chooser base to the role list and selected role id through one constant record;
 * create() hands out a layer only after init() succeeds.
 */
#include "game/screens/LayerChoseRole.h"

#include "game/platform/Host.h"
#include "game/state/uiData.h"

static const LayerChoseBase::Kind kRoleKind{
    "Scene_Select_Role.csb", "Panel_lock", "soundfish/say_role_%d.mp3", uiData::fishInfoRoles, &uiData::fishRoleID,
    RewardId::Role,          true,
};

LayerChoseRole::LayerChoseRole() : LayerChoseBase(kRoleKind) {}

eng::RefPtr<LayerChoseRole> LayerChoseRole::create()
{
    eng::RefPtr<LayerChoseRole> layer(new LayerChoseRole());
    if (!layer->init()) return nullptr;
    return layer;
}
