/*
 * Wraps an interval action and remaps its progress, so a duration-based action can change its
 * pacing without being altered itself. The shared base keeps the wrapped action and overrides
 * start, stop and update, while a subclass supplies just the curve as a function from progress to
 * progress. Curves without settings and the springs are stamped out by two macros; the power curve
 * is written by hand because it stores a rate.
 */
#pragma once
// Eases: they reshape the progress of the action they wrap.
#include "engine/Action.h"

namespace engine {

// Eases reshape the progress of the action they wrap ---------------------------------------------
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Borrowed pointer: the ease keeps its own reference, so hold a RefPtr if the action must
    // outlive the ease.
    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    void initWithAction(RefPtr<ActionInterval> action);
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
};

// Declares the class only; create, clone and ease each need a definition per name. The expansion
// ends with its own semicolon, so uses take none.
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
    float ease(float t) const override;

  private:
    // With 2, half progress gives 0.5^2 = 0.25, a slow start; 0 and 1 stay where they are for any
    // positive rate.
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

// The period scales with the action: 0.3 on a 2 second action means one swing every 0.6 seconds.
ENGINE_DECLARE_ELASTIC_EASE(EaseElasticIn)
ENGINE_DECLARE_ELASTIC_EASE(EaseElasticOut)
#undef ENGINE_DECLARE_ELASTIC_EASE

}  // namespace engine
