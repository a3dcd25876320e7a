/*
 * Checks the node tree: the order and lookup of children, what removal does to running actions,
 * conversion between node, parent and world space, and the refusal of misuse. Tests that count
 * steps run a scene under a Harness, because a node's actions advance only while it is on stage.
 * The geometry tests mostly use loose nodes, in a space where y grows upwards and rotation is in
 * degrees, clockwise.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Harness.h"
#include "TestNodes.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

using namespace engine;
using tuffles::testing::CountingAction;
using tuffles::testing::Harness;

namespace {

// The tolerance absorbs float rounding from the sines and the chained transforms; exact comparison
// would fail on a quarter turn.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

// The size matters because an anchor is a fraction of it: on an empty node, moving the anchor
// would change nothing.
RefPtr<Node> sized(float w, float h) {
    auto n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

}  // namespace

TEST(NodeChildren, TagLookupFollowsDrawingOrder) {
    auto parent = Node::create();
    auto high = Node::create();
    auto low = Node::create();
    auto sameZFirst = Node::create();
    auto sameZSecond = Node::create();
    // The arguments after the child are z-order and tag. The highest child goes in first so that
    // the order of adding and the order of drawing disagree.
    parent->addChild(high, 5, 7);
    parent->addChild(low, -2, 7);
    parent->addChild(sameZFirst, 1, 9);
    parent->addChild(sameZSecond, 1, 9);
    EXPECT_EQ(parent->getChildByTag(7), low.get()) << "two children with one tag: the lower z-order is found";
    EXPECT_EQ(parent->getChildByTag(9), sameZFirst.get()) << "same z-order: the one added first";
    EXPECT_EQ(parent->getChildByTag(42), nullptr);

    std::vector<Node*> order;
    for (auto& c : parent->getChildren()) order.push_back(c.get());
    // Sorted by z-order as -2, 1, 1, 5, with the two equal ones kept in the order they were added.
    EXPECT_EQ(order, (std::vector<Node*>{low.get(), sameZFirst.get(), sameZSecond.get(), high.get()}));

    // This lifts low from -2 to 10, past high at 5, so the same tag now finds the other child.
    parent->reorderChild(low.get(), 10);
    EXPECT_EQ(parent->getChildByTag(7), high.get());
}

TEST(NodeChildren, RemovalWithCleanupStopsActionsWithoutItTheyResume) {
    Harness h;
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    int cleanedSteps = 0, keptSteps = 0;
    auto cleaned = Node::create();
    auto kept = Node::create();
    scene->addChild(cleaned, 0, 1);
    scene->addChild(kept, 0, 2);
    cleaned->runAction(makeRef<CountingAction>(10.f, cleanedSteps));
    kept->runAction(makeRef<CountingAction>(10.f, keptSteps));
    h.frames(2);
    EXPECT_EQ(cleanedSteps, 2);

    // The local reference keeps the node alive after removal, so its action count can still be
    // asked for.
    scene->removeChildByTag(1, true);
    EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0u);
    // Without cleanup the action stays attached but stands still, which is why the count is 1
    // while the steps stop at 2.
    scene->removeChild(kept.get(), false);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    h.frames(3);
    EXPECT_EQ(cleanedSteps, 2);
    EXPECT_EQ(keptSteps, 2) << "a node off the stage is paused";

    scene->addChild(kept, 0, 2);
    h.frames(1);
    // The third step belongs to the same action, which went on from where it was paused.
    EXPECT_EQ(keptSteps, 3) << "back on the stage it resumes";
}

TEST(NodeChildren, ANodeDyingWithRunningActionsAndSchedulesLeavesNothingBehind) {
    Harness h;
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    int steps = 0, calls = 0;
    {
        // The inner scope ends the last reference to the node. It has to die there, before the
        // frames below are stepped.
        auto doomed = Node::create();
        scene->addChild(doomed, 0, 3);
        doomed->runAction(makeRef<CountingAction>(5.f, steps));
        doomed->schedule("tick", [&](float) { ++calls; });
        h.frame();
        // Removing without cleanup leaves the action and the schedule in place, so it is the
        // node's own destruction that must take them away.
        scene->removeChild(doomed.get(), false);
    }
    // Anything still registered for the dead node would run in these frames and raise a counter
    // above 1.
    h.frames(3);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(calls, 1);
}

TEST(NodeTransform, BoundingBoxInParentSpace) {
    struct Case {
        const char* name;
        Vec2 anchor;
        Vec2 position;
        float sx, sy, rotation;
        Rect expected;
    };
    // The origin is the position less the anchor's share of the scaled size. In the scaled case
    // the size is 200 by 25, so the origin is 100 - 100 = 0 and 100 - 12.5 = 87.5. The quarter
    // turn swaps the sides to 50 by 100, which gives 100 - 25 = 75 and 100 - 50 = 50.
    const Case cases[] = {
        {"anchor at the corner", {0, 0}, {10, 20}, 1, 1, 0, {10, 20, 100, 50}},
        {"anchor in the middle", {0.5f, 0.5f}, {100, 100}, 1, 1, 0, {50, 75, 100, 50}},
        {"scaled about the anchor", {0.5f, 0.5f}, {100, 100}, 2, 0.5f, 0, {0, 87.5f, 200, 25}},
        {"turned a quarter", {0.5f, 0.5f}, {100, 100}, 1, 1, 90, {75, 50, 50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = sized(100, 50);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        Rect box = n->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3);
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3);
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3);
    }
}

TEST(NodeTransform, PositiveRotationTurnsClockwise) {
    // No anchor is set, and the expected points hold only if the node turns about its corner:
    // about its middle, (1, 0) would land at (-5, 4).
    auto n = sized(10, 10);
    n->setRotation(90);
    // A point to the right of the origin ends up below it when turned clockwise.
    expectNear(n->convertToWorldSpace(Vec2(1, 0)), Vec2(0, -1));
    // The same turn maps (x, y) to (y, -x), so a point above the origin ends up to its right.
    expectNear(n->convertToWorldSpace(Vec2(0, 1)), Vec2(1, 0));
}

TEST(NodeTransform, WorldAndNodeSpaceRoundTripThroughParents) {
    auto root = sized(100, 100);
    root->setPosition(200, 100);
    root->setScale(2);
    auto child = sized(20, 20);
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(30);
    root->addChild(child);

    // Measured from the anchor, (0, 0) is the point the child turns about, so its 30 degrees have
    // no effect: 200 + 2 * 10 = 220 and 100 + 2 * 10 = 120.
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(220, 120));
    // An arbitrary point: only the way there and back is checked, which would expose an inverse
    // that does not match its transform.
    Vec2 world(233, 141);
    expectNear(child->convertToWorldSpace(child->convertToNodeSpace(world)), world);
    expectNear(root->convertToNodeSpace(Vec2(220, 120)), Vec2(10, 10));
}

TEST(NodeTransform, LayersAndScenesArePlacedByTheirCorner) {
    Harness h;
    auto layer = Layer::create();
    layer->setPosition(30, 40);
    // The layer has this size without being given one.
    EXPECT_EQ(layer->getContentSize(), Size(1280, 768));
    Rect box = layer->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 30, 1e-3);
    EXPECT_NEAR(box.origin.y, 40, 1e-3);
    layer->setScale(0.5f);
    // Scaled about its centre, as the anchor says.
    box = layer->getBoundingBox();
    // The position still places the unscaled corner at 30, but scaling pulls both edges towards
    // the centre: (1280 - 640) / 2 = 320 on the left.
    EXPECT_NEAR(box.origin.x, 30 + 320, 1e-3);
    EXPECT_NEAR(box.size.width, 640, 1e-3);
}

// A misuse of the tree is refused and said once in the log, naming the classes involved, so it
// shows in a trace instead of passing unnoticed; the tree stays as it was.
TEST(NodeChildren, MisusesAreRefusedWithOneLogLineNamingTheClasses) {
    Harness h;
    auto layer = Layer::create();
    auto other = Node::create();
    auto sprite = Sprite::create();
    layer->addChild(sprite);
    struct Case {
        const char* name;
        std::function<void()> misuse;
        const char* says;
    } cases[] = {
        {"a second parent", [&] { other->addChild(sprite); },
         "addChild: the Sprite already has a parent (Layer); not added to the Node"},
        {"its own child", [&] { layer->addChild(layer); },
         "addChild: a Layer cannot be its own child; not added"},
        {"removing a stranger", [&] { other->removeChild(sprite.get(), true); },
         "removeChild: the Sprite is no child of the Node; nothing removed"},
        {"reordering a stranger", [&] { other->reorderChild(sprite.get(), 3); },
         "reorderChild: the Sprite is no child of the Node; not reordered"},
    };
    // The cases share one tree, so each relies on the one before having left it untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing here makes the single log event below belong to this case alone.
        h.clearTrace();
        c.misuse();
        auto logs = h.events("log");
        ASSERT_EQ(logs.size(), 1u) << h.traceText();
        // The whole text is compared, so a change of wording in the engine's messages has to be
        // made in the table too.
        EXPECT_EQ(logs[0]->str("text"), c.says);
        EXPECT_EQ(sprite->getParent(), layer.get());
        EXPECT_EQ(layer->getChildrenCount(), 1u);
        EXPECT_EQ(other->getChildrenCount(), 0u);
    }
}
