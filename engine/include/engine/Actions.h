/*
 * Declares actions that are built by create(), copied by clone() and driven by step(). Timed ones
 * inherit ActionInterval::step, which adds dt to the elapsed time and hands the progress to
 * update(); instants get a single update(1) per step. Sequence, Spawn and Repeat override both
 * step and update and have an advanceTo in seconds. Eases keep the inherited step and bend the
 * progress before it reaches the action they hold. Parts are held by RefPtr, targets by plain
 * pointer.
 */
#pragma once
// The actions the game composes: moves, scales, turns, fades, jumps, blinks, frame animations,
// delays, call-backs, sequences, spawns, repeats and eases. Factories answer a fresh, unstarted action.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/SpriteFrame.h"

namespace engine {

// Used here only through pointers, so declarations are enough and the header need not include
// either class.
class Node;
class Sprite;

using ActionPtr = RefPtr<FiniteTimeAction>;

// Moves, scales, rotations (degrees, clockwise), fades ------------------------------------------
class MoveTo : public ActionInterval {
  public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    // An override must still reach ActionInterval::startWithTarget, which stores the target and
    // sets elapsed_ to 0; without that a second run would count as done from its first frame.
    void startWithTarget(Node* target) override;
    // In a plain run t comes from progress(): 0.5 seconds into a 2 second move it is 0.25. It is
    // exactly 1 on the last frame, and on the first step if the duration is 0.
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    Vec2 start_, end_, delta_;
};

// Inherits update from MoveTo, so its startWithTarget has to leave start_, end_ and delta_ as
// MoveTo::update expects them. It needs its own clone, as the inherited one knows nothing of
// MoveBy.
class MoveBy : public MoveTo {
  public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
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
    // The factors as given, kept apart from the inherited end and delta fields, which describe one
    // run. The default of 1 leaves the scale as it is.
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
    // The delta depends on the angle found at the start: from 350 to 10 degrees the short way is
    // +20, not -340.
    float end_ = 0, start_ = 0, delta_ = 0;
};

// Stands beside RotateTo instead of deriving from it, so a change to one update does not reach the
// other.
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
    // The opacity runs from 0 to 255; a larger integer wraps on conversion, so 300 would arrive as
    // 44.
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    // A fade from 200 to 50 has a difference of -150. It fits the int that uint8_t operands are
    // promoted to, but would wrap if stored back in a uint8_t.
    uint8_t from_ = 255, to_ = 255;
};

// Adds only a factory and a clone; starting and updating are FadeTo's, so a change there also
// changes FadeIn and FadeOut.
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
    // Each arc takes an equal share of the progress: with 4 jumps the node is back on its base
    // line at t = 0.25, 0.5, 0.75 and 1.
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
  public:
    static RefPtr<JumpTo> create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

  private:
    // Kept apart from the inherited delta_, because the offset to a fixed point depends on where
    // the node stands at each start. JumpBy::update then works unchanged.
    Vec2 destination_;
};

// Toggles visibility `blinks` times over the duration; restores the visibility it found.
class Blink : public ActionInterval {
  public:
    static RefPtr<Blink> create(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Restoring belongs here because an action can be removed halfway through a blink. It has to
    // happen before Action::stop sets target_ to null.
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
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // Total time over all loops: 8 frames at 0.1 seconds, played twice, last 1.6 seconds. No
    // frames or no loops give 0.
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
    // Held by reference count, so one Animation can serve several Animate actions; a change to its
    // settings is then seen by all of them.
    RefPtr<Animation> animation_;
    // Does not keep the sprite alive, unlike originalFrame_, which holds its frame while others
    // are shown.
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> originalFrame_;
    // No frame has index -1, so the first frame always counts as a change and is shown.
    int lastFrameShown_ = -1;
};

// Instants -------------------------------------------------------------------------------------
class Show : public ActionInstant {
  public:
    static RefPtr<Show> create();
    // Called with 1 from ActionInstant::step. isDone() is true even before that, so whoever runs
    // an instant must step it first and ask afterwards.
    void update(float t) override;
    RefPtr<Action> clone() const override;
};

class Hide : public ActionInstant {
  public:
    static RefPtr<Hide> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
};

// Removes the target from its parent, with clean-up.
class RemoveSelf : public ActionInstant {
  public:
    static RefPtr<RemoveSelf> create();
    // Clean-up can stop this very action while update is still running, so nothing after the
    // removal may count on target_ or on the node still being there.
    void update(float t) override;
    RefPtr<Action> clone() const override;
};

class CallFunc : public ActionInstant {
  public:
    static RefPtr<CallFunc> create(std::function<void()> callback);
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    // Copying a std::function copies its captures, but a captured raw pointer still leads to the
    // same object, which must outlive every copy that may run.
    std::function<void()> callback_;
};

class CallFuncN : public ActionInstant {
  public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> callback);
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    // Receives the node as an argument, so one callback can serve clones on different nodes
    // without capturing any of them.
    std::function<void(Node*)> callback_;
};

class CallFuncND : public ActionInstant {
  public:
    static RefPtr<CallFuncND> create(std::function<void(Node*, void*)> callback, void* data);
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    std::function<void(Node*, void*)> callback_;
    // Not owned: no destructor frees it, so the caller keeps the data alive until the last call.
    void* data_ = nullptr;
};

