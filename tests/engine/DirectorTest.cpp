/*
 * Steps the director frame by frame through a Harness and checks three kinds of evidence: the log
 * a RecordingLayer writes, plain counters, and traced events. Each test makes its Harness before
 * it touches the director, then starts a scene with runWithScene. Scene swaps and posted work are
 * expected to wait for the next frame, while end() acts at once, so many assertions depend on
 * which side of h.frame() they stand.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Harness.h"
#include "TestNodes.h"
#include "engine/Director.h"
#include "engine/Transition.h"

using namespace engine;
using tuffles::testing::CountingAction;
using tuffles::testing::Harness;
using tuffles::testing::RecordingLayer;
using Log = std::vector<std::string>;

namespace {

// The callers pass a temporary layer, so once this returns the scene is what keeps it alive.
RefPtr<Scene> sceneWith(const RefPtr<Layer>& layer) {
    auto scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

}  // namespace

TEST(Director, ReplaceSwapsAtTheNextFrameOldSceneLeavingFirst) {
    Log log;  // outlives the harness, whose clean-up still reports
    Harness h;
    auto* director = Director::getInstance();
    director->runWithScene(sceneWith(makeRef<RecordingLayer>("old", log)));
    EXPECT_EQ(log, (Log{"old:enter", "old:enterDone"}));
    log.clear();

    auto next = sceneWith(makeRef<RecordingLayer>("new", log));
    director->replaceScene(next);
    // The request alone moves nothing: the old scene has not even begun to exit.
    EXPECT_TRUE(log.empty());
    EXPECT_NE(director->getRunningScene(), next.get());
    h.frame();
    // Without a transition the old scene is cleaned up before the new one enters, so the two are
    // never on stage together.
    EXPECT_EQ(log, (Log{"old:exit", "old:cleanup", "new:enter", "new:enterDone"}));
    EXPECT_EQ(director->getRunningScene(), next.get());
    auto scenes = h.events("scene");
    // One event comes from runWithScene and one from the replacement; the assertion stops the test
    // before index 1 is read out of range.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]->str("layer"), "RecordingLayer");
    EXPECT_FALSE(scenes[1]->has("fade"));
}

TEST(Director, CrossFadeHoldsBothScenesForItsDurationThenHandsOver) {
    Log log;  // outlives the harness, whose clean-up still reports
    Harness h;
    auto* director = Director::getInstance();
    director->runWithScene(sceneWith(makeRef<RecordingLayer>("old", log)));
    log.clear();
    auto next = sceneWith(makeRef<RecordingLayer>("new", log));
    director->replaceScene(TransitionCrossFade::create(0.3f, next));
    h.frame();
    // Neither "old:exit" nor "new:enterDone" may appear yet, as both scenes stay on stage while
    // the fade runs.
    EXPECT_EQ(log, (Log{"old:exitStart", "new:enter"}));
    auto fade = h.events("scene").back();
    // The comparison is exact, and 0.3f widened to double is not 0.3, so the trace has to carry
    // the short decimal.
    EXPECT_EQ(fade->num("fade"), 0.3);
    // The event names the scene being faded to, not the transition wrapped round it.
    EXPECT_EQ(fade->str("scene"), "Scene");
    EXPECT_EQ(fade->str("layer"), "RecordingLayer");

    // During the fade the transition is itself the running scene. This raw pointer is not used
    // after the handover.
    auto* transition = dynamic_cast<TransitionCrossFade*>(director->getRunningScene());
    ASSERT_NE(transition, nullptr);
    // The fade counts from the frame after the one it entered in, as actions do.
    h.frames(9);
    EXPECT_NEAR(transition->progress(), 0.5, 0.01);
    log.clear();
    // 18 frames of fade: the handover comes at the start of the frame after.
    h.frames(9);
    EXPECT_NE(director->getRunningScene(), next.get());
    h.frame();
    EXPECT_EQ(director->getRunningScene(), next.get());
    // Cleanup of the old scene comes last here, whereas a plain replacement does it before the new
    // scene enters.
    EXPECT_EQ(log, (Log{"old:exit", "new:enterDone", "old:cleanup"}));
    EXPECT_EQ(h.events("scene").size(), 2u) << "one scene event for the whole fade";
}

TEST(Director, PauseFreezesActionsAndSchedulesResumeContinues) {
    Harness h;
    auto* director = Director::getInstance();
    auto scene = Scene::create();
    director->runWithScene(scene);
    int steps = 0, ticks = 0;
    scene->runAction(makeRef<CountingAction>(5.f, steps));
    scene->schedule("tick", [&](float) { ++ticks; });
    h.frames(2);
    director->pause();
    h.frames(5);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(ticks, 2);
    director->resume();
    h.frames(1);
    // Just one more than before the pause: the five paused frames are not made up for.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(ticks, 3);
}

TEST(Director, StoppedFrameLoopRunsNothingButTimeGoesOn) {
    Harness h;
    auto* director = Director::getInstance();
    auto scene = Scene::create();
    director->runWithScene(scene);
    int ticks = 0;
    scene->schedule("tick", [&](float) { ++ticks; });
    director->stopAnimation();
    h.frames(3);
    EXPECT_EQ(ticks, 0);
    // The clock moves by 1/60 s a frame even though no schedule ran.
    EXPECT_NEAR(h.now(), 3.0 / 60, 1e-9);
    director->startAnimation();
    h.frame();
    EXPECT_EQ(ticks, 1);
}

TEST(Director, EndLeavesTheSceneAndTracesTheExit) {
    Log log;  // outlives the harness, whose clean-up still reports
    Harness h;
    auto* director = Director::getInstance();
    director->runWithScene(sceneWith(makeRef<RecordingLayer>("only", log)));
    log.clear();
    director->end();
    // No frame is stepped before this check, so the exit and cleanup must happen inside end()
    // itself.
    EXPECT_EQ(log, (Log{"only:exit", "only:cleanup"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    ASSERT_EQ(h.events("exit").size(), 1u);
    EXPECT_EQ(h.events("exit")[0]->num("code"), 0);
    // Once ended, the director takes no new scene, not even after another frame.
    director->replaceScene(Scene::create());
    h.frame();
    EXPECT_EQ(director->getRunningScene(), nullptr);
}

TEST(Director, WorkPostedFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
    Harness h;
    auto* director = Director::getInstance();
    director->runWithScene(Scene::create());
    int ran = 0;
    // Joining first makes sure the work is already queued when the frame begins, and that no other
    // thread is active while ran is read.
    std::thread([&] { director->postToMainThread([&] { ++ran; }); }).join();
    EXPECT_EQ(ran, 0);
    h.frame();
    EXPECT_EQ(ran, 1);
}
