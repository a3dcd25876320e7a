#pragma once
// The scene-graph node: children ordered by z-order, a transform (position, anchor, scale, rotation
// clockwise in degrees), visibility, opacity, colour tint, actions and schedules.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class Renderer;
class Touch;

// No tag: the value a node has until one is given.
inline constexpr int kNodeTagInvalid = -1;
// A schedule that repeats until it is removed.
inline constexpr unsigned kRepeatForever = 0xfffffffeu;

class Node : public Ref {
  public:
    static RefPtr<Node> create();
    Node();
    ~Node() override;

    virtual bool init() { return true; }

    // The C++ class name without namespace ("Sprite", "MainLayer").
    std::string className() const;

    // Children ------------------------------------------------------------
    void addChild(RefPtr<Node> child);
    void addChild(RefPtr<Node> child, int zOrder);
    virtual void addChild(RefPtr<Node> child, int zOrder, int tag);
    // The first child with the tag in drawing order (lowest z-order first).
    Node* getChildByTag(int tag) const;
    // Children in drawing order: by z-order, then in the order they were added.
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int zOrder);

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);

    // Transform -----------------------------------------------------------
    const Vec2& getPosition() const { return position_; }
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }

    // Anchor in fractions of the content size; (0.5, 0.5) for most nodes.
    const Vec2& getAnchorPoint() const { return anchor_; }
    void setAnchorPoint(const Vec2& a);
    // Scenes and layers are placed by their bottom-left corner whatever their anchor.
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void ignoreAnchorPointForPosition(bool ignore);

    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& s);

    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The uniform scale; with different x and y scales it answers the x scale.
    float getScale() const { return scaleX_; }
    void setScaleX(float s);
    void setScaleY(float s);
    void setScale(float s);
    void setScale(float sx, float sy);

    // Degrees; positive turns clockwise.
    float getRotation() const { return rotation_; }
    void setRotation(float degrees);

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }

    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    // Children multiply their opacity with this node's when it cascades (menus do).
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& c) { color_ = c; }

    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // Actions -------------------------------------------------------------
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Schedules -----------------------------------------------------------
    // update(dt) every frame while the node is running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // callback(elapsed) every interval seconds (0: every frame), repeat + 1 times in all
    // (kRepeatForever: until unscheduled); the first comes after delay when one is given, else after
    // interval. Scheduling a key again replaces it.
    void schedule(const std::string& key, std::function<void(float)> callback, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Life cycle ----------------------------------------------------------
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions and schedules of this node and all its children.
    virtual void cleanup();

    // Drawing -------------------------------------------------------------
    // Draws this node and its children: children of negative z-order first, then the node itself.
    void visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity);
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*world*/, uint8_t /*opacity*/) {}
    // The texture or frame name that this node shows, for tree dumps; empty when none.
    virtual std::string displayName() const { return {}; }

    // Anything the game wants to hang on a node.
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    Ref* getUserObject() const { return userObject_.get(); }
    void setUserObject(RefPtr<Ref> object) { userObject_ = std::move(object); }

  protected:
    // Children whose parent is changing can react (sprites in batch nodes check their texture).
    virtual void onAddedToParent() {}
    void sortChildrenIfNeeded() const;

  private:
    void detachChild(size_t index, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
    unsigned arrival_ = 0;
    unsigned nextArrival_ = 0;
    int tag_ = kNodeTagInvalid;
    int zOrder_ = 0;

    Vec2 position_;
    Vec2 anchor_{0, 0};
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float rotationCos_ = 1, rotationSin_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    bool running_ = false;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;
};

}  // namespace engine
