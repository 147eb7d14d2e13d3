#pragma once
// Node: the element of the scene graph. A parent owns its children (RefPtr);
// children are kept sorted by local z-order, stable among equal z (order of
// arrival). Removing a node with cleanup stops its actions, timelines,
// update and listeners; without cleanup keeps them.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/event/EventListener.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace eng {

class Action;
class Renderer;

class Node : public Ref {
  public:
    static RefPtr<Node> create();
    Node();
    ~Node() override;

    // Type name used by tree dumps and the layout loader ("Node", "Sprite", …).
    virtual const char* getTypeName() const { return "Node"; }

    // --- tree -----------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    // Children in drawing order (sorted by z, then order of arrival).
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    // Room for `extra` more children, so adding them later allocates nothing.
    void reserveChildren(size_t extra) { children_.reserve(children_.size() + extra); }
    Node* getParent() const { return parent_; }

    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);

    // --- geometry -------------------------------------------------------
    virtual void setPosition(const Vec2& p)
    {
        position_ = p;
        toParentStale_ = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    void setAnchorPoint(const Vec2& a)
    {
        anchor_ = a;
        toParentStale_ = true;
    }
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& s)
    {
        contentSize_ = s;
        toParentStale_ = true;
    }
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy)
    {
        scaleX_ = sx;
        scaleY_ = sy;
        toParentStale_ = true;
    }
    void setScaleX(float s) { setScale(s, scaleY_); }
    void setScaleY(float s) { setScale(scaleX_, s); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float deg)
    {
        rotation_ = deg;
        toParentStale_ = true;
    }
    float getRotation() const { return rotation_; }

    // Parent space ← node space (anchor, scale, rotation, position); worked
    // out again only after one of them changed.
    const Affine& getNodeToParentTransform() const
    {
        if (toParentStale_) updateNodeToParentTransform();
        return toParent_;
    }
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // The content rectangle in parent space (axis aligned).
    Rect getBoundingBox() const;

    // --- appearance -----------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Opacity 0 … 255; children multiply it when cascading (the default).
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    void setCascadeOpacityEnabled(bool e) { cascadeOpacity_ = e; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    // Shows another image when a timeline's image keyframe is entered; false
    // for nodes that have no image (Sprite and the image widgets override).
    virtual bool setImageFromTimeline(const std::string& /*imageName*/) { return false; }

    // --- running, scheduling, actions -----------------------------------
    // True while the node is part of the running scene.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, timelines, the update and listeners, recursively.
    virtual void cleanup();

    // Per-frame update(dt), called in scheduling order while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const { return updateSlot_ >= 0; }
    virtual void update(float dt);
    // Per-frame updateAfterActions(dt), called once the frame's actions have
    // run: for what must follow a node an action moves in the same frame.
    void scheduleUpdateAfterActions();
    void unscheduleUpdateAfterActions();
    virtual void updateAfterActions(float dt);

    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // Listeners attached with scene-graph priority (see EventDispatcher).
    void addEventListener(EventListener* l);
    void removeEventListener(EventListener* l);
    void removeAllEventListeners();
    const std::vector<RefPtr<EventListener>>& getEventListeners() const { return listeners_; }

    // Free slot for the owner (the layout loader keeps a node's custom data).
    void setUserObject(Ref* o) { userObject_ = o; }
    Ref* getUserObject() const { return userObject_.get(); }

    // --- drawing --------------------------------------------------------
    // Walks the subtree in drawing order: children with z < 0, self, the rest.
    virtual void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity);
    // Draws this node only (nothing for a plain node).
    virtual void draw(Renderer& r, const Affine& nodeToWorld, float opacity);
    // A subtree known to stay within `radius` of this node's origin (in its
    // own units) is skipped as a whole while that circle lies outside the
    // renderer's visible area; 0 (the default) walks it always.
    void setCullRadius(float radius) { cullRadius_ = radius; }
    float getCullRadius() const { return cullRadius_; }
    // The largest distance from this node's origin to a corner of its own or
    // any descendant's content box, in this node's units, as they stand now.
    float measureSubtreeRadius() const;
    // Calls fn for every node of the subtree in drawing order (self included).
    void forEachInDrawOrder(const std::function<void(Node*)>& fn, bool visibleOnly);

    // Monotonic counter giving the order of arrival among siblings.
    unsigned getOrderOfArrival() const { return orderOfArrival_; }

  protected:
    // True when this node's cull radius puts its whole subtree, at `world`,
    // outside the renderer's visible area.
    // (Inline, the test for the many nodes without a cull radius.)
    bool isCulled(const Renderer& r, const Affine& world) const { return cullRadius_ > 0 && isCulledAt(r, world); }
    // A cheaper first test from the parent's transform alone, for subtrees
    // far off screen: true only where isCulled would be true too.
    bool isSurelyCulled(const Renderer& r, const Affine& parentToWorld) const
    {
        return cullRadius_ > 0 && isSurelyCulledAt(r, parentToWorld);
    }
    bool isCulledAt(const Renderer& r, const Affine& world) const;
    bool isSurelyCulledAt(const Renderer& r, const Affine& parentToWorld) const;
    // What visit does once the node is known to be visible and not culled,
    // at its world transform: a subclass that has worked both out already
    // (to act on them) goes on from there without computing them again.
    void visitAt(Renderer& r, const Affine& world, float parentOpacity);
    // The same, walking only the children at `positions` (ascending, in
    // drawing order): the others are known by the owner not to show.
    void visitChildrenAt(Renderer& r, const Affine& world, float parentOpacity, std::span<const uint32_t> positions);
    // Changes whenever a child is added, removed or reordered, so a subclass
    // can tell that what it worked out about its children is out of date.
    unsigned getChildrenVersion() const { return childrenVersion_; }
    void sortChildrenIfNeeded() const;
    void updateNodeToParentTransform() const;
    void detachChild(size_t index, bool cleanup);

    std::string name_;
    int tag_ = -1;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
    mutable unsigned childrenVersion_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    // Whoever writes the five fields above directly sets this.
    mutable bool toParentStale_ = true;
    mutable Affine toParent_;
    bool visible_ = true;
    float cullRadius_ = 0;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = true;
    Color3B color_;

    bool running_ = false;
    int updateSlot_ = -1;       // index in the scheduler's list, or -1
    int afterActionsSlot_ = -1; // the same in the after-actions list
    int actionCount_ = 0;       // running actions with this target
    std::vector<RefPtr<EventListener>> listeners_;
    RefPtr<Ref> userObject_;

    friend class Scheduler;
    friend class ActionManager;
};

} // namespace eng
