/*
 * Keeps the scene tree: who owns whom, in which order siblings stand, where a node sits relative
 * to its parent, and when it is live. A parent owns its children through RefPtr, while the link
 * back up is a plain pointer that must be cleared whenever the two part. Setters store a value and
 * raise a dirty flag; the matrix and the sibling order are rebuilt at the next read. running_ ties
 * the rest together: it decides whether a newly added child enters at once and whether new actions
 * and schedules start paused in the Director's managers. Drawing descends through visit, which
 * hands world transform and opacity down.
 */
#include "engine/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <typeindex>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Each type is demangled once and then served from the static map. If demangling fails, the raw
// type name is cut and cached instead.
std::string demangledName(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::string> cache;
    auto it = cache.find(type);
    if (it != cache.end())
        return it->second;
    int status = 0;
    // The returned buffer comes from malloc, so the pointer carries std::free as its deleter;
    // plain delete would be wrong here.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string full = status == 0 && name ? name.get() : type.name();
    // Drop namespaces: "engine::Sprite" -> "Sprite".
    size_t colon = full.rfind("::");
    // For "engine::Sprite" rfind gives 6, and 6 + 2 starts the copy at the S. A name in no
    // namespace is kept whole.
    std::string shortName = colon == std::string::npos ? full : full.substr(colon + 2);
    cache.emplace(type, shortName);
    return shortName;
}

}  // namespace

RefPtr<Node> Node::create() {
    return makeRef<Node>();
}

Node::Node() = default;

// Actions and schedules were registered under this node's raw address, so both managers must let
// go before the memory does. Children may outlive the parent through references held elsewhere;
// their back link is cleared so it cannot dangle.
Node::~Node() {
    Director* director = Director::getInstance();
    director->getActionManager().releaseTarget(this);
    director->getScheduler().unscheduleAllForTarget(this);
    for (auto& child : children_) child->parent_ = nullptr;
}

// typeid looks at the dynamic type, so a log line written here names the subclass.
std::string Node::className() const {
    return demangledName(typeid(*this));
}

// Children ----------------------------------------------------------------

void Node::addChild(RefPtr<Node> child) {
    // Read before the move: the order in which arguments are evaluated is unspecified, so
    // child->zOrder_ inside the call could meet an emptied pointer. A null child passes 0 and is
    // dropped by the last overload.
    int zOrder = child ? child->zOrder_ : 0;
    addChild(std::move(child), zOrder);
}

void Node::addChild(RefPtr<Node> child, int zOrder) {
    int tag = child ? child->tag_ : kNodeTagInvalid;
    addChild(std::move(child), zOrder, tag);
}

// The other overloads end here. A refused child is left exactly as it was, including its z order
// and tag.
void Node::addChild(RefPtr<Node> child, int zOrder, int tag) {
    if (!child)
        return;
    // A node has one parent and cannot hold itself: the call is refused, loudly, as a misuse.
    if (child.get() == this) {
        log("addChild: a %s cannot be its own child; not added", className().c_str());
        return;
    }
    if (child->parent_) {
        log("addChild: the %s already has a parent (%s); not added to the %s", child->className().c_str(),
            child->parent_->className().c_str(), className().c_str());
        return;
    }
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->parent_ = this;
    // The running number breaks ties between equal z orders, so siblings stay in the order they
    // were added.
    child->arrival_ = nextArrival_++;
    // The move below empties child; the reference now in children_ backs this pointer.
    Node* raw = child.get();
    children_.push_back(std::move(child));
    childrenDirty_ = true;
    // The child is linked and stored before this hook runs, so the hook already sees its parent.
    raw->onAddedToParent();
    // Under a running parent the child gets both enter calls now. Otherwise it waits for the
    // parent's own onEnter to reach it.
    if (running_) {
        raw->onEnter();
        raw->onEnterTransitionDidFinish();
    }
}

// Sorting waits for a read, so adding many children costs one sort. Arrivals 0, 1, 2 with z 1, 0,
// 1 come out as 1, 0, 2.
void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_)
        return;
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->zOrder_ != b->zOrder_)
            return a->zOrder_ < b->zOrder_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// This is the live vector, not a copy: adding or removing a child while looping over it
// invalidates the iterators. The life cycle methods below copy it first for that reason.
const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

