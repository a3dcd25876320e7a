// The library's start: the first surface report launches the delegate, which builds the first scene
// and keeps it waiting for the intro movie; the movie's end runs it. Then the app's life cycle and the
// quit dialog's answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ANDROIDPlayMovie.h"
#include "Harness.h"
#include "HostContract.h"
#include "MainLayer.h"
#include "NativeEntry.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"

using tuffles::testing::Harness;
using namespace hostcontract;

namespace {

// The child of the main layer with this tag is the title that the test of the background during
// the movie looks for.
constexpr int kTitleTag = 1599800;
constexpr const char* kTitleMusic = "iPad/Tuffle/audio/liontalk.mp3";
// Against the design size of 1280 by 768 the width is scaled by 2 and the height by 1600 / 768,
// about 2.08, so the two axes have different factors.
constexpr int kSurfaceWidth = 2560;
constexpr int kSurfaceHeight = 1600;

engine::Director* director() {
    return engine::Director::getInstance();
}

// Sends the first surface report, which does the whole launch. Tests that need a recreated surface
// send the same report again themselves.
void launch() {
    NativeEntry::surfaceCreated(kSurfaceWidth, kSurfaceHeight);
}

TEST(Startup, FirstSurfaceSetsTheDisplayUpAndAsksForTheMovie) {
    Harness h;
    launch();
    EXPECT_TRUE(director()->hasView());
    EXPECT_EQ(director()->getFrameSize().width, kSurfaceWidth);
    EXPECT_EQ(director()->getFrameSize().height, kSurfaceHeight);
    // The window size is the design size, which stays apart from the frame size in host pixels
    // checked just above.
    EXPECT_EQ(director()->getWinSize().width, 1280);
    EXPECT_EQ(director()->getWinSize().height, 768);
    EXPECT_FALSE(director()->isDisplayStats());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);

    EXPECT_EQ(h.count("host", "call", kPlayVideo), 1u);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    ANDROIDPlayMovie* player = ANDROIDPlayMovie::sharePlayer();
    // These two are ASSERTs because the lines after them go through the pointers.
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->getPendingScene(), nullptr);
    // The controller's counted reference is the only one.
    EXPECT_EQ(player->getPendingScene()->referenceCount(), 1);
}

TEST(Startup, NothingRunsUntilTheMovieEnds) {
    Harness h;
    launch();
    // Time alone must not start the scene: five seconds of frames pass without a scene event, and
    // the controller is still there.
    h.advance(5);
    EXPECT_EQ(h.scene(), nullptr);
    EXPECT_TRUE(h.events("scene").empty());
    EXPECT_NE(ANDROIDPlayMovie::sharePlayer(), nullptr);
}

TEST(Startup, MovieEndRunsThePendingSceneAndDropsTheController) {
    Harness h;
    launch();
    // The scene has to be fetched before the end is reported, because the controller that gives
    // access to it is gone afterwards. The plain pointer holds no reference, so it does not
    // disturb the count checked below.
    engine::Scene* pending = ANDROIDPlayMovie::sharePlayer()->getPendingScene();
    NativeEntry::nativePlayMovieEnd();
    EXPECT_EQ(h.scene(), pending);
    EXPECT_EQ(ANDROIDPlayMovie::sharePlayer(), nullptr);
    // The director now holds the scene's only reference.
    EXPECT_EQ(pending->referenceCount(), 1);
    EXPECT_EQ(h.count("native", "entry", "nativePlayMovieEnd"), 1u);
    EXPECT_EQ(h.count("log", "text", "########ANDROIDPlayMovie  removeMoviePlayer"), 1u);
    // Exactly one scene event shows that the pending scene was run once, not replaced by a second
    // one.
    ASSERT_EQ(h.events("scene").size(), 1u);
    h.advance(1);
    EXPECT_EQ(h.scene(), pending);
}

TEST(Startup, TraceTellsTheStoryInOrder) {
    Harness h;
    launch();
    // Half a second between the request and the end lets a scene that starts too early show up out
    // of order in the story.
    h.advance(0.5);
    NativeEntry::nativePlayMovieEnd();
    std::vector<std::string> story;
    for (const auto& e : h.events()) {
        // The main screen's more-apps board asks for the network as it is built; not part of the story.
        if (e.ev() == "host" && e.str("call") != "isNetWork")
            story.push_back("host " + e.str("call"));
        if (e.ev() == "native")
            story.push_back("native " + e.str("entry"));
        if (e.ev() == "scene")
            story.push_back("scene " + e.str("layer"));
    }
    EXPECT_EQ(story, (std::vector<std::string>{"host sendMSG_PlayVedio", "native nativePlayMovieEnd",
                                               "scene MainLayer"}));
}

