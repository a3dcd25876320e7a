// Per-frame updates and interval call-backs of nodes: when they fire, what elapsed time they are told,
// and how they stop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Harness.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"

using namespace engine;
using tuffles::testing::Harness;
using Frames = std::vector<uint64_t>;

namespace {

// Kept as a double, so products such as 11 * kFrame are rounded to float only where they are
// passed on.
constexpr double kFrame = 1.0 / 60;

// The tests' clock. The first frame a test runs is number 1, so 0 can stand for "not yet".
uint64_t frameNow() {
    return Director::getInstance()->getTotalFrames();
}

// Records every update(dt) it gets, and runs a hook on each.
class Ticking : public Node {
  public:
    std::vector<float> deltas;
    // Null unless a test compares the order of updates with other work.
    std::vector<std::string>* log = nullptr;
    std::function<void()> onUpdate;
    void update(float dt) override {
        deltas.push_back(dt);
        if (log)
            log->push_back("update");
        if (onUpdate)
            onUpdate();
    }
};

// Puts an empty scene on the stage before each test body, so a node added to it is scheduled from
// frame 1 on.
class Schedules : public ::testing::Test {
  protected:
    Schedules() : scene_(Scene::create()) { Director::getInstance()->runWithScene(scene_); }

    // Hands the node to the scene and returns a bare pointer that owns nothing. With the default
    // argument the scene holds the reference the caller relies on; a test that will remove the
    // node and add it again passes a copy of its own RefPtr.
    template <class T = Node>
    T* add(RefPtr<T> node = makeRef<T>()) {
        T* raw = node.get();
        scene_->addChild(std::move(node));
        return raw;
    }

    // Declared before scene_, so the harness is built before the scene is created and destroyed
    // after the scene's reference is released.
    Harness h;
    RefPtr<Scene> scene_;
};

}  // namespace

TEST_F(Schedules, UpdateRunsEveryFrameWithTheFrameTimeUntilUnscheduled) {
    auto* node = add<Ticking>();
    node->scheduleUpdate();
    h.frames(3);
    ASSERT_EQ(node->deltas.size(), 3u);
    for (float dt : node->deltas) EXPECT_FLOAT_EQ(dt, kFrame);
    node->unscheduleUpdate();
    // Three more frames must leave the count at three.
    h.frames(3);
    EXPECT_EQ(node->deltas.size(), 3u);
}

// repeat counts the calls after the first, so 4 means five calls. A delay takes the place of the
// first interval: 0.2 s then 0.5 s gives frame 12, then 42 and 72.
struct IntervalCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    Frames expected;  // within the first 100 frames
};

class Intervals : public Schedules, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(Intervals, FireOnTheFramesTheirTimeComesRound) {
    const IntervalCase& c = GetParam();
    Node* node = add();
    Frames fired;
    node->schedule(
        "tick", [&](float) { fired.push_back(frameNow()); }, c.interval, c.repeat, c.delay);
    // The endless cases are cut off here: the half-second timer would next fire on frame 120, the
    // delayed one on 102.
    h.frames(100);
    EXPECT_EQ(fired, c.expected);
}

