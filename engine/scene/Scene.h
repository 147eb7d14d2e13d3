#pragma once
// Scene: the root of a tree that the Director runs. Layer: a full-screen
// node (content size = visible size) that screens derive from.
#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
  public:
    static RefPtr<Scene> create();
    Scene();
    const char* getTypeName() const override { return "Scene"; }
};

class Layer : public Node {
  public:
    static RefPtr<Layer> create();
    Layer();
    const char* getTypeName() const override { return "Layer"; }
    // Initialisation hook of derived screens; false means failure.
    virtual bool init() { return true; }
};

} // namespace eng
