// Actions meeting the node's life: removing itself, blinking, frame animations, being stopped, and nodes
// that are not on the stage yet.
#include "Stage.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

using namespace engine;
using tuffles::testing::Stage;
using Frames = std::vector<uint64_t>;

namespace {

RefPtr<Texture2D> makeTexture(const char* key) {
    Image image;
    image.width = 16;
    image.height = 16;
    image.rgba.assign(16 * 16 * 4, 255);
    return Texture2D::createWithImage(std::move(image), key);
}

// Cuts 4 x 4 cells from the texture's top row, named f0, f1 and so on, which is what the tests
// compare. The 16-pixel textures used here hold four such cells in a row, so count must not go
// above 4.
std::vector<RefPtr<SpriteFrame>> makeFrames(Texture2D* texture, int count) {
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(SpriteFrame::create(RefPtr<Texture2D>(texture), Rect(float(i * 4), 0, 4, 4), false,
                                             {}, Size(4, 4), "f" + std::to_string(i)));
    return frames;
}

}  // namespace

class Lifecycle : public Stage {};

TEST_F(Lifecycle, RemoveSelfLeavesTheParentWithCleanUp) {
    // This reference keeps the node alive after its removal, so the checks below can still read
    // it.
    auto owned = Node::create();
    Node* node = add(owned);
    int otherSteps = 0;
    node->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(1.0f / 60), CallFunc::create([&] { ++otherSteps; })})));
    h.frames(5);
    EXPECT_EQ(node->getParent(), scene_.get());
    h.frame();
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "clean-up stops the node's other actions";
    const int stepsAtRemoval = otherSteps;
    h.frames(10);
    EXPECT_EQ(otherSteps, stepsAtRemoval);
}

TEST_F(Lifecycle, NothingAfterRemoveSelfRunsOnceTheNodeIsCleanedUp) {
    RefPtr<Node> node = add();  // kept so that it can be looked at once removed
    int after = 0;
    // Instants back to back run in one frame, so the call back would follow at once; the clean-up
    // done by the removal has to stop the sequence in mid-step.
    node->runAction(Sequence::create({RemoveSelf::create(), CallFunc::create([&] { ++after; })}));
    h.frames(3);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(after, 0);
}

TEST_F(Lifecycle, RemoveSelfOfTheLastReferenceDestroysTheNodeSafely) {
    bool gone = false;
    // Reports its destruction through a flag outside the node, which can still be read once the
    // node is gone.
    struct Watched : Node {
        bool& gone;
        explicit Watched(bool& g) : gone(g) {}
        ~Watched() override { gone = true; }
    };
    Node* node = add(makeRef<Watched>(gone));
    node->runAction(Sequence::create({DelayTime::create(0.05f), RemoveSelf::create()}));
    // This move is still running when the node dies on frame 3, so the frames after that would
    // step it on a destroyed node if it were not dropped.
    node->runAction(MoveBy::create(1, {10, 0}));
    h.frames(3);
    EXPECT_TRUE(gone);
    h.frames(3);
}