// The last case falls due at 1.8, 3.6, 5.4, 7.2, 9 and 10.8 frames, and each call comes on the
// first frame at or past that: 2, 4, 6, 8, 9, 11. Counting afresh from each call would give 10 and
// 12 at the end.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, Intervals,
    ::testing::Values(IntervalCase{"EveryFrame", 0, 4, 0, {1, 2, 3, 4, 5}},
                      IntervalCase{"HalfSecond", 0.5f, kRepeatForever, 0, {30, 60, 90}},
                      IntervalCase{"RepeatTwiceMeansThreeTimes", 0.25f, 2, 0, {15, 30, 45}},
                      IntervalCase{"DelayThenInterval", 0.5f, kRepeatForever, 0.2f, {12, 42, 72}},
                      // 0.3 s is 18 frames; 0.03 s is 1.8 frames and must keep its rate without drifting.
                      IntervalCase{"NotAWholeNumberOfFrames", 0.3f, 4, 0, {18, 36, 54, 72, 90}},
                      IntervalCase{"UnderTwoFrames", 0.05f * 0.6f, 5, 0, {2, 4, 6, 8, 9, 11}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Schedules, CallBacksAreToldTheTimeSinceTheirLastTurn) {
    Node* node = add();
    std::vector<float> slow, fast;
    node->schedule(
        "slow", [&](float elapsed) { slow.push_back(elapsed); }, 0.5f);
    // Shorter than a frame: one call a frame, each told about one frame.
    node->schedule(
        "fast", [&](float elapsed) { fast.push_back(elapsed); }, 0.004f);
    // 120 frames are two seconds: four turns of the slow timer, and one a frame for the fast one,
    // although 0.004 s fits into a frame about four times.
    h.frames(120);
    ASSERT_EQ(slow.size(), 4u);
    for (float e : slow) EXPECT_NEAR(e, 0.5, 1e-5);
    ASSERT_EQ(fast.size(), 120u);
    for (float e : fast) EXPECT_LT(e, 2 * kFrame);
}

TEST_F(Schedules, UnschedulingInsideTheCallBackStopsItAndSparesTheOthers) {
    Node* node = add();
    Frames self, other;
    // No interval is given, so the call-back would come every frame if it did not end itself.
    node->schedule("self", [&](float) {
        self.push_back(frameNow());
        node->unschedule("self");
    });
    // One call and two repeats end this timer on frame 3, which is why its key is gone as well by
    // the final check.
    node->schedule(
        "other", [&](float) { other.push_back(frameNow()); }, 0, 2);
    h.frames(5);
    EXPECT_EQ(self, Frames{1});
    EXPECT_EQ(other, (Frames{1, 2, 3}));
    EXPECT_FALSE(node->isScheduled("self"));
    EXPECT_FALSE(node->isScheduled("other"));
}

// Both timers fall due on frame 6. The one scheduled first runs first, and its unschedule must
// also cancel the call already due in that same frame.
TEST_F(Schedules, UnschedulingAnotherKeyInACallBackStopsItThatFrame) {
    Node* node = add();
    int later = 0;
    node->schedule(
        "first", [&](float) { node->unschedule("second"); }, 0.1f);
    node->schedule(
        "second", [&](float) { ++later; }, 0.1f);
    h.frames(30);
    EXPECT_EQ(later, 0);
}

TEST_F(Schedules, ScheduleOnceFiresOnceAndMayScheduleItselfAgain) {
    Node* node = add();
    Frames fired;
    // The function captures itself by reference to pass itself on, so the local must live until
    // the last call. Each link is 0.1 s, or 6 frames, counted from the frame that scheduled it: 6,
    // 12, 18.
    std::function<void(float)> again = [&](float) {
        fired.push_back(frameNow());
        // The third call schedules nothing, which leaves the key free for the check below.
        if (fired.size() < 3)
            node->scheduleOnce("chain", again, 0.1f);
    };
    node->scheduleOnce("chain", again, 0.1f);
    h.frames(60);
    EXPECT_EQ(fired, (Frames{6, 12, 18}));
    EXPECT_FALSE(node->isScheduled("chain"));
}

TEST_F(Schedules, SchedulingAKeyAgainReplacesIt) {
    Node* node = add();
    std::vector<std::string> log;
    node->schedule(
        "k", [&](float) { log.push_back("old"); }, 0.1f);
    h.frames(3);
    // The old timer has 3 of its 6 frames behind it and would fire on frame 6. The run goes on to
    // frame 9, where a new timer counting from here falls due.
    node->schedule(
        "k", [&](float) { log.push_back("new"); }, 0.1f);
    h.frames(6);
    EXPECT_EQ(log, std::vector<std::string>{"new"});
}

TEST_F(Schedules, AFrameRunsUpdatesThenTimersThenActions) {
    std::vector<std::string> log;
    auto* node = add<Ticking>();
    node->log = &log;
    // Set up in the order action, timer, update, the reverse of what is expected, so the result
    // comes from the frame's own order and not from the order of the calls.
    node->runAction(CallFunc::create([&] { log.push_back("action"); }));
    node->schedule("timer", [&](float) { log.push_back("timer"); });
    node->scheduleUpdate();
    h.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"update", "timer", "action"}));
}

