/*
 * Holds the scene tree and walks it for entering, leaving, cleanup and drawing. Changes are mostly
 * just marked: a new z-order is sorted in at the next use of the list, a new position or scale
 * becomes a matrix at the next read. visit culls, then visitAt draws the children below zero, the
 * node and the rest. Updates and actions are run by the Director's managers; the slot and count
 * fields tell whether there is anything to take off them. Parents own their children, while
 * parent_ is a plain pointer that must be cleared when the link ends.
 */
#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/event/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// One counter for all parents; a child that is added again gets a new number and so goes last
// among siblings of equal z.
unsigned g_arrival = 0;
}

RefPtr<Node> Node::create()
{
    return RefPtr<Node>(new Node());
}

Node::Node() = default;

Node::~Node()
{
    if (updateSlot_ >= 0) Director::getInstance()->getScheduler().unscheduleUpdate(this);
    if (afterActionsSlot_ >= 0) Director::getInstance()->getAfterActionsScheduler().unscheduleUpdate(this);
    if (actionCount_ > 0) Director::getInstance()->getActionManager().removeAllActionsFromTarget(this);
    // Children may live on through other references, so their back pointers must not be left on a
    // dead parent.
    for (auto& c : children_)
        c->parent_ = nullptr;
}

void Node::addChild(Node* child)
{
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int z, int tag)
{
    if (!child) return;
    child->tag_ = tag;
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name)
{
    if (!child) return;
    child->name_ = name;
    addChild(child, z);
}

// The other overloads end here. A child that already has a parent is ignored, so moving a node
// means removing it first. onEnter comes last, once the child is linked and in the list, and only
// under a running parent.
void Node::addChild(Node* child, int z)
{
    if (!child || child->parent_ || child == this) return;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    child->parent_ = this;
    children_.emplace_back(child);
    childrenDirty_ = true;
    ++childrenVersion_;
    if (running_) child->onEnter();
}

// The arrival number stays, so a node set from z 0 to 5 and back returns to its old place among
// the zeros.
void Node::setLocalZOrder(int z)
{
    localZOrder_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::sortChildrenIfNeeded() const
{
    if (!childrenDirty_) return;
    childrenDirty_ = false;
    ++childrenVersion_;
    // Insertion sort: stable, allocation free and fast for the short, mostly
    // sorted child lists of a scene graph.
    for (size_t i = 1; i < children_.size(); ++i) {
        // Taking the item out leaves a gap at j that moves left past larger entries. With (z,
        // arrival) of (0, 1), (2, 2), (0, 3), the last passes (2, 2) and stops at (0, 1), giving
        // arrivals 1, 3, 2.
        RefPtr<Node> item = std::move(children_[i]);
        size_t j = i;
        while (j > 0 && (children_[j - 1]->localZOrder_ > item->localZOrder_ ||
                         (children_[j - 1]->localZOrder_ == item->localZOrder_ &&
                          children_[j - 1]->orderOfArrival_ > item->orderOfArrival_))) {
            children_[j] = std::move(children_[j - 1]);
            --j;
        }
        children_[j] = std::move(item);
    }
}

const std::vector<RefPtr<Node>>& Node::getChildren() const
{
    sortChildrenIfNeeded();
    return children_;
}

// The child leaves while still linked, so its onExit and cleanup can reach the parent. Erasing
// keeps the others in order, hence a new version but no sort.
void Node::detachChild(size_t index, bool cleanup)
{
    RefPtr<Node> child = children_[index]; // keep alive through onExit/cleanup
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<long>(index));
    ++childrenVersion_;
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child) return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    removeChild(getChildByName(name), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // From the back, so that erasing shifts no other entries.
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (parent_) parent_->removeChild(this, cleanup);
}

