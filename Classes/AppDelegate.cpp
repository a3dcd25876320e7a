/*
 * Drives the engine's director and audio from the app's life-cycle calls. Launch ends by handing a
 * retained scene to the movie controller, and the background and foreground calls undo each other
 * except for sound effects, which are stopped and not resumed.
 */
#include "AppDelegate.h"

#include "ANDROIDPlayMovie.h"
#include "MainLayer.h"
#include "engine/Audio.h"
#include "engine/Director.h"

using namespace engine;

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = Director::getInstance();
    director->setViewAttached(true);
    director->setDesignResolutionSize(Director::kDesignWidth, Director::kDesignHeight,
                                      ResolutionPolicy::ExactFit);
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);

    // Built now, run when the movie ends; the reference taken here passes to the movie controller.
    RefPtr<Scene> scene = MainLayer::scene();
    if (!scene)
        return false;
    scene->retain();
    // Asked for last: the movie may end inside PlayVideo(), which destroys the controller, so its
    // pointer is not kept.
    ANDROIDPlayMovie::create(scene.get())->PlayVideo();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    auto* director = Director::getInstance();
    director->stopAnimation();
    director->pause();
    AudioEngine::instance().pauseBackgroundMusic();
    AudioEngine::instance().stopAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
    auto* director = Director::getInstance();
    director->resume();
    director->startAnimation();
    AudioEngine::instance().resumeBackgroundMusic();
}