TEST_F(Schedules, SchedulesOfANodeOffTheStageWaitAndRemovalWithCleanUpEndsThem) {
    // The test keeps this reference throughout, so the node outlives each removal from the scene.
    auto waiting = makeRef<Ticking>();
    Frames fired;
    waiting->scheduleUpdate();
    waiting->schedule(
        "t", [&](float) { fired.push_back(frameNow()); }, 0.1f);
    h.frames(10);
    EXPECT_TRUE(waiting->deltas.empty());
    EXPECT_TRUE(fired.empty());
    add(waiting);
    h.frames(6);
    EXPECT_EQ(waiting->deltas.size(), 6u);
    // The ten frames off the stage do not count: added after frame 10, the timer needs its full 6
    // frames.
    EXPECT_EQ(fired, Frames{16});

    scene_->removeChild(waiting.get(), false);
    h.frames(6);
    EXPECT_EQ(waiting->deltas.size(), 6u) << "off the stage without clean-up: paused";
    add(waiting);
    h.frames(6);
    EXPECT_EQ(waiting->deltas.size(), 12u);
    // Frames 17 to 22 pass while the node is off the stage. The count resumes with frame 23 and is
    // full on 28; had it run on meanwhile, there would be a call on 22.
    EXPECT_EQ(fired, (Frames{16, 28}));

    scene_->removeChild(waiting.get(), true);
    EXPECT_FALSE(waiting->isScheduled("t"));
    add(waiting);
    h.frames(12);
    EXPECT_EQ(waiting->deltas.size(), 12u) << "clean-up ended the schedules for good";
    EXPECT_EQ(fired, (Frames{16, 28}));
}