// Looks at direct children only; among equal names the first in drawing order wins.
Node* Node::getChildByName(const std::string& name) const
{
    for (auto& c : getChildren())
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const
{
    for (auto& c : getChildren())
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::updateNodeToParentTransform() const
{
    // Most nodes are not rotated: no trigonometry for them. The sine keeps
    // the sign of zero the formula gives (-0 for 0), so every product below
    // comes out bit for bit as it would.
    float cs = 1.0f, sn = -rotation_;
    if (rotation_ != 0.0f) {
        float rad = -rotation_ * kPi / 180.0f; // clockwise degrees
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // The anchor in node units is taken through scale and rotation and subtracted, so that it
    // lands on position_. Unrotated, with size 100 × 40, anchor (0.5, 0.5), scale 2 and position
    // (200, 100), the offset is (100, 40) and the translation (100, 60).
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    toParent_ = t;
    toParentStale_ = false;
}

Affine Node::getNodeToWorldTransform() const
{
    Affine t = getNodeToParentTransform();
    // Each parent multiplies from the left, as its transform applies after those below it; the
    // product is worked out anew on every call.
    for (Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const
{
    return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const
{
    return getNodeToWorldTransform().apply(local);
}

Rect Node::getBoundingBox() const
{
    Affine t = getNodeToParentTransform();
    Vec2 p[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                 t.apply({contentSize_.width, contentSize_.height})};
    // All four corners count, since rotation or a negative scale can make any of them the extreme:
    // a 100 × 40 box turned by 90 degrees gives 40 × 100.
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Node::onEnter()
{
    // Set before the walk: a sibling added from a child's onEnter is then entered by addChild, and
    // the test below keeps it from entering twice.
    running_ = true;
    sortChildrenIfNeeded();
    for (size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        if (!c->running_) c->onEnter();
    }
}

void Node::onExit()
{
    running_ = false;
    if (actionCount_ > 0) Director::getInstance()->getActionManager().targetStopped(this);
    for (size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        if (c->running_) c->onExit();
    }
    // A pointer held on this node is cancelled while the node and its
    // owners still exist.
    Director::getInstance()->getEventDispatcher().nodeExited(this);
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleUpdate();
    unscheduleUpdateAfterActions();
    removeAllEventListeners();
    for (size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        c->cleanup();
    }
}

void Node::scheduleUpdate()
{
    if (updateSlot_ < 0) Director::getInstance()->getScheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate()
{
    if (updateSlot_ >= 0) Director::getInstance()->getScheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::scheduleUpdateAfterActions()
{
    if (afterActionsSlot_ < 0) Director::getInstance()->getAfterActionsScheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdateAfterActions()
{
    if (afterActionsSlot_ >= 0) Director::getInstance()->getAfterActionsScheduler().unscheduleUpdate(this);
}

void Node::updateAfterActions(float) {}

Action* Node::runAction(Action* action)
{
    if (!action) return nullptr;
    Director::getInstance()->getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions()
{
    if (actionCount_ > 0) Director::getInstance()->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    Director::getInstance()->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    Director::getInstance()->getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return Director::getInstance()->getActionManager().getActionByTag(tag, this);
}

int Node::getNumberOfRunningActions() const
{
    return actionCount_;
}

void Node::addEventListener(EventListener* l)
{
    if (l) listeners_.emplace_back(l);
}

void Node::removeEventListener(EventListener* l)
{
    // Erasing may drop the last reference, and the dispatcher is still given l afterwards.
    RefPtr<EventListener> keep(l);
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [l](const RefPtr<EventListener>& x) { return x.get() == l; }),
                     listeners_.end());
    Director::getInstance()->getEventDispatcher().listenerRemoved(l);
}

void Node::removeAllEventListeners()
{
    if (listeners_.empty()) return;
    std::vector<RefPtr<EventListener>> gone;
    // The node's list is empty before the dispatcher is told, and the local one keeps the
    // listeners alive until the loop is done.
    gone.swap(listeners_);
    for (auto& l : gone)
        Director::getInstance()->getEventDispatcher().listenerRemoved(l.get());
}

void Node::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity)
{
    // The cheap test spares far-off nodes the matrix product; when it is false, the closer test
    // below decides.
    if (!visible_ || isSurelyCulled(r, parentToWorld)) return;
    Affine world = parentToWorld * getNodeToParentTransform();
    if (isCulled(r, world)) return;
    visitAt(r, world, parentOpacity);
}

void Node::visitAt(Renderer& r, const Affine& world, float parentOpacity)
{
    // The node's own opacity applies to itself in any case; cascading decides only what children
    // get. Opacity 51 under a parent's 0.5 draws at 0.1, and children get 0.1 with cascading, 0.5
    // without.
    float opacity = (opacity_ / 255.0f) * parentOpacity;
    float childOpacity = cascadeOpacity_ ? opacity : parentOpacity;
    sortChildrenIfNeeded();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(r, world, childOpacity);
    draw(r, world, opacity);
    for (; i < children_.size(); ++i)
        children_[i]->visit(r, world, childOpacity);
}

void Node::visitChildrenAt(Renderer& r, const Affine& world, float parentOpacity, std::span<const uint32_t> positions)
{
    float opacity = (opacity_ / 255.0f) * parentOpacity;
    float childOpacity = cascadeOpacity_ ? opacity : parentOpacity;
    sortChildrenIfNeeded();
    // Bounds read each time, as visitAt's are.
    size_t k = 0;
    // The positions must ascend, as this loop ends at the first child with z of 0 or more. With z
    // -1, 0, 0, 3 and positions 0 and 3, child 0 is drawn, then the node, then child 3. Positions
    // beyond the list are skipped.
    for (; k < positions.size() && positions[k] < children_.size() && children_[positions[k]]->localZOrder_ < 0; ++k)
        children_[positions[k]]->visit(r, world, childOpacity);
    draw(r, world, opacity);
    for (; k < positions.size(); ++k)
        if (positions[k] < children_.size()) children_[positions[k]]->visit(r, world, childOpacity);
}

void Node::draw(Renderer&, const Affine&, float) {}

bool Node::isCulledAt(const Renderer& r, const Affine& world) const
{
    // Frobenius norm: at least the largest stretch of the transform.
    float stretch = std::sqrt(world.a * world.a + world.b * world.b + world.c * world.c + world.d * world.d);
    // Too large rather than too small, so the circle stays inside the tested square: scale 2 gives
    // a stretch of about 2.83, and radius 10 a reach of 28.3.
    float reach = cullRadius_ * stretch;
    return r.missesVisibleArea(Rect(world.tx - reach, world.ty - reach, 2 * reach, 2 * reach));
}

bool Node::isSurelyCulledAt(const Renderer& r, const Affine& parentToWorld) const
{
    // Only where the node's origin is its position (no anchor offset).
    if (anchor_.x * contentSize_.width != 0 || anchor_.y * contentSize_.height != 0) return false;
    const Affine& p = parentToWorld;
    // The stretch isCulled works out (a Frobenius norm) is at most the
    // parent's times the node's own (a rotation stretches nothing), and each
    // norm at most the sum of its terms' sizes: no square root per node.
    // The margin covers rounding.
    const float parentStretch = std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c) + std::fabs(p.d);
    const float ownStretch = std::fabs(scaleX_) + std::fabs(scaleY_);
    // With an identity parent, scale 1 and radius 10 this is 10 × 2 × 2 × 1.001 + 1 = 41.04,
    // against about 14.1 in isCulledAt.
    const float reach = cullRadius_ * parentStretch * ownStretch * 1.001f + 1.0f;
    const Vec2 o = p.apply(position_);
    return r.missesVisibleArea(Rect(o.x - reach, o.y - reach, 2 * reach, 2 * reach));
}

float Node::measureSubtreeRadius() const
{
    float best = 0;
    // Corners of each node's content box through the transforms down to it.
    auto walk = [&best](auto& self, const Node* n, const Affine& toTop) -> void {
        const Size& s = n->contentSize_;
        for (Vec2 corner : {Vec2(0, 0), Vec2(s.width, 0), Vec2(0, s.height), Vec2(s.width, s.height)}) {
            Vec2 p = toTop.apply(corner);
            best = std::max(best, std::sqrt(p.x * p.x + p.y * p.y));
        }
        for (const RefPtr<Node>& c : n->children_)
            self(self, c.get(), toTop * c->getNodeToParentTransform());
    };
    // Starting from the identity leaves out the node's own scale, which isCulledAt applies. Hidden
    // nodes count too. The result is a snapshot: a child that moves further out later, or drawing
    // beyond a content box, is not covered.
    walk(walk, this, Affine::identity());
    return best;
}

// The same order as visitAt but without culling; with visibleOnly a hidden node leaves out its
// whole subtree.
void Node::forEachInDrawOrder(const std::function<void(Node*)>& fn, bool visibleOnly)
{
    if (visibleOnly && !visible_) return;
    sortChildrenIfNeeded();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->forEachInDrawOrder(fn, visibleOnly);
    fn(this);
    for (; i < children_.size(); ++i)
        children_[i]->forEachInDrawOrder(fn, visibleOnly);
}

} // namespace eng