TEST(Startup, ASecondMovieEndDoesNothingButLogIt) {
    Harness h;
    launch();
    NativeEntry::nativePlayMovieEnd();
    engine::Node* first = h.scene();
    // Clearing the trace removes the first start's scene event, so the empty list below speaks for
    // the second report alone.
    h.clearTrace();
    NativeEntry::nativePlayMovieEnd();
    EXPECT_EQ(h.scene(), first);
    EXPECT_TRUE(h.events("scene").empty());
    EXPECT_EQ(h.count("log", "text", "ANDROIDPlayMovie: no movie is pending, the report is ignored"), 1u);
}

TEST(Startup, MovieEndedFromInsideTheRequestStillRunsTheScene) {
    Harness h;
    // The host answers while the library's request is still on the stack. When launch() returns,
    // the scene must already run and the controller be gone, and a reference count of 1 shows that
    // this nested path leaves no extra reference behind.
    h.host().setOnPlayMovie([] { NativeEntry::nativePlayMovieEnd(); });
    launch();
    EXPECT_NE(h.scene(), nullptr);
    EXPECT_EQ(ANDROIDPlayMovie::sharePlayer(), nullptr);
    EXPECT_EQ(h.scene()->referenceCount(), 1);
}

// A host without the movie method never reports its end: the scene waits, nothing breaks.
TEST(Startup, AHostWithoutTheMovieMethodLeavesTheSceneWaiting) {
    Harness h;
    // Taking the method away makes the request end in the log line for an unknown method. No end
    // will follow, so the scene and its controller must survive the frames that pass.
    h.host().calls().remove(kActivityClass, kPlayVideo);
    launch();
    h.advance(1);
    EXPECT_EQ(h.count("log", "text", "jni:此方法不存在"), 1u);
    EXPECT_EQ(h.scene(), nullptr);
    EXPECT_NE(ANDROIDPlayMovie::sharePlayer(), nullptr);
}

TEST(Startup, ARecreatedSurfaceRestoresWithoutRelaunching) {
    // The two rounds start from opposite states: during the movie there is a controller and no
    // scene, after it there is a scene and no controller. The second surface must leave either
    // pair as it was.
    for (bool movieEnded : {false, true}) {
        SCOPED_TRACE(movieEnded ? "after the movie" : "during the movie");
        Harness h;
        launch();
        if (movieEnded)
            NativeEntry::nativePlayMovieEnd();
        engine::Node* scene = h.scene();
        ANDROIDPlayMovie* player = ANDROIDPlayMovie::sharePlayer();
        // The counter's address is also the observer's key. The observer is added after launch(),
        // so only the second surface is counted.
        int notices = 0;
        engine::NotificationCenter::instance().addObserver(&notices, engine::kEventComeToForeground,
                                                           [&] { ++notices; });
        NativeEntry::surfaceCreated(kSurfaceWidth, kSurfaceHeight);
        // The callback refers to a local variable, so it has to be removed before this round ends.
        // The notification centre is shared and would otherwise keep a reference to a dead
        // counter.
        engine::NotificationCenter::instance().removeAllObservers(&notices);

        EXPECT_EQ(notices, 1);
        EXPECT_EQ(h.count("host", "call", kPlayVideo), 1u);
        EXPECT_EQ(h.scene(), scene);
        EXPECT_EQ(ANDROIDPlayMovie::sharePlayer(), player);
    }
}

