/*
 * Builds one tutorial page from the layout of its id and splits it in two: the mask moves into an
 * inverted clipping node, the rest stays under the page root. For ids other than 1, init also
 * records the stencil sprite's rectangle in a static list, which onTouchBegan consults before
 * claiming a touch.
 */
#include "game/fishing/LayerTeach.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/ClippingNode.h"
#include "engine/ui/Button.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

#include <cstdio>

std::vector<eng::Rect> LayerTeach::vecTouchRects;

eng::RefPtr<LayerTeach> LayerTeach::create(int id)
{
    eng::RefPtr<LayerTeach> layer(new LayerTeach());
    if (!layer->init(id)) return nullptr;
    return layer;
}

LayerTeach::~LayerTeach()
{
    vecTouchRects.clear();
}

bool LayerTeach::init(int id)
{
    if (!LayerBase::init()) return false;
    teachId = id;
    char layout[32];
    std::snprintf(layout, sizeof layout, "Layer_Teach_ID_%d.csb", id);
    eng::RefPtr<eng::Node> root = loadRootLayout(layout);
    if (!root) return false;
    if (auto* button = dynamic_cast<eng::Button*>(uiTools::seekNodeByName(rootNode, "Button_Continue")))
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { menuContinueCallback(sender, type); });

    // The mask is drawn everywhere except where the stencil sprite is opaque.
    eng::RefPtr<eng::Node> mask = rootNode->getChildByName("Panel_bg");
    // Both nodes are held in RefPtrs because removing them from the page drops the parent's
    // reference before the clip takes its own.
    eng::RefPtr<eng::Node> stencil = rootNode->getChildByName("Sprite_sencil");
    stencilSprite = dynamic_cast<eng::Sprite*>(stencil.get());
    auto clip = eng::ClippingNode::create();
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    if (stencil) {
        stencil->removeFromParentAndCleanup(false);
        clip->setStencil(stencil.get());
    }
    if (mask) {
        mask->removeFromParentAndCleanup(false);
        clip->addChild(mask.get());
    }
    // Added before the page root, so the darkness lies beneath the button and the other art.
    addChild(clip.get());
    addChild(rootNode);
    rootNode->setPosition(360, 640);
    rootNode->setAnchorPoint(eng::Vec2(0.5f, 0.5f));

    // The steering hint of step 1 has no spotlight: touches reach the page.
    if (stencil && id != 1) {
        // The rectangle assumes a centred anchor and no scaling: a 100 × 80 sprite at (360, 200)
        // gives (310, 160, 100, 80).
        const eng::Vec2 p = stencil->getPosition();
        const eng::Size s = stencil->getContentSize();
        vecTouchRects.push_back(eng::Rect(p.x - s.width / 2, p.y - s.height / 2, s.width, s.height));
    }
    // Only the page root takes part in the effect; the mask and its hole are in a sibling node.
    uiTools::uiOpenEffect(rootNode, {}, 0.3f, 0.3f, 0.3f);
    return true;
}

bool LayerTeach::checkIsTouchIn(eng::Vec2 point)
{
    for (const eng::Rect& r : vecTouchRects)
        if (r.containsPoint(point)) return true;
    return false;
}

bool LayerTeach::onTouchBegan(eng::Touch* touch, eng::Event*)
{
    return !checkIsTouchIn(touch->getLocation());
}

void LayerTeach::menuContinueCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::BEGAN) return;
    playPressEffect(dynamic_cast<eng::Node*>(sender));
}
