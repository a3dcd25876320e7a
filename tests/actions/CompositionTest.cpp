// Sequences, spawns and repeats: time left over in a frame goes on to what follows, instants run once on
// the frame their turn comes, and the whole ends when its last part does.
#include "Stage.h"

using namespace engine;
using tuffles::testing::Stage;
using Frames = std::vector<uint64_t>;

class Composition : public Stage {};

TEST_F(Composition, ACallBackAfterAMoveRunsOnTheFrameTheMoveEnds) {
    Node* node = add();
    Frames calls;
    Vec2 seenAtCall;
    // 0.3 s is 18 frames of 1/60 s. The call back stores the position it sees, so the test also
    // proves that the move has landed before the next part runs.
    node->runAction(Sequence::create({MoveTo::create(0.3f, {90, 30}), CallFunc::create([&] {
                                          calls.push_back(frameNow());
                                          seenAtCall = node->getPosition();
                                      })}));
    h.frames(40);
    EXPECT_EQ(calls, Frames{18});
    EXPECT_EQ(seenAtCall, Vec2(90, 30));
}

TEST_F(Composition, LeftOverTimeStartsTheNextPartInTheSameFrame) {
    Node* node = add();
    // 0.025 s is a frame and a half: the second move must already be a third of a frame in by frame 2.
    node->runAction(Sequence::create({MoveBy::create(0.025f, {10, 0}), MoveBy::create(0.05f, {0, 30})}));
    h.frames(2);
    EXPECT_EQ(node->getPositionX(), 10);
    // Two frames are 0.0333 s; the first move takes 0.025 s and leaves 0.0083 s, a sixth of the
    // second move, so y is about 5.
    EXPECT_NEAR(node->getPositionY(), 30 * (2.0 / 60 - 0.025) / 0.05, 1e-3);
    h.frames(3);
    EXPECT_EQ(node->getPosition(), Vec2(10, 30));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composition, InstantsRunOnceEvenWhenOneStepJumpsPastThem) {
    Node* node = add();
    Frames a, b, c;
    node->runAction(Sequence::create({DelayTime::create(0.1f), recordFrame(a), DelayTime::create(0.1f),
                                      recordFrame(b), MoveTo::create(1, {100, 0}), recordFrame(c)}));
    // One 0.7 s step in place of sixtieths crosses both delays at once: 0.7 - 0.1 - 0.1 leaves 0.5
    // s for the 1 s move.
    Director::getInstance()->mainLoop(0.7);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 1u);
    EXPECT_TRUE(c.empty());
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3) << "the move got the half second left after the delays";
    Director::getInstance()->mainLoop(5);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(c.size(), 1u);
    EXPECT_EQ(node->getPositionX(), 100);
}

TEST_F(Composition, InstantsAtTheStartAndBackToBackRunInOrderOnTheFirstFrame) {
    Node* node = add();
    std::vector<std::string> log;
    // The node starts hidden, so only Show can make the log read "shown"; the closing Hide is
    // checked apart, by the state after the frame.
    node->setVisible(false);
    node->runAction(Sequence::create(
        {CallFunc::create([&] { log.push_back("first"); }), Show::create(),
         CallFuncN::create([&](Node* n) { log.push_back(n->isVisible() ? "shown" : "hidden"); }),
         Hide::create()}));
    EXPECT_TRUE(log.empty()) << "nothing runs before the first frame";
    h.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "shown"}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composition, CallBacksGetTheirNodeAndData) {
    Node* node = add();
    int payload = 7;
    Node* seenNode = nullptr;
    void* seenData = nullptr;
    node->runAction(CallFuncND::create(
        [&](Node* n, void* d) {
            seenNode = n;
            seenData = d;
        },
        &payload));
    h.frame();
    EXPECT_EQ(seenNode, node);
    EXPECT_EQ(seenData, &payload);
}