// The search follows draw order, so among equal tags the child with the lowest z, then the
// earliest arrival, wins. kNodeTagInvalid is what untagged nodes may share, so it matches nothing.
Node* Node::getChildByTag(int tag) const {
    if (tag == kNodeTagInvalid)
        return nullptr;
    for (const auto& child : getChildren())
        if (child->tag_ == tag)
            return child.get();
    return nullptr;
}

void Node::detachChild(size_t index, bool cleanup) {
    // This reference keeps the child alive through its callbacks and the erase. Exit and cleanup
    // both run while parent_ is still set.
    RefPtr<Node> child = children_[index];
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child's actions and schedules stay registered, merely paused by onExit,
    // and go on when it enters a tree again.
    if (cleanup)
        child->cleanup();
    // The child may have been removed meanwhile by its own exit code.
    auto it = std::find(children_.begin(), children_.end(), child);
    // The index may be stale after the callbacks, so the child is looked up again and erased only
    // if still there.
    if (it != children_.end())
        children_.erase(it);
    child->parent_ = nullptr;
}

// Looks through the vector as it stands, without sorting, since the index is used on that same
// order. A node that is not a child is logged and left alone.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
    log("removeChild: the %s is no child of the %s; nothing removed", child->className().c_str(),
        className().c_str());
}

// Removes one child at most, the first match of getChildByTag, even when several share the tag.
void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

// Does nothing for a node without a parent. If the parent held the last reference, this node is
// destroyed before the call returns, so the caller must not touch it afterwards.
void Node::removeFromParent(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child)
        return;
    if (child->parent_ != this) {
        log("reorderChild: the %s is no child of the %s; not reordered", child->className().c_str(),
            className().c_str());
        return;
    }
    child->zOrder_ = zOrder;
    // A new arrival number moves the child behind its equals in the list, hence in front on
    // screen, even if z is unchanged. With A, B, C at arrivals 0, 1, 2, reordering A gives it 3
    // and the order B, C, A.
    child->arrival_ = nextArrival_++;
    childrenDirty_ = true;
}

// With a parent this counts as a reorder, so the parent re-sorts and the node goes last among its
// equals. Without one the value is just stored, and addChild without a z picks it up.
void Node::setZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

// Transform ---------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
    transformDirty_ = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

// The anchor is a fraction of the size, so a new size shifts the matrix too.
void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    transformDirty_ = true;
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    transformDirty_ = true;
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    transformDirty_ = true;
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    // Actions set the angle every frame, often to the angle it already has.
    if (degrees == rotation_ && std::signbit(degrees) == std::signbit(rotation_))
        return;
    rotation_ = degrees;
    // Worked out once per change: moving nodes rebuild their transform far more often than they turn.
    // Clockwise rotation in a y-up space is a negative mathematical angle.
    rotationCos_ = 1;
    rotationSin_ = 0;
    // Zero keeps an exact 1 and 0. For 90 degrees the radians are -pi/2, giving cosine 0 and sine
    // -1, so a point at (1, 0) turns to (0, -1), which is clockwise.
    if (degrees != 0) {
        double radians = -static_cast<double>(degrees) * std::numbers::pi / 180.0;
        rotationCos_ = static_cast<float>(std::cos(radians));
        rotationSin_ = static_cast<float>(std::sin(radians));
    }
    transformDirty_ = true;
}

// Returns the cached matrix until a setter marks it dirty. A point maps as x' = a*x + c*y + tx and
// y' = b*x + d*y + ty.
AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_)
        return transform_;
    const float c = rotationCos_, s = rotationSin_;
    Vec2 anchorPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // The anchor lands on the position; with the anchor ignored the untransformed corner does.
    // Either way scale and rotation turn about the anchor.
    Vec2 pos = ignoreAnchor_ ? position_ + anchorPoints : position_;
    // Size 100x50, anchor (0.5, 0.5), position (200, 100), scale 2, no rotation: the anchor point
    // is (50, 25), so tx = 200 - 100 = 100 and ty = 100 - 50 = 50. With the anchor ignored, pos is
    // (250, 125) and the result is (150, 75).
    t.tx = pos.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
    t.ty = pos.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform applies first and the root's
    // last. The world matrix is not cached; each call walks to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