TEST(Startup, BackgroundStopsFramesPausesMusicAndStopsEffects) {
    Harness h;
    launch();
    NativeEntry::nativePlayMovieEnd();
    auto& audio = engine::AudioEngine::instance();
    audio.playBackgroundMusic("music.mp3", true);
    audio.playEffect("click.mp3");
    // From here the trace holds only what the pause causes, not the two sounds started above.
    h.clearTrace();

    NativeEntry::pause();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_TRUE(director()->isPaused());
    // The list keeps the order as well as the kinds: the music is paused first, then the effects
    // are stopped. Music can therefore go on later, while effects cannot.
    std::vector<std::string> sound;
    for (const auto& e : h.events())
        if (e.ev() == "music" || e.ev() == "effect")
            sound.push_back(e.ev() + " " + e.str("op"));
    EXPECT_EQ(sound, (std::vector<std::string>{"music pause", "effect stopAll"}));

    // Cleared again so that the effect list at the end covers the resume only and not the stopAll
    // from the pause.
    h.clearTrace();
    NativeEntry::resume();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(h.count("music", "op", "resume"), 1u);
    // Effects stopped on the way out stay stopped.
    EXPECT_TRUE(h.events("effect").empty());
}

TEST(Startup, BackgroundWhileTheMovieIsPendingKeepsItPending) {
    Harness h;
    // As in a fresh process: the main screen has not been shown yet.
    isFirstCome = true;
    // Both values live outside the harness, so an earlier test in the same process may have
    // changed them. They must be set before launch(), which already builds the main screen.
    curAniIndex = 1;
    launch();
    // One second passes in the background and one after the return. Neither ends the wait, and the
    // count further down shows that the movie is not asked for a second time.
    NativeEntry::pause();
    h.advance(1);
    NativeEntry::resume();
    h.advance(1);
    EXPECT_NE(ANDROIDPlayMovie::sharePlayer(), nullptr);
    EXPECT_EQ(h.scene(), nullptr);
    NativeEntry::nativePlayMovieEnd();
    EXPECT_EQ(h.count("host", "call", kPlayVideo), 1u);

    // The main screen built at launch still opens with its title, which starts only now.
    auto* main = h.findByClass("MainLayer");
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->getChildByTag(kTitleTag), nullptr);
    // The screen was built two seconds ago, yet its title music has not been played. It begins
    // within the 0.6 seconds after the movie's end, so the waiting time did not use up the
    // opening.
    EXPECT_EQ(h.count("music", "file", kTitleMusic), 0u);
    h.advance(0.6);
    EXPECT_EQ(h.count("music", "file", kTitleMusic), 1u);
}

TEST(Startup, QuitDialogAnswers) {
    Harness h;
    launch();
    NativeEntry::nativePlayMovieEnd();
    // Pausing by hand gives the cancel something to undo. After it the director runs again and
    // keeps its scene.
    director()->pause();
    NativeEntry::nativeCancleCloseApp();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(director()->hasEnded());
    EXPECT_NE(h.scene(), nullptr);

    // Closing goes further than pausing: the director ends, lets go of the running scene and
    // leaves a single exit event.
    NativeEntry::nativeCloseApp();
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(h.scene(), nullptr);
    EXPECT_EQ(h.events("exit").size(), 1u);
    EXPECT_EQ(h.count("native", "entry", "nativeCancleCloseApp"), 1u);
    EXPECT_EQ(h.count("native", "entry", "nativeCloseApp"), 1u);
}

// Receives touches and the back key in the running scene.
class RecordingLayer : public engine::Layer {
  public:
    std::vector<std::string> seen;
    bool onTouchBegan(engine::Touch* t) override {
        record("began", t);
        return true;
    }
    void onTouchMoved(engine::Touch* t) override { record("moved", t); }
    void onTouchEnded(engine::Touch* t) override { record("ended", t); }
    void onTouchCancelled(engine::Touch* t) override { record("cancelled", t); }
    void keyBackClicked() override { seen.push_back("back"); }

  private:
    // Writes phase, finger and place as in "moved 3 640,384". The casts cut fractions off rather
    // than rounding them, so 383.9 would be written 383.
    void record(const char* phase, engine::Touch* t) {
        seen.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                       std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                       std::to_string(static_cast<int>(t->getLocation().y)));
    }
};

