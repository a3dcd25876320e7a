#pragma once
// Runs one scene at a time, frame by frame: timers, actions and queued main-thread work, then drawing.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Layer.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"

namespace engine {

class Renderer;

enum class ResolutionPolicy { ExactFit };

class Director {
  public:
    static constexpr float kDesignWidth = 1280;
    static constexpr float kDesignHeight = 768;

    static Director* getInstance();

    // Always the design size, 1280 × 768 points.
    Size getWinSize() const { return Size(kDesignWidth, kDesignHeight); }
    // The screen in pixels; design points are stretched onto it in both directions.
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Converts a screen pixel (origin top-left) to design points (origin bottom-left).
    Vec2 convertToGL(Vec2 screenPixel) const;

    bool hasView() const { return hasView_; }
    void setViewAttached(bool attached) { hasView_ = attached; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    Scene* getRunningScene() const { return running_.get(); }
    void runWithScene(RefPtr<Scene> scene);
    // The new scene takes over at the start of the next frame.
    void replaceScene(RefPtr<Scene> scene);
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Leaves the running scene and stops all frames; the application ends.
    void end();
    bool hasEnded() const { return ended_; }

    // The frame loop the host drives; stopped while the app is in the background.
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    // One frame of dt seconds. Virtual time always advances; the scene only while animating. An
    // action started by the frame's timers, updates or main-thread work first steps in the next
    // frame, so it ends exactly its duration after the time of the frame that started it.
    void mainLoop(double dt);
    // Seconds since launch, as the sum of frame deltas.
    double getTotalTime() const { return totalTime_; }
    uint64_t getTotalFrames() const { return totalFrames_; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    TouchDispatcher& getTouchDispatcher() { return touchDispatcher_; }

    void addKeypadDelegate(Layer* layer);
    void removeKeypadDelegate(Layer* layer);
    // The device back key: every keypad-enabled running layer, in the order they were enabled.
    void dispatchBackKey();

    // Work handed over from other threads, run on the main thread at the start of the next frame.
    void postToMainThread(std::function<void()> task);

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // Draws the running scene through the renderer, if there is one.
    void drawScene();

    // Back to the state of a fresh process: no scene, no schedules, clocks at zero. For tests and
    // the runner.
    void reset();

  private:
    Director() = default;
    void setNextScene();
    void runMainThreadTasks();

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool paused_ = false;
    bool ended_ = false;
    bool animating_ = true;
    bool hasView_ = false;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60;
    Size frameSize_{kDesignWidth, kDesignHeight};
    double totalTime_ = 0;
    uint64_t totalFrames_ = 0;

    Scheduler scheduler_;
    ActionManager actionManager_;
    TouchDispatcher touchDispatcher_;
    std::vector<Layer*> keypadDelegates_;
    Renderer* renderer_ = nullptr;

    std::mutex tasksMutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
