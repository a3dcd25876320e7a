// Eases: the wrapped action sees progress f(t) instead of t. The curves are the usual Penner ones; every
// one answers 0 at 0 and exactly 1 at 1, so the wrapped action still lands on its end value.
#include <cmath>
#include <numbers>

#include "CloneAs.h"
#include "engine/EaseActions.h"

namespace engine {

using detail::cloneAs;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// How far the back eases swing past their ends (about 10 %).
constexpr float kBackOvershoot = 1.70158f;
// The in-out back ease swings as far in each half as the plain one does over the whole.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
constexpr float kExponentialSteepness = 10;

// A ball dropped from 1 that bounces three times, each lower, before settling on 1.
float bounceOut(float t) {
    constexpr float kGravity = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1 / kSpan)
        return kGravity * t * t;
    if (t < 2 / kSpan) {
        t -= 1.5f / kSpan;
        return kGravity * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan) {
        t -= 2.25f / kSpan;
        return kGravity * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kGravity * t * t + 0.984375f;
}

}  // namespace

// ActionEase --------------------------------------------------------------------------------------

void ActionEase::initWithAction(RefPtr<ActionInterval> action) {
    duration_ = action->getDuration();
    inner_ = std::move(action);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (target_)
        inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(t == 1 ? 1.0f : ease(t));
}

// The curves --------------------------------------------------------------------------------------

RefPtr<EaseIn> EaseIn::create(RefPtr<ActionInterval> action, float rate) {
    if (!action)
        return nullptr;
    auto e = makeRef<EaseIn>();
    e->initWithAction(std::move(action));
    e->rate_ = rate;
    return e;
}

RefPtr<Action> EaseIn::clone() const {
    return EaseIn::create(cloneAs<ActionInterval>(inner_.get()), rate_);
}

float EaseIn::ease(float t) const {
    return t <= 0 ? 0 : std::pow(t, rate_);
}

#define ENGINE_DEFINE_EASE(Name)                                    \
    RefPtr<Name> Name::create(RefPtr<ActionInterval> action) {      \
        if (!action)                                                \
            return nullptr;                                         \
        auto e = makeRef<Name>();                                   \
        e->initWithAction(std::move(action));                       \
        return e;                                                   \
    }                                                               \
    RefPtr<Action> Name::clone() const {                            \
        return Name::create(cloneAs<ActionInterval>(inner_.get())); \
    }

ENGINE_DEFINE_EASE(EaseSineInOut)
ENGINE_DEFINE_EASE(EaseExponentialOut)
ENGINE_DEFINE_EASE(EaseBackIn)
ENGINE_DEFINE_EASE(EaseBackOut)
ENGINE_DEFINE_EASE(EaseBackInOut)
ENGINE_DEFINE_EASE(EaseBounceOut)
#undef ENGINE_DEFINE_EASE

float EaseSineInOut::ease(float t) const {
    return 0.5f * (1 - std::cos(kPi * t));
}

float EaseExponentialOut::ease(float t) const {
    return 1 - std::exp2(-kExponentialSteepness * t);
}

float EaseBackIn::ease(float t) const {
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

float EaseBackOut::ease(float t) const {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

float EaseBackInOut::ease(float t) const {
    constexpr float s = kBackInOutOvershoot;
    t *= 2;
    if (t < 1)
        return 0.5f * t * t * ((s + 1) * t - s);
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float EaseBounceOut::ease(float t) const {
    return bounceOut(t);
}

#define ENGINE_DEFINE_ELASTIC_EASE(Name)                                     \
    RefPtr<Name> Name::create(RefPtr<ActionInterval> action, float period) { \
        if (!action)                                                         \
            return nullptr;                                                  \
        auto e = makeRef<Name>();                                            \
        e->initWithAction(std::move(action));                                \
        if (period > 0)                                                      \
            e->period_ = period;                                             \
        return e;                                                            \
    }                                                                        \
    RefPtr<Action> Name::clone() const {                                     \
        return Name::create(cloneAs<ActionInterval>(inner_.get()), period_); \
    }

ENGINE_DEFINE_ELASTIC_EASE(EaseElasticIn)
ENGINE_DEFINE_ELASTIC_EASE(EaseElasticOut)
#undef ENGINE_DEFINE_ELASTIC_EASE

// A spring released at the end: swings that grow towards 1, period `period_`.
float EaseElasticIn::ease(float t) const {
    if (t <= 0 || t >= 1)
        return t;
    const float shift = period_ / 4;
    t -= 1;
    return -std::exp2(kExponentialSteepness * t) * std::sin((t - shift) * 2 * kPi / period_);
}

// A spring that overshoots 1 and settles on it in shrinking swings.
float EaseElasticOut::ease(float t) const {
    if (t <= 0 || t >= 1)
        return t;
    const float shift = period_ / 4;
    return std::exp2(-kExponentialSteepness * t) * std::sin((t - shift) * 2 * kPi / period_) + 1;
}

}  // namespace engine