TEST(Startup, HostTouchesArriveInDesignPointsAndTheBackKeyReachesLayers) {
    Harness h;
    launch();
    NativeEntry::nativePlayMovieEnd();
    auto layer = engine::makeRef<RecordingLayer>();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    // The layer joins the running scene, so the movie must have ended first. Before that h.scene()
    // is null.
    h.scene()->addChild(layer);

    // The surface is twice the design size; host pixels count y from the top.
    NativeEntry::touchBegin(3, 0, 0);
    // The axes are scaled separately and y is turned over: x is 1280 * 1280 / 2560 = 640, and y is
    // 768 - 800 * 768 / 1600 = 384. Host y 0 therefore arrives as 768 and host y 1600 as 0.
    NativeEntry::touchMove(3, 1280, 800);
    NativeEntry::touchEnd(3, 2560, 1600);
    NativeEntry::touchBegin(4, 1280, 1600);
    // The second finger leaves by a cancel, which must reach the layer as its own phase and not as
    // an end.
    NativeEntry::touchCancel(4, 1280, 1600);
    // Unknown fingers are ignored.
    NativeEntry::touchMove(9, 10, 10);
    NativeEntry::touchEnd(9, 10, 10);
    NativeEntry::keyBack();

    EXPECT_EQ(layer->seen, (std::vector<std::string>{"began 3 0,768", "moved 3 640,384", "ended 3 1280,0",
                                                     "began 4 640,0", "cancelled 4 640,0", "back"}));
}

TEST(Startup, FramesAdvanceTheEngine) {
    Harness h;
    launch();
    NativeEntry::nativePlayMovieEnd();
    // Thirty frames of a sixtieth make half a second. The frame count is compared exactly, the
    // time with a tolerance, since 1.0f / 60 is rounded and the error adds up.
    for (int i = 0; i < 30; ++i) NativeEntry::drawFrame(1.0f / 60);
    EXPECT_EQ(director()->getTotalFrames(), 30u);
    EXPECT_NEAR(director()->getTotalTime(), 0.5, 1e-4);
}

}  // namespace

namespace {

// Records what the engine asks of its renderer when the drawing context is recreated.
class ContextRecorder : public engine::Renderer {
  public:
    std::vector<std::string> calls;
    // Drawing is left empty because the tests look only at the two context calls and their order.
    void drawQuads(engine::Texture2D*, engine::BlendFunc, const engine::Quad*, size_t) override {}
    void invalidateContext() override { calls.push_back("invalidate"); }
    void reloadAll() override { calls.push_back("reload"); }
};

TEST(Startup, ARecreatedSurfaceReloadsTheRenderersContext) {
    Harness h;
    ContextRecorder renderer;
    // The renderer is set before the launch so that the first surface is observed too. It must
    // cause neither call, as there is no earlier context to replace.
    director()->setRenderer(&renderer);
    launch();
    EXPECT_TRUE(renderer.calls.empty());
    NativeEntry::surfaceCreated(kSurfaceWidth, kSurfaceHeight);
    // The renderer is a local declared after the harness, so it is destroyed before it. The
    // director has to let go of it first, or it would keep a pointer to a dead object while the
    // harness is taken down.
    director()->setRenderer(nullptr);
    // The order matters: what belongs to the lost context is invalidated before anything is loaded
    // into the new one.
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"invalidate", "reload"}));
}

// The user quits and the process lives on; opening the app again reports a surface in a new context.
TEST(Startup, ASurfaceAfterTheQuitLaunchesAfresh) {
    Harness h;
    ContextRecorder renderer;
    director()->setRenderer(&renderer);
    launch();
    NativeEntry::nativePlayMovieEnd();
    // Eight seconds let the main screen get well under way, so the quit takes down a scene in use
    // and not one just started.
    h.advance(8);
    NativeEntry::nativeCloseApp();
    ASSERT_TRUE(director()->hasEnded());

    // After a quit the same report does two jobs: it renews the context, once, and it launches
    // again. Hence the ended flag is cleared, the movie is asked for a second time and a new
    // controller waits.
    NativeEntry::surfaceCreated(kSurfaceWidth, kSurfaceHeight);
    EXPECT_FALSE(director()->hasEnded());
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"invalidate", "reload"}));
    EXPECT_EQ(h.count("host", "call", kPlayVideo), 2u);
    ASSERT_NE(ANDROIDPlayMovie::sharePlayer(), nullptr);
    NativeEntry::nativePlayMovieEnd();
    h.advance(1);
    ASSERT_NE(h.scene(), nullptr);
    EXPECT_NE(h.findByClass("MainLayer"), nullptr);
    // Released for the same reason as in the test above: the local renderer goes before the
    // harness does.
    director()->setRenderer(nullptr);
}

}  // namespace