// The box is in the parent's space and covers this node's content size only, not its children.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return nodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    // The anchor is taken off in unscaled node units, after the conversion: with size 100x50 and a
    // centred anchor, local (50, 25) becomes (0, 0).
    return convertToNodeSpace(world) - Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    // The anchor is added before converting, because it is measured in node units that the world
    // transform still has to scale and turn.
    return convertToWorldSpace(local + Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height));
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// Actions -----------------------------------------------------------------

Action* Node::runAction(RefPtr<Action> action) {
    // Taken before the move empties action. The caller gets a borrowed pointer, not a reference of
    // its own.
    Action* raw = action.get();
    // The last argument starts the action paused while the node is outside a running tree; onEnter
    // resumes it.
    Director::getInstance()->getActionManager().addAction(std::move(action), this, !running_);
    return raw;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    // The manager takes a non-const target; the cast only lets a const query pass this node as the
    // key.
    return Director::getInstance()->getActionManager().getActionByTag(tag, const_cast<Node*>(this));
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager().numberOfRunningActionsInTarget(
        const_cast<Node*>(this));
}

// Schedules ---------------------------------------------------------------

void Node::scheduleUpdate() {
    // Starts paused on a node that is not running, as runAction does, until onEnter resumes the
    // target.
    Director::getInstance()->getScheduler().scheduleUpdate(this, !running_);
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler().unscheduleUpdate(this);
}

void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval,
                    unsigned repeat, float delay) {
    Director::getInstance()->getScheduler().schedule(this, key, std::move(callback), interval, repeat, delay,
                                                     !running_);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay) {
    // Interval 0 and repeat 0 leave delay as the only wait.
    schedule(key, std::move(callback), 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler().isScheduled(const_cast<Node*>(this), key);
}

void Node::unscheduleAllSelectors() {
    Director::getInstance()->getScheduler().unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    Director::getInstance()->getScheduler().pauseTarget(this);
    Director::getInstance()->getActionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Director::getInstance()->getScheduler().resumeTarget(this);
    Director::getInstance()->getActionManager().resumeTarget(this);
}

// Life cycle --------------------------------------------------------------

void Node::onEnter() {
    // Set before any child enters, so that addChild called from a child's onEnter sees a running
    // parent and enters the newcomer itself.
    running_ = true;
    resumeSchedulerAndActions();
    // Children added by a child's onEnter enter through addChild; iterate over what is here now.
    auto children = getChildren();
    // The copy holds references, so a child removed halfway stays alive. The parent test skips it,
    // and the running_ test skips one that has already entered.
    for (auto& child : children)
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

// Second phase of entering: addChild sends it only after onEnter has returned for the whole
// subtree.
void Node::onEnterTransitionDidFinish() {
    auto children = getChildren();
    for (auto& child : children)
        if (child->parent_ == this)
            child->onEnterTransitionDidFinish();
}

// First phase of leaving: detachChild sends it while the subtree is still running, before onExit.
void Node::onExitTransitionDidStart() {
    auto children = getChildren();
    for (auto& child : children)
        if (child->parent_ == this)
            child->onExitTransitionDidStart();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added to this node by their exit code does not
    // enter.
    running_ = false;
    auto children = getChildren();
    for (auto& child : children)
        if (child->parent_ == this && child->running_)
            child->onExit();
}

// Strips actions and schedules from the whole subtree but leaves the tree links as they are.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    auto children = getChildren();
    for (auto& child : children) child->cleanup();
}

// Drawing -----------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity) {
    // A hidden node hides its whole subtree, whatever the children's own visible_ says.
    if (!visible_)
        return;
    AffineTransform world = parentWorld.concat(nodeToParentTransform());
    // Adding 127 rounds to nearest: 128 under a parent at 127 gives (16256 + 127) / 255 = 64,
    // where plain division would give 63. 255 times 255 stays 255.
    uint8_t displayed = static_cast<uint8_t>((unsigned(opacity_) * parentOpacity + 127) / 255);
    // Without cascading, children take the opacity this node was given, so its own fade does not
    // reach them.
    uint8_t forChildren = cascadeOpacity_ ? displayed : parentOpacity;
    const auto& children = getChildren();
    size_t i = 0;
    // The list is sorted, so negative z orders form a prefix that is drawn behind this node. With
    // z -1, 0 and 3, the first goes before draw and the other two after it.
    for (; i < children.size() && children[i]->zOrder_ < 0; ++i)
        children[i]->visit(renderer, world, forChildren);
    draw(renderer, world, displayed);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world, forChildren);
}

}  // namespace engine
