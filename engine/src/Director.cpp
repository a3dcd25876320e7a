#include "engine/Director.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Renderer.h"
#include "engine/TexturePreloader.h"
#include "engine/Trace.h"
#include "engine/TraceEvents.h"
#include "engine/Transition.h"

using engine::events::kExit;
using engine::events::kScene;

namespace engine {

Director* Director::getInstance() {
    // Lives as long as the process: the scenes it holds reach into services that may already be gone
    // when static objects are destroyed at exit.
    static Director* director = new Director;
    return director;
}

void Director::setDesignResolutionSize(float /*width*/, float /*height*/, ResolutionPolicy /*policy*/) {
    // The design area is fixed at 1280 × 768 and always stretched to the frame (exact fit); the
    // call marks the view as configured.
    hasView_ = true;
}

Vec2 Director::convertToGL(Vec2 screenPixel) const {
    float sx = frameSize_.width > 0 ? kDesignWidth / frameSize_.width : 1;
    float sy = frameSize_.height > 0 ? kDesignHeight / frameSize_.height : 1;
    return Vec2(screenPixel.x * sx, kDesignHeight - screenPixel.y * sy);
}

namespace {

void traceSceneChange(Scene* scene, float fade) {
    if (!Trace::instance().active())
        return;
    std::vector<TraceField> fields{{kScene.scene, scene->className()}};
    if (scene->getChildrenCount() > 0)
        fields.emplace_back(kScene.layer, scene->getChildren().front()->className());
    if (fade > 0)
        fields.emplace_back(kScene.fade, fade);
    Trace::instance().event(kScene.ev, fields);
}

}  // namespace

void Director::runWithScene(RefPtr<Scene> scene) {
    if (!scene)
        return;
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    traceSceneChange(running_.get(), 0);
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene || ended_)
        return;
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    next_ = std::move(scene);
}

void Director::setNextScene() {
    RefPtr<Scene> old = std::move(running_);
    RefPtr<Scene> incoming = std::move(next_);
    auto* oldTransition = dynamic_cast<TransitionScene*>(old.get());
    auto* newTransition = dynamic_cast<TransitionScene*>(incoming.get());
    // A transition keeps the outgoing scene running until it has faded out.
    if (!newTransition && old) {
        old->onExit();
        old->cleanup();
    }
    bool handedOverByTransition = oldTransition && oldTransition->getInScene() == incoming.get();
    running_ = std::move(incoming);
    if (!handedOverByTransition) {
        if (newTransition)
            traceSceneChange(newTransition->getInScene(), newTransition->getDuration());
        else
            traceSceneChange(running_.get(), 0);
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::end() {
    if (ended_)
        return;
    ended_ = true;
    next_ = nullptr;
    if (running_) {
        RefPtr<Scene> old = std::move(running_);
        old->onExit();
        old->cleanup();
    }
    trace(kExit.ev, {{kExit.code, 0}});
}

void Director::mainLoop(double dt) {
    // The sound of the time up to this frame is mixed before the frame's own calls start more.
    AudioEngine::instance().beginFrame(dt);
    totalTime_ += dt;
    ++totalFrames_;
    Trace::instance().setTime(totalTime_);
    if (!animating_ || ended_)
        return;
    // From here on the frame's own work starts actions at its time, so they wait for the next
    // frame's step: the incoming scene's entering as much as the timers. What a scene's build
    // started before was started earlier and runs at once.
    if (!paused_) {
        actionManager_.beginFrame();
        scheduler_.beginFrame();
    }
    if (next_)
        setNextScene();
    if (!paused_) {
        runMainThreadTasks();
        scheduler_.update(static_cast<float>(dt));
        actionManager_.update(static_cast<float>(dt));
    }
    drawScene();
}

void Director::drawScene() {
    if (!renderer_)
        return;
    renderer_->beginFrame();
    if (running_)
        running_->visit(*renderer_, AffineTransform::identity(), 255);
    renderer_->endFrame();
    // Pictures decoded ahead go up one a frame, before the scene that needs them is built.
    TexturePreloader::instance().prepareOne(*renderer_);
}

void Director::addKeypadDelegate(Layer* layer) {
    if (std::find(keypadDelegates_.begin(), keypadDelegates_.end(), layer) == keypadDelegates_.end())
        keypadDelegates_.push_back(layer);
}

void Director::removeKeypadDelegate(Layer* layer) {
    std::erase(keypadDelegates_, layer);
}

void Director::dispatchBackKey() {
    auto snapshot = keypadDelegates_;
    for (Layer* layer : snapshot) {
        if (std::find(keypadDelegates_.begin(), keypadDelegates_.end(), layer) == keypadDelegates_.end())
            continue;
        RefPtr<Node> keep(layer);
        layer->keyBackClicked();
    }
}

void Director::postToMainThread(std::function<void()> task) {
    std::lock_guard lock(tasksMutex_);
    tasks_.push_back(std::move(task));
}

void Director::runMainThreadTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(tasksMutex_);
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
}

void Director::reset() {
    next_ = nullptr;
    if (running_) {
        RefPtr<Scene> old = std::move(running_);
        old->onExit();
        old->cleanup();
    }
    scheduler_.unscheduleAll();
    actionManager_.removeAllActions();
    touchDispatcher_.removeAllHandlers();
    touchDispatcher_.setSuspended(false);
    keypadDelegates_.clear();
    {
        std::lock_guard lock(tasksMutex_);
        tasks_.clear();
    }
    paused_ = false;
    ended_ = false;
    animating_ = true;
    hasView_ = false;
    displayStats_ = false;
    animationInterval_ = 1.0 / 60;
    totalTime_ = 0;
    totalFrames_ = 0;
    Trace::instance().setTime(0);
}

}  // namespace engine