// The scene's reference is dropped while the node's own call-back is still running, so the
// call-back touches the node no more after the removal. Without an interval, a timer that lived on
// would have been called three times.
TEST_F(Schedules, ACallBackRemovingItsOwnNodeIsSafe) {
    Node* node = add();
    int calls = 0;
    node->schedule("bye", [&](float) {
        ++calls;
        node->removeFromParent(true);
    });
    h.frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

// What starts an action inside a frame, before that frame's action pass.
enum class Starter { IntervalTimer, PerFrameUpdate, MainThreadTask };

// Gives the first half of a generated test name, such as IntervalTimerOneFrame. GoogleTest needs
// these names to be unique within a suite and free of spaces.
std::string starterName(Starter starter) {
    switch (starter) {
        case Starter::IntervalTimer:
            return "IntervalTimer";
        case Starter::PerFrameUpdate:
            return "PerFrameUpdate";
        case Starter::MainThreadTask:
            return "MainThreadTask";
    }
    // Reached only by a value outside the enumerators; a function returning a string must not run
    // off its end.
    return "";
}

// An action or delay with the whole frames it must take. The duration is rounded up: 0.025 s is
// 1.5 frames, so 2.
struct StartedAction {
    const char* name;
    float seconds;
    uint64_t frames;  // from the frame it was started in to the frame it ends on
};

// Runs the same check for each way of starting work inside a frame. All three ways are lined up on
// frame 11, so the tests can expect one number whatever the starter.
class StartedInAFrame : public Schedules,
                        public ::testing::WithParamInterface<std::tuple<Starter, StartedAction>> {
  protected:
    // Calls start once, inside frame 11, the way the starter does.
    void arrange(Starter starter, const std::function<void()>& start) {
        switch (starter) {
            case Starter::IntervalTimer:
                // start is captured by value because the caller's std::function may be a temporary
                // that ends with arrange. What start itself refers to must still live until frame
                // 11.
                add()->schedule(
                    "start", [start](float) { start(); }, 11 * kFrame, 0);
                break;
            case Starter::PerFrameUpdate: {
                auto* ticking = add<Ticking>();
                ticking->onUpdate = [ticking, start] {
                    // The delta is recorded before the hook runs, so the size already includes the
                    // current frame: 11 means the eleventh update.
                    if (ticking->deltas.size() == 11)
                        start();
                };
                ticking->scheduleUpdate();
                break;
            }
            case Starter::MainThreadTask:
                // Unlike the other two, this way runs ten frames itself, so the posted task falls
                // into the eleventh. Callers must not assume that no frame has passed when arrange
                // returns.
                h.frames(10);
                Director::getInstance()->postToMainThread(start);
                break;
        }
    }
};

TEST_P(StartedInAFrame, AnActionEndsExactlyItsDurationAfterTheFrameItWasStartedIn) {
    // Named copies rather than a structured binding: lambdas below capture them.
    const Starter starter = std::get<0>(GetParam());
    const StartedAction c = std::get<1>(GetParam());
    constexpr float kEndX = 60;
    Node* mover = add();
    // Zero means not started. The loop below runs until the start sets it and gives up at frame
    // 100, so a start that never comes fails the assertion instead of hanging.
    uint64_t startedIn = 0;
    Frames ended;
    arrange(starter, [&] {
        startedIn = frameNow();
        mover->runAction(Sequence::create(
            {MoveTo::create(c.seconds, {kEndX, 0}), CallFunc::create([&] { ended.push_back(frameNow()); })}));
    });
    while (startedIn == 0 && frameNow() < 100) h.frame();
    ASSERT_EQ(startedIn, 11u);
    EXPECT_EQ(mover->getPositionX(), 0) << "no time has passed for it yet";
    // Stops one frame short of the end, where the node must not have arrived yet. For the
    // one-frame action this runs no frames at all.
    h.frames(static_cast<unsigned>(c.frames - 1));
    EXPECT_LT(mover->getPositionX(), kEndX);
    EXPECT_TRUE(ended.empty());
    h.frame();
    EXPECT_EQ(mover->getPositionX(), kEndX);
    // The call-back behind the move runs in the frame the move ends in. For 0.3 s that is 11 + 18
    // = 29.
    EXPECT_EQ(ended, Frames{startedIn + c.frames});
}

// Three starters times four durations make twelve tests.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, StartedInAFrame,
    ::testing::Combine(
        ::testing::Values(Starter::IntervalTimer, Starter::PerFrameUpdate, Starter::MainThreadTask),
        ::testing::Values(StartedAction{"OneFrame", 1.0f / 60, 1}, StartedAction{"ThreeTenths", 0.3f, 18},
                          // 1.5 frames: it ends on the first frame past its time.
                          StartedAction{"NotAWholeNumberOfFrames", 0.025f, 2},
                          StartedAction{"OneSecond", 1.0f, 60})),
    [](const auto& info) { return starterName(std::get<0>(info.param)) + std::get<1>(info.param).name; });

TEST_F(Schedules, ActionsRunBeforeATimerCallBackStillStepInItsFrame) {
    // Only what the frame itself starts waits: an action running since before the frame, on the
    // node the call-back starts another action on, keeps its pace.
    Node* node = add();
    // The first delay runs from before frame 1 and ends on 15. The timer fires on 6 and its delay
    // ends 6 frames later, on 12. Holding back everything on the node during frame 6 would push
    // the first to 16.
    Frames earlier, later;
    node->runAction(Sequence::create(
        {DelayTime::create(0.25f), CallFunc::create([&] { earlier.push_back(frameNow()); })}));
    node->schedule(
        "start",
        [&](float) {
            node->runAction(Sequence::create(
                {DelayTime::create(0.1f), CallFunc::create([&] { later.push_back(frameNow()); })}));
        },
        0.1f, 0);
    h.frames(30);
    EXPECT_EQ(earlier, Frames{15});
    EXPECT_EQ(later, Frames{12});
}

TEST_F(Schedules, ATimerStartedSequenceRunsItsOpeningCallBackInItsFrameAndTheRestOnTime) {
    Node* node = add();
    Frames calls;
    // Makes a new CallFunc on each use, as the sequence needs two separate ones.
    auto record = [&] { return CallFunc::create([&] { calls.push_back(frameNow()); }); };
    node->schedule(
        "start",
        [&](float) {
            node->runAction(Sequence::create({record(), DelayTime::create(0.1f), record()}));
        },
        0.1f, 0);
    h.frames(20);
    // The opening call-back takes no time, so it runs in frame 6, where the timer fired. The delay
    // then counts its 6 frames from there.
    EXPECT_EQ(calls, (Frames{6, 12}));
}

