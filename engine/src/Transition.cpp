/*
 * Shows two scenes at once while one takes over from the other. The running scene is captured as
 * the outgoing one at initialisation, so that must happen before the transition itself runs.
 * Entering starts the incoming scene and suspends touches; the cross-fade then counts time until
 * it hands the incoming scene to the Director, and leaving the transition ends the outgoing scene
 * and restores touches.
 */
#include "engine/Transition.h"

#include <algorithm>

#include "engine/Director.h"

namespace engine {

bool TransitionScene::initWithDuration(float seconds, RefPtr<Scene> scene) {
    if (!scene)
        return false;
    duration_ = seconds;
    in_ = std::move(scene);
    out_ = Director::getInstance()->getRunningScene();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // A tap while both scenes show could start something on either one that nobody asked for.
    Director::getInstance()->getTouchDispatcher().setSuspended(true);
    if (out_)
        out_->onExitTransitionDidStart();
    in_->onEnter();
}

void TransitionScene::finish() {
    in_->setVisible(true);
    if (out_)
        out_->setVisible(false);
    Director::getInstance()->replaceScene(in_);
}

// The outgoing scene exits only here, since it was still being drawn until now.
void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getTouchDispatcher().setSuspended(false);
    if (out_)
        out_->onExit();
    in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_)
        out_->cleanup();
    out_ = nullptr;
}

RefPtr<TransitionCrossFade> TransitionCrossFade::create(float seconds, RefPtr<Scene> scene) {
    auto t = makeRef<TransitionCrossFade>();
    if (!t->initWithDuration(seconds, std::move(scene)))
        return nullptr;
    return t;
}

void TransitionCrossFade::onEnter() {
    TransitionScene::onEnter();
    elapsed_ = 0;
    schedule("crossfade", [this](float dt) {
        elapsed_ += dt;
        // The small tolerance ends the fade when rounding leaves the sum just short, such as
        // 0.999995 of 1 second, instead of a frame later.
        if (elapsed_ + 1e-5 >= duration_) {
            unschedule("crossfade");
            finish();
        }
    });
}

float TransitionCrossFade::progress() const {
    // A zero duration counts as finished, which also avoids dividing by it.
    if (duration_ <= 0)
        return 1;
    return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

// The incoming scene is drawn over the outgoing one. A quarter of the way through at opacity 255
// they get 63 and 191, fractions being cut off.
void TransitionCrossFade::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    float p = progress();
    if (out_)
        out_->visit(renderer, world, static_cast<uint8_t>(opacity * (1 - p)));
    in_->visit(renderer, world, static_cast<uint8_t>(opacity * p));
}

}  // namespace engine