TEST_F(Composition, SpawnLastsAsLongAsItsLongestPart) {
    Node* node = add();
    Frames done;
    node->runAction(
        Sequence::create({Spawn::create({MoveTo::create(0.5f, {50, 0}), FadeOut::create(0.2f),
                                         Sequence::create({DelayTime::create(0.1f), recordFrame(done)})}),
                          recordFrame(done)}));
    // 0.2 s in, the fade is complete while the move has done 12 of its 30 frames, so the spawn
    // must still be running.
    h.frames(12);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_LT(node->getPositionX(), 50);
    h.frames(18);
    EXPECT_EQ(node->getPositionX(), 50);
    // 6 comes from the inner sequence after 0.1 s; 30 from the outer one, which has to wait for
    // the 0.5 s move and not for the parts that end sooner.
    EXPECT_EQ(done, (Frames{6, 30}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composition, RepeatRestartsItsPartAndEndsOnTheLastRound) {
    Node* node = add();
    Frames rounds;
    node->runAction(
        Repeat::create(Sequence::create({MoveBy::create(0.1f, {10, 0}), recordFrame(rounds)}), 3));
    // Three rounds of 6 frames end on frame 18, so one frame earlier the repeat must still be
    // there.
    h.frames(17);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    h.frame();
    EXPECT_EQ(rounds, (Frames{6, 12, 18}));
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composition, RepeatsCarryTheRemainderIntoTheNextRound) {
    // A round of 0.01 s is shorter than a frame: every round must still count.
    Node* node = add();
    int finite = 0, forever = 0;
    node->runAction(Repeat::create(
        Sequence::create({DelayTime::create(0.01f), CallFunc::create([&] { ++finite; })}), 50));
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.01f), CallFunc::create([&] { ++forever; })})));
    // Three frames are 0.05 s, five rounds of 0.01 s. A repeat that dropped the time left over
    // would manage one round a frame and count 3.
    h.frames(3);
    EXPECT_EQ(finite, 5);
    EXPECT_EQ(forever, 5);
    // At 60 frames one second has passed: 100 rounds for the endless repeat, while the finite one
    // stopped at 50 and has left the node.
    h.frames(57);
    EXPECT_EQ(finite, 50);
    EXPECT_EQ(forever, 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Composition, RepeatForeverOfASequenceKeepsItsRhythm) {
    Node* node = add();
    Frames ticks;
    node->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(0.25f, {4, 0}), recordFrame(ticks), MoveBy::create(0.25f, {-4, 0})})));
    h.frames(120);
    // A round is 30 frames and the record sits in its middle, hence 15 and then 30 more each time.
    EXPECT_EQ(ticks, (Frames{15, 45, 75, 105}));
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
}

TEST_F(Composition, RepeatOfAnInstantRunsItEveryTime) {
    Node* node = add();
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    // An instant takes no time, so all four rounds fit in the first frame.
    h.frame();
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composition, NestedCompositesKeepExactTimings) {
    Node* node = add();
    Frames calls;
    auto round = [&] { return Sequence::create({DelayTime::create(0.05f), recordFrame(calls)}); };
    node->runAction(Sequence::create({Repeat::create(round(), 2),
                                      Spawn::create({DelayTime::create(0.2f), Repeat::create(round(), 2)}),
                                      recordFrame(calls)}));
    h.frames(60);
    // A round is 3 frames: the first repeat records 3 and 6, the one in the spawn 9 and 12. The
    // spawn's own 0.2 s delay holds the last record back until 6 + 12 = 18.
    EXPECT_EQ(calls, (Frames{3, 6, 9, 12, 18}));
}

TEST_F(Composition, ClonesRunIndependently) {
    Node* first = add();
    Node* second = add();
    int calls = 0;
    auto original = Sequence::create({MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { ++calls; })});
    auto repeat = RepeatForever::create(original);
    first->runAction(repeat->clone());
    h.frames(3);
    second->runAction(repeat->clone());
    h.frames(6);
    // The first clone has run 9 frames, a round of 6 and half of the next; the second only 6. Both
    // call backs count into the same variable, hence 2.
    EXPECT_NEAR(first->getPositionX(), 10 + 5, 1e-4);
    EXPECT_NEAR(second->getPositionX(), 10, 1e-4);
    EXPECT_EQ(calls, 2);
}