// A node that runs its start as it enters the stage.
struct Entering : Node {
    std::function<void()> onEntered;
    // The base class goes first, so the hook runs on a node that has already done its own
    // entering.
    void onEnter() override {
        Node::onEnter();
        if (onEntered)
            onEntered();
    }
};

// All durations run in one test, so the frame count carries on from one scene to the next and the
// expected end is taken relative to enteredIn.
TEST_F(Schedules, AnActionStartedAsASceneEntersEndsExactlyItsDurationAfterThatFrame) {
    for (const StartedAction& c :
         {StartedAction{"OneFrame", 1.0f / 60, 1}, StartedAction{"ThreeTenths", 0.3f, 18},
          StartedAction{"OneSecond", 1.0f, 60}}) {
        SCOPED_TRACE(c.name);
        constexpr float kEndX = 60;
        auto scene = Scene::create();
        auto entering = makeRef<Entering>();
        auto mover = Node::create();
        Node* moving = mover.get();
        uint64_t enteredIn = 0;
        Frames ended;
        entering->onEntered = [&] {
            enteredIn = frameNow();
            moving->runAction(Sequence::create({MoveTo::create(c.seconds, {kEndX, 0}),
                                                CallFunc::create([&] { ended.push_back(frameNow()); })}));
        };
        entering->addChild(mover);
        scene->addChild(entering);
        // The scene enters inside the next frame, not in this call: in the first pass the frame
        // number is still 0 here, and the non-zero check below would fail.
        Director::getInstance()->replaceScene(scene);
        h.frame();
        ASSERT_NE(enteredIn, 0u);
        EXPECT_EQ(moving->getPositionX(), 0) << "no time has passed for it yet";
        h.frames(static_cast<unsigned>(c.frames - 1));
        EXPECT_TRUE(ended.empty());
        h.frame();
        EXPECT_EQ(moving->getPositionX(), kEndX);
        EXPECT_EQ(ended, Frames{enteredIn + c.frames});
    }
}

// A timer scheduled by the frame's own work (a timer, an update, a main-thread task) counts its time
// from that frame: it fires exactly its delay later, whichever of them scheduled it.
class TimerStartedInAFrame : public StartedInAFrame {};

// Uses the same starters and durations as the action test, so timers and actions are held to the
// same frames: a delay of 0.025 s set in frame 11 fires on 13.
TEST_P(TimerStartedInAFrame, FiresExactlyItsDelayAfterTheFrameItWasScheduledIn) {
    const Starter starter = std::get<0>(GetParam());
    const StartedAction c = std::get<1>(GetParam());
    Node* node = add();
    uint64_t startedIn = 0;
    Frames fired;
    arrange(starter, [&] {
        startedIn = frameNow();
        // A repeat of 0 makes this a single call; any further one would show as a second entry in
        // fired.
        node->schedule(
            "later", [&](float) { fired.push_back(frameNow()); }, c.seconds, 0);
    });
    // Ample for the longest case, which fires on frame 11 + 60 = 71. The main-thread starter has
    // already run ten frames by now, so the total differs between starters.
    h.frames(150);
    ASSERT_EQ(startedIn, 11u);
    EXPECT_EQ(fired, Frames{startedIn + c.frames});
}

// A derived fixture is a suite of its own to GoogleTest and does not take over the values given to
// StartedInAFrame, so they are listed again.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, TimerStartedInAFrame,
    ::testing::Combine(
        ::testing::Values(Starter::IntervalTimer, Starter::PerFrameUpdate, Starter::MainThreadTask),
        ::testing::Values(StartedAction{"OneFrame", 1.0f / 60, 1}, StartedAction{"ThreeTenths", 0.3f, 18},
                          StartedAction{"NotAWholeNumberOfFrames", 0.025f, 2},
                          StartedAction{"OneSecond", 1.0f, 60})),
    [](const auto& info) { return starterName(std::get<0>(info.param)) + std::get<1>(info.param).name; });