TEST_F(Lifecycle, BlinkTogglesAndRestoresTheVisibilityItFound) {
    for (bool startVisible : {true, false}) {
        Node* node = add();
        node->setVisible(startVisible);
        node->runAction(Blink::create(1, 5));
        int hiddenFrames = 0, hiddenRuns = 0;
        bool wasHidden = false;
        for (int i = 0; i < 59; ++i) {
            h.frame();
            const bool hidden = !node->isVisible();
            hiddenFrames += hidden;
            // Counts only the change from shown to hidden. wasHidden starts false, so a node
            // hidden on the first frame counts as its first blink.
            hiddenRuns += hidden && !wasHidden;
            wasHidden = hidden;
        }
        EXPECT_EQ(hiddenRuns, 5) << "five blinks";
        EXPECT_NEAR(hiddenFrames, 30, 5) << "hidden for about half of each blink";
        h.frame();
        EXPECT_EQ(node->isVisible(), startVisible);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(Lifecycle, ABlinkStoppedWhileHiddenShowsTheNodeAgain) {
    Node* node = add();
    node->runAction(Blink::create(2, 7));
    h.frame();
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(Lifecycle, AnimateShowsEachFrameForItsDelay) {
    auto texture = makeTexture("anim.png");
    auto frames = makeFrames(texture, 3);
    auto sprite = Sprite::createWithTexture(texture);
    add(sprite);
    auto animation = Animation::create(frames, 0.1f, 2);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
    sprite->runAction(Animate::create(animation));
    std::vector<std::string> shown;
    for (int i = 0; i < 36; ++i) {
        h.frame();
        shown.push_back(sprite->displayFrame() ? sprite->displayFrame()->getName() : "none");
    }
    std::vector<std::string> expected;
    // Frame k shows from k × 0.1 s: the first frame of the animation is seen from the first video frame.
    for (int i = 1; i <= 36; ++i) {
        // Each animation frame lasts 6 video frames, so i / 6 counts the changes so far: i = 5
        // gives f0, 6 gives f1, 18 gives 3 and so f0 again. Without the limit of 5, i = 36 would
        // expect a third loop instead of f2 being held.
        int index = std::min(5, i / 6);
        expected.push_back("f" + std::to_string(index % 3));
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(Lifecycle, AnimateRestoresTheOriginalFrameWhenAskedTo) {
    auto texture = makeTexture("anim.png");
    auto frames = makeFrames(texture, 4);
    auto original = SpriteFrame::create(texture, Rect(0, 8, 8, 8), false, {}, Size(8, 8), "idle");
    auto sprite = Sprite::createWithSpriteFrame(original);
    add(sprite);
    auto keeps = Animation::create(frames, 0.05f);
    auto restores = Animation::create(frames, 0.05f);
    restores->setRestoreOriginalFrame(true);

    sprite->runAction(Animate::create(keeps));
    h.frames(12);
    EXPECT_EQ(sprite->displayFrame()->getName(), "f3");

    // The first run left f3 showing; the restoring one returns to whatever it finds at its start,
    // so idle has to be put back first.
    sprite->setDisplayFrame(original);
    sprite->runAction(Animate::create(restores));
    h.frames(6);
    EXPECT_EQ(sprite->displayFrame()->getName(), "f2");
    h.frames(6);
    EXPECT_EQ(sprite->displayFrame(), original.get());

    sprite->runAction(Animate::create(restores));
    h.frames(4);
    sprite->stopAllActions();
    EXPECT_EQ(sprite->displayFrame(), original.get()) << "stopped mid-way it restores too";
}

TEST_F(Lifecycle, AnimateOnAPictureSpriteRestoresThePicture) {
    auto picture = makeTexture("picture.png");
    auto sprite = Sprite::createWithTexture(picture);
    add(sprite);
    auto sheet = makeTexture("sheet.png");
    auto animation = Animation::create(makeFrames(sheet, 2), 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    h.frames(3);
    EXPECT_EQ(sprite->getTexture(), sheet.get());
    h.frames(9);
    EXPECT_EQ(sprite->getTexture(), picture.get());
    // The frames came from another texture and were 4 x 4, so both the texture and the full 16 x
    // 16 rectangle have to come back.
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 16, 16));
}

TEST_F(Lifecycle, AnAnimationStartedByATimerShowsItsFirstFrameInThatFrame) {
    auto texture = makeTexture("anim.png");
    auto sprite = Sprite::createWithTexture(texture);
    add(sprite);
    auto shown = [&] { return sprite->displayFrame() ? sprite->displayFrame()->getName() : "the picture"; };
    Frames started;
    sprite->schedule(
        "start",
        [&](float) {
            started.push_back(frameNow());
            sprite->runAction(Animate::create(Animation::create(makeFrames(texture, 3), 0.1f)));
        },
        0.1f, 0);
    h.frames(6);
    ASSERT_EQ(started, Frames{6});
    EXPECT_EQ(shown(), "f0");
    // Frame 11 is only 5 frames after the start on frame 6; the change falls on frame 12, so the
    // start frame itself uses up no time.
    h.frames(5);
    EXPECT_EQ(shown(), "f0");
    h.frame();
    EXPECT_EQ(shown(), "f1") << "the second frame shows 0.1 s after the start";
}

TEST_F(Lifecycle, StoppedActionsLeaveTheNodeWhereTheyWere) {
    Node* node = add();
    Frames calls;
    auto move = MoveTo::create(1, {60, 0});
    move->setTag(4);
    node->runAction(move);
    Action* pending = node->runAction(Sequence::create({DelayTime::create(0.5f), recordFrame(calls)}));
    // 10 of 60 frames over 60 points put x at 10. The sequence would record on frame 30, so the 60
    // frames after the stop would reveal it if it still ran.
    h.frames(10);
    node->stopActionByTag(4);
    node->stopAction(pending);
    const Vec2 where = node->getPosition();
    EXPECT_NEAR(where.x, 10, 1e-3);
    h.frames(60);
    EXPECT_EQ(node->getPosition(), where);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Lifecycle, ACallBackStoppingItsOwnNodeEndsTheRestOfItsSequence) {
    Node* node = add();
    int later = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                          CallFunc::create([&] { ++later; })})));
    // Rounds would end on frames 6, 12 and 18, so 20 frames also show that the repeat starts no
    // new round after the stop.
    h.frames(20);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Lifecycle, AnActionOnANodeOffTheStageWaitsUntilItEnters) {
    auto node = Node::create();
    Frames calls;
    node->runAction(Sequence::create({MoveTo::create(0.3f, {30, 0}), recordFrame(calls)}));
    h.frames(30);
    EXPECT_EQ(node->getPositionX(), 0);
    add(node);
    h.frames(17);
    EXPECT_LT(node->getPositionX(), 30);
    h.frame();
    EXPECT_EQ(node->getPositionX(), 30);
    // The 30 frames off the stage count for nothing, then the move takes 18: 48.
    EXPECT_EQ(calls, Frames{48});
}

