/*
 * These actions are set up in two steps: create takes the duration and the goal, and
 * startWithTarget takes the state that depends on the node. It must therefore run before the first
 * update, which works from the stored start. MoveBy, ScaleBy and JumpTo replace the start step and
 * inherit update from their base, while FadeIn and FadeOut inherit both. Animation describes a
 * frame sequence, and Animate holds the playing state for one sprite.
 */
#pragma once
// Actions over a duration on one node: moves, scales, turns, fades, jumps, blinks and frame
// animations.
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Sprite;

// Moves, scales, rotations (degrees, clockwise), fades ------------------------------------------
class MoveTo : public ActionInterval {
  public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    Vec2 start_, end_, delta_;
};

class MoveBy : public MoveTo {
  public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    // Overridden because the inherited version is the one written for MoveTo, which aims at a
    // fixed position instead of an offset.
    RefPtr<Action> clone() const override;
};

class ScaleTo : public ActionInterval {
  public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

class ScaleBy : public ScaleTo {
  public:
    static RefPtr<ScaleBy> create(float duration, float scale);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

  private:
    // Kept apart from the inherited end scales, since those depend on the scale the node has when
    // the action starts.
    float byX_ = 1, byY_ = 1;
};

class RotateTo : public ActionInterval {
  public:
    // Turns the short way round to the angle.
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    float end_ = 0, start_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
  public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    float delta_ = 0, start_ = 0;
};

class FadeTo : public ActionInterval {
  public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    // Unsigned bytes: a fade from 255 to 0 has a difference of -255, which does not fit this type,
    // so arithmetic on the two needs a wider signed one.
    uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
  public:
    static RefPtr<FadeIn> create(float duration);
    RefPtr<Action> clone() const override;
};

class FadeOut : public FadeTo {
  public:
    static RefPtr<FadeOut> create(float duration);
    RefPtr<Action> clone() const override;
};

// Jumps: `jumps` arcs of the given height while moving to / by the offset.
class JumpBy : public ActionInterval {
  public:
    static RefPtr<JumpBy> create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    Vec2 start_, delta_, end_;
    float height_ = 0;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
  public:
    static RefPtr<JumpTo> create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

  private:
    // The offset to a fixed point is known only at the start: from (10, 0) to (110, 0) it is (100,
    // 0). The inherited update works with offsets, so the goal is stored separately.
    Vec2 destination_;
};

// Toggles visibility `blinks` times over the duration; restores the visibility it found.
class Blink : public ActionInterval {
  public:
    static RefPtr<Blink> create(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // A blink can be interrupted while the node is hidden, so ending it needs a step of its own
    // besides update.
    void stop() override;
    RefPtr<Action> clone() const override;

  private:
    int blinks_ = 1;
    bool originalVisible_ = true;
};

// Frame animations ---------------------------------------------------------------------------------
class Animation : public Ref {
  public:
    static RefPtr<Animation> create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerFrame,
                                    unsigned loops = 1);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    // The flag belongs to the animation, so every Animate holding the same object sees the change.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // Total seconds over all loops: 8 frames at 0.1 s played twice give 1.6. No frames or zero
    // loops give 0. The product is taken in float from the left, so a huge loop count cannot wrap
    // round as an integer would.
    float getDuration() const { return delay_ * frames_.size() * loops_; }

  private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Shows the animation's frames on a sprite, each for the delay per frame.
class Animate : public ActionInterval {
  public:
    static RefPtr<Animate> create(RefPtr<Animation> animation);
    Animation* getAnimation() const { return animation_.get(); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;

  private:
    RefPtr<Animation> animation_;
    // Not owned, unlike the two RefPtr members around it, which keep the animation and the saved
    // frame alive.
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> originalFrame_;
    // -1 matches no frame index, so it can stand for no frame shown yet.
    int lastFrameShown_ = -1;
};

}  // namespace engine