// Composition ----------------------------------------------------------------------------------
class DelayTime : public ActionInterval {
  public:
    static RefPtr<DelayTime> create(float duration);
    void update(float t) override;
    RefPtr<Action> clone() const override;
};

// One after the other; an instant at the end runs on the frame the one before it ends.
class Sequence : public ActionInterval {
  public:
    static RefPtr<Sequence> create(std::initializer_list<ActionPtr> actions);
    static RefPtr<Sequence> create(const std::vector<ActionPtr>& actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Lets an ease or another holder drive the sequence by progress instead of by seconds: in a 4
    // second sequence t = 0.5 stands for second 2.
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;

  private:
    // Brings the parts to `time` seconds from the start, finishing every part that ends by then.
    void advanceTo(double time);

    // Ends are running sums: parts of 1, 0 and 2 seconds end at 1, 1 and 3. The instant shares its
    // end with the part before it, so reaching second 1 finishes both.
    struct Part {
        ActionPtr action;
        double end;  // seconds from the start of the sequence
    };
    std::vector<Part> parts_;
    size_t current_ = 0;
    // Tells a part that is next from one already started. A part starts only when its turn comes,
    // since a relative action such as MoveBy builds on the state the part before it left.
    bool currentStarted_ = false;
};

// All at once; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static RefPtr<Spawn> create(std::initializer_list<ActionPtr> actions);
    static RefPtr<Spawn> create(const std::vector<ActionPtr>& actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;

  private:
    void advanceTo(double time);

    std::vector<ActionPtr> actions_;
    // One flag for each entry of actions_, at the same index. With parts of 1 and 3 seconds the
    // first is finished at second 1 and must not be run again while the other goes on.
    std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
  public:
    static RefPtr<Repeat> create(ActionPtr action, unsigned times);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;

  private:
    void advanceTo(double time);

    ActionPtr inner_;
    unsigned times_ = 1;
    // Completed runs so far. For a 0.5 second action repeated 4 times, second 1.2 means 2 runs
    // done and 0.2 seconds into the third.
    unsigned done_ = 0;
};

// Restarts its action each time it ends, carrying over the time left in the frame.
class RepeatForever : public Action {
  public:
    // Takes only an interval, as it needs elapsed time to carry over. It is itself no
    // FiniteTimeAction, so the compiler keeps it out of Sequence, Spawn and Repeat, which need a
    // duration.
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> action);
    void startWithTarget(Node* target) override;
    // If a 0.5 second action stands at 0.45 and dt is 0.1, the next run begins 0.05 seconds in, so
    // the rhythm does not drift with the frame rate.
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RefPtr<Action> clone() const override;

  private:
    RefPtr<ActionInterval> inner_;
};

// Eases reshape the progress of the action they wrap ---------------------------------------------
class ActionEase : public ActionInterval {
  public:
    // The wrapped action is not known to the ActionManager, so it depends on the ease to pass on
    // start and stop.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    void initWithAction(RefPtr<ActionInterval> action);
    // The only part a curve has to supply besides create and clone; it maps plain progress to the
    // progress the inner action is shown.
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
};

// Declares an ease without settings. Each name listed below still needs its create, clone and ease
// defined in a source file, and the macro is undefined afterwards so that it does not reach
// includers.
#define ENGINE_DECLARE_EASE(Name)                                  \
    class Name : public ActionEase {                               \
      public:                                                      \
        static RefPtr<Name> create(RefPtr<ActionInterval> action); \
        RefPtr<Action> clone() const override;                     \
                                                                   \
      protected:                                                   \
        float ease(float t) const override;                        \
    };

ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseBounceOut)
#undef ENGINE_DECLARE_EASE

// t^rate.
class EaseIn : public ActionEase {
  public:
    static RefPtr<EaseIn> create(RefPtr<ActionInterval> action, float rate);
    RefPtr<Action> clone() const override;

  protected:
    // With rate 2, t = 0.5 gives 0.25: slow at first, then faster. For any positive rate 0 and 1
    // stay fixed, so the action still ends on its end value.
    float ease(float t) const override;

  private:
    float rate_ = 2;
};

// Springs swinging with a period, a fraction of the duration: 0.3 unless a positive one is given.
#define ENGINE_DECLARE_ELASTIC_EASE(Name)                                               \
    class Name : public ActionEase {                                                    \
      public:                                                                           \
        static RefPtr<Name> create(RefPtr<ActionInterval> action, float period = 0.3f); \
        RefPtr<Action> clone() const override;                                          \
                                                                                        \
      protected:                                                                        \
        float ease(float t) const override;                                             \
                                                                                        \
      private:                                                                          \
        float period_ = 0.3f;                                                           \
    };

// Over a 2 second action the default period of 0.3 makes one swing last 0.6 seconds. clone has to
// carry period_ along, or a copy would fall back to the default.
ENGINE_DECLARE_ELASTIC_EASE(EaseElasticIn)
ENGINE_DECLARE_ELASTIC_EASE(EaseElasticOut)
#undef ENGINE_DECLARE_ELASTIC_EASE

}  // namespace engine