TEST_F(Lifecycle, ActionsStartedDuringTheActionPassBeginNextFrame) {
    // Who gets the new action: the node being stepped, one with an action of its own still to be
    // stepped in this pass, or one with none running.
    enum class Target { SameNode, NodeStepsLaterInThePass, NodeWithoutActions };
    for (Target target : {Target::SameNode, Target::NodeStepsLaterInThePass, Target::NodeWithoutActions}) {
        SCOPED_TRACE(static_cast<int>(target));
        Node* node = add();
        Node* other = add();
        Node* moved = target == Target::SameNode ? node : other;
        // The frame count goes on from one case to the next, so the expected frames are relative
        // to this.
        const uint64_t start = frameNow();
        Frames calls;
        node->runAction(Sequence::create(
            {DelayTime::create(0.1f), CallFunc::create([&] {
                 moved->runAction(Sequence::create({MoveBy::create(0.05f, {3, 0}), recordFrame(calls)}));
             })}));
        // An endless delay gives the other node something to step without moving it.
        if (target == Target::NodeStepsLaterInThePass)
            other->runAction(RepeatForever::create(DelayTime::create(1)));
        h.frames(6);
        EXPECT_EQ(moved->getPositionX(), 0);
        h.frames(2);
        EXPECT_LT(moved->getPositionX(), 3);
        h.frame();
        // The call back runs on start + 6 and the new 0.05 s move takes 3 frames from the next one
        // on; stepped in the same pass it would end on start + 8.
        EXPECT_EQ(calls, Frames{start + 9});
        EXPECT_EQ(moved->getPositionX(), 3);
        node->stopAllActions();
        other->stopAllActions();
    }
}
