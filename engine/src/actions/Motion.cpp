// Moves, scales, turns, fades, jumps and blinks: each shows its start value at progress 0, its exact end
// value at progress 1, and a straight blend in between (beyond the ends when an ease overshoots).
#include <algorithm>
#include <cmath>

#include "engine/IntervalActions.h"
#include "engine/Node.h"

namespace engine {

namespace {

constexpr float kFullTurn = 360;
constexpr float kHalfTurn = 180;
constexpr float kOpaque = 255;

// Takes the difference, not the end value. t is not clamped, so 1.1 lands a tenth of the way past
// the end, which is how eases overshoot.
float lerp(float from, float delta, float t) {
    return from + delta * t;
}

// The turn from `from` to `to` the short way round, in (-180, 180].
float shortestTurn(float from, float to) {
    // fmod keeps the sign of its first argument, so turn lies between -360 and 360 and one
    // correction is enough. From 350 to 10 it is -340, which becomes 20; from 10 to 350 it is 340,
    // which becomes -20.
    float turn = std::fmod(to - from, kFullTurn);
    if (turn > kHalfTurn)
        turn -= kFullTurn;
    // The equal case sends a half turn of -180 to 180, so opposite angles always turn the same
    // way.
    if (turn <= -kHalfTurn)
        turn += kFullTurn;
    return turn;
}

}  // namespace

// MoveTo / MoveBy ---------------------------------------------------------------------------------

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    auto a = makeRef<MoveTo>();
    a->duration_ = duration;
    a->end_ = position;
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is read when the action starts, not when it is created, so it can follow other
    // moves in a sequence or run again from wherever the node is by then.
    start_ = target->getPosition();
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_)
        return;
    // The end is set directly because start_ + (end_ - start_) may miss end_ by a rounding error.
    target_->setPosition(t == 1 ? end_ : Vec2(lerp(start_.x, delta_.x, t), lerp(start_.y, delta_.y, t)));
}

RefPtr<Action> MoveTo::clone() const {
    return MoveTo::create(duration_, end_);
}

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    auto a = makeRef<MoveBy>();
    a->duration_ = duration;
    a->delta_ = delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    // Its ends are its own: MoveTo's start, which works them out the other way, is passed over.
    ActionInterval::startWithTarget(target);  // NOLINT(bugprone-parent-virtual-call)
    start_ = target->getPosition();
    end_ = start_ + delta_;
}

RefPtr<Action> MoveBy::clone() const {
    return MoveBy::create(duration_, delta_);
}

// ScaleTo / ScaleBy -------------------------------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto a = makeRef<ScaleTo>();
    a->duration_ = duration;
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_)
        return;
    if (t == 1)
        target_->setScale(endX_, endY_);
    else
        target_->setScale(lerp(startX_, deltaX_, t), lerp(startY_, deltaY_, t));
}

RefPtr<Action> ScaleTo::clone() const {
    return ScaleTo::create(duration_, endX_, endY_);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto a = makeRef<ScaleBy>();
    a->duration_ = duration;
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    // Its ends are its own: ScaleTo's start, which works them out the other way, is passed over.
    ActionInterval::startWithTarget(target);  // NOLINT(bugprone-parent-virtual-call)
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

RefPtr<Action> ScaleBy::clone() const {
    // Copies the factors rather than endX_ and endY_, which belong to one run on one node.
    return ScaleBy::create(duration_, byX_, byY_);
}

// RotateTo / RotateBy -----------------------------------------------------------------------------

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    auto a = makeRef<RotateTo>();
    a->duration_ = duration;
    a->end_ = degrees;
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Start from the angle that looks like the current one and lies the short turn before the end, so
    // the action ends on exactly the angle asked for.
    delta_ = shortestTurn(target->getRotation(), end_);
    // With the node at 350 and end_ at 10, delta_ is 20 and start_ becomes -10, which looks the
    // same as 350. Progress 0.5 then shows 0, and the turn ends on 10 rather than 370.
    start_ = end_ - delta_;
}

void RotateTo::update(float t) {
    if (!target_)
        return;
    target_->setRotation(t == 1 ? end_ : lerp(start_, delta_, t));
}

RefPtr<Action> RotateTo::clone() const {
    return RotateTo::create(duration_, end_);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    auto a = makeRef<RotateBy>();
    a->duration_ = duration;
    a->delta_ = degrees;
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike RotateTo, the angle is taken as given and not shortened, so 720 makes two full turns
    // and a negative value turns the other way.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_)
        return;
    target_->setRotation(t == 1 ? start_ + delta_ : lerp(start_, delta_, t));
}

