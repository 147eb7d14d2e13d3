/*
 * Builds scenes and layers whose content size is the Director's visible size, read once in the
 * constructor.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace eng {

RefPtr<Scene> Scene::create()
{
    return RefPtr<Scene>(new Scene());
}

Scene::Scene()
{
    setContentSize(Director::getInstance()->getVisibleSize());
}

RefPtr<Layer> Layer::create()
{
    return RefPtr<Layer>(new Layer());
}

Layer::Layer()
{
    setContentSize(Director::getInstance()->getVisibleSize());
}

} // namespace eng
