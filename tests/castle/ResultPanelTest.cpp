// The result panel on its own: what it shows, that it reports its button to the target it was made
// for (every press, no guard) and that without a target or handler the button does nothing.
#include <gtest/gtest.h>

#include <vector>

#include "Harness.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "puzzles/castle/MyWinLayer.h"

using namespace engine;

namespace {

// Stands in for the layer that owns the panel. It is a Layer so that it can be the panel's parent
// as well as its target, and it keeps the codes in the order of the presses.
struct Recorder : Layer {
    std::vector<int> codes;
    void pressed(int code) { codes.push_back(code); }
};

// Puts a panel on a running scene. The harness is declared first, so it is built before the target
// and destroyed after it.
struct PanelOnStage {
    tuffles::testing::Harness h;
    RefPtr<Recorder> target = makeRef<Recorder>();
    // A plain pointer is enough, because the target holds the panel as a child while the stage
    // exists.
    MyWinLayer* panel = nullptr;

    explicit PanelOnStage(bool withHandler) {
        auto made = withHandler ? MyWinLayer::createTheWinLayer(target.get(), &Recorder::pressed)
                                : MyWinLayer::createTheWinLayer(target.get(), MyWinLayer::Handler());
        panel = made.get();
        made->createTheLayer();
        auto scene = Scene::create();
        scene->addChild(target);
        target->addChild(made, 99);
        Director::getInstance()->runWithScene(scene);
        h.frame();
    }
};

TEST(ResultPanel, ShowsItsContentAndSoundsOnceOnEntering) {
    PanelOnStage stage(true);
    struct Expected {
        int tag;
        const char* picture;
        Vec2 place;
    } pictures[] = {{1001, "winGame/guang.png", {640, 384}},
                    {1002, "winGame/finish.png", {640, 384}},
                    {1003, "winGame/lian2.png", {636, 506}}};
    for (const auto& e : pictures) {
        auto* sprite = dynamic_cast<Sprite*>(stage.panel->getChildByTag(e.tag));
        ASSERT_NE(sprite, nullptr) << e.tag;
        EXPECT_EQ(sprite->getTexture()->key(), e.picture);
        EXPECT_EQ(sprite->getPosition(), e.place);
        EXPECT_EQ(sprite->getZOrder(), 600);
    }
    Node* dim = stage.panel->getChildren().front().get();
    EXPECT_EQ(dim->className(), "LayerColor");
    EXPECT_EQ(dim->getOpacity(), 180);
    Node* menu = stage.panel->getChildByTag(1007);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), Vec2(500, 120));
    EXPECT_EQ(stage.h.count("effect", "file", "winGame/winVoid.mp3"), 1u);

    Node* glow = stage.panel->getChildByTag(1001);
    // The rotation adds up instead of starting again at 360, so four half turns are expected to
    // read 720. The 3 degrees allowed equal 0.05 s at 60 degrees a second.
    for (int halfTurns = 1; halfTurns <= 4; ++halfTurns) {
        stage.h.advance(3);
        EXPECT_NEAR(glow->getRotation(), 180.f * float(halfTurns), 3)
            << "a turn every 6 s, for as long as it is shown";
    }
    EXPECT_TRUE(stage.h.events("missing").empty()) << stage.h.traceText();
}

TEST(ResultPanel, EveryPressOfContinueReachesTheTargetWithCodeOne) {
    PanelOnStage stage(true);
    stage.h.tap(500, 120);
    // The second press shows that the panel neither disables its button nor goes away by itself;
    // guarding against repeats is left to the target.
    stage.h.tap(500, 120);
    EXPECT_EQ(stage.target->codes, (std::vector<int>{1, 1}));
}

TEST(ResultPanel, WithoutAHandlerTheButtonDoesNothing) {
    PanelOnStage stage(false);
    stage.h.tap(500, 120);
    EXPECT_TRUE(stage.target->codes.empty());
    EXPECT_NE(stage.h.scene(), nullptr);
}

}  // namespace