RefPtr<Action> RotateBy::clone() const {
    return RotateBy::create(duration_, delta_);
}

// FadeTo / FadeIn / FadeOut -----------------------------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    auto a = makeRef<FadeTo>();
    a->duration_ = duration;
    a->to_ = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_)
        return;
    if (t == 1) {
        target_->setOpacity(to_);
        return;
    }
    float value = lerp(from_, float(to_) - float(from_), t);
    // An overshooting ease can leave the byte range, and converting such a value to uint8_t would
    // be undefined. Fading from 200 to 255 at progress 1.1 gives 260.5, which is held at 255.
    // Rounding makes 127.5 into 128 where a plain cast would cut it to 127.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, kOpaque))));
}

RefPtr<Action> FadeTo::clone() const {
    return FadeTo::create(duration_, to_);
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    auto a = makeRef<FadeIn>();
    a->duration_ = duration;
    // Only the end is fixed here; FadeTo reads the starting opacity from the node, so a node that
    // is already opaque shows no change.
    a->to_ = 255;
    return a;
}

RefPtr<Action> FadeIn::clone() const {
    return FadeIn::create(duration_);
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    auto a = makeRef<FadeOut>();
    a->duration_ = duration;
    a->to_ = 0;
    return a;
}

RefPtr<Action> FadeOut::clone() const {
    return FadeOut::create(duration_);
}

// JumpBy / JumpTo ---------------------------------------------------------------------------------

RefPtr<JumpBy> JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto a = makeRef<JumpBy>();
    a->duration_ = duration;
    a->delta_ = delta;
    a->height_ = height;
    // At least one jump, since with 0 the phase in update would stay at 0 and the height would
    // have no effect.
    a->jumps_ = std::max(1, jumps);
    return a;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + delta_;
}

void JumpBy::update(float t) {
    if (!target_)
        return;
    if (t == 1) {
        target_->setPosition(end_);
        return;
    }
    // Each jump is a parabola over its share of the time, touching down between jumps.
    float phase = std::fmod(t * jumps_, 1.0f);
    // fmod of a negative progress is negative. Adding 1 brings the phase back into one jump, so
    // the parabola is not followed below the ground line: with two jumps, t = -0.1 gives -0.2,
    // then 0.8.
    if (phase < 0)
        phase += 1;
    // 4 × phase × (1 - phase) is 0 at both ends and 1 in the middle, so height_ is the peak. With
    // two jumps, t = 0.25 gives phase 0.5 and the full height, and t = 0.5 gives phase 0, on the
    // ground.
    float lift = height_ * 4 * phase * (1 - phase);
    target_->setPosition(lerp(start_.x, delta_.x, t), lerp(start_.y, delta_.y, t) + lift);
}

RefPtr<Action> JumpBy::clone() const {
    return JumpBy::create(duration_, delta_, height_, jumps_);
}

RefPtr<JumpTo> JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto a = makeRef<JumpTo>();
    a->duration_ = duration;
    a->destination_ = position;
    a->height_ = height;
    a->jumps_ = std::max(1, jumps);
    return a;
}

void JumpTo::startWithTarget(Node* target) {
    // Its ends are its own: JumpBy's start, which works them out the other way, is passed over.
    ActionInterval::startWithTarget(target);  // NOLINT(bugprone-parent-virtual-call)
    start_ = target->getPosition();
    end_ = destination_;
    delta_ = end_ - start_;
}

RefPtr<Action> JumpTo::clone() const {
    return JumpTo::create(duration_, destination_, height_, jumps_);
}

// Blink -------------------------------------------------------------------------------------------

RefPtr<Blink> Blink::create(float duration, int blinks) {
    auto a = makeRef<Blink>();
    a->duration_ = duration;
    a->blinks_ = std::max(1, blinks);
    return a;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_)
        return;
    // Includes progress above 1, so an overshooting ease does not set off another blink.
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink is a hidden half followed by a shown half of its slice of the time.
    float slice = 1.0f / blinks_;
    float within = std::fmod(std::max(t, 0.0f), slice);
    // With two blinks a slice is 0.5: t = 0.1 is hidden, 0.3 shown, and 0.6 is 0.1 into the second
    // slice, so hidden again. A node that was hidden at the start blinks too, and gets its old
    // state back at the end.
    target_->setVisible(within > slice / 2);
}

void Blink::stop() {
    // A stop in the hidden half would otherwise leave the node invisible. This has to come before
    // the base stop(), which clears target_.
    if (target_)
        target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

RefPtr<Action> Blink::clone() const {
    return Blink::create(duration_, blinks_);
}

}  // namespace engine
