/*
 * Sends simulated finger events and back key presses through the harness into a running scene and
 * checks who hears them and in what order. Probe layers append to one shared log, so a test
 * compares the whole exchange with a single expected list, and a call that must not happen shows
 * up as an extra entry. The menu tests combine a button with such a probe: a touch released on the
 * button raises the click count, while one the menu refuses lands in the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/TextureCache.h"

using namespace engine;
using tuffles::testing::Harness;

namespace {

// A layer whose handler claims touches inside its box and records every call.
class ProbeLayer : public Layer {
  public:
    ProbeLayer(std::string name, std::vector<std::string>& log, bool claims)
        : name_(std::move(name)), log_(log), claims_(claims) {}
    // The answer is the flag given at construction, whatever the position of the touch. The call
    // is logged before answering, so a layer that declines still leaves its "began" entry.
    bool onTouchBegan(Touch*) override {
        log_.push_back(name_ + ":began");
        return claims_;
    }
    void onTouchMoved(Touch*) override { log_.push_back(name_ + ":moved"); }
    void onTouchEnded(Touch*) override { log_.push_back(name_ + ":ended"); }
    void onTouchCancelled(Touch*) override { log_.push_back(name_ + ":cancelled"); }

  private:
    std::string name_;
    std::vector<std::string>& log_;
    bool claims_;
};

// Returns a layer that is fully set up but not yet in a scene; the caller's addChild decides the
// order among equal priorities.
RefPtr<ProbeLayer> probe(std::string name, std::vector<std::string>& log, int priority, bool swallows,
                         bool claims = true) {
    auto layer = makeRef<ProbeLayer>(std::move(name), log, claims);
    layer->setTouchPriority(priority);
    layer->setSwallowsTouches(swallows);
    layer->setTouchEnabled(true);
    return layer;
}

using Log = std::vector<std::string>;

}  // namespace

// "late" is added first but has priority 5, so it runs after the two at 0, which keep their order
// of adding.
TEST(TouchDispatch, LowerPriorityRunsFirstAndEqualOnesInOrderAdded) {
    Log log;  // outlives the harness, whose clean-up still reports
    Harness h;
    auto scene = Scene::create();
    scene->addChild(probe("late", log, 5, false));
    scene->addChild(probe("first", log, 0, false));
    scene->addChild(probe("second", log, 0, false));
    Director::getInstance()->runWithScene(scene);
    h.down(10, 10);
    EXPECT_EQ(log, (Log{"first:began", "second:began", "late:began"}));
}

// "declines" also has swallowing switched on, yet the touch passes on to the next layer:
// swallowing takes effect only together with a claim. "swallower" then claims at priority 0, so
// "behind" at 1 does not even get the began call.
TEST(TouchDispatch, OnlyClaimersGetTheRestAndSwallowingStopsTheOthers) {
    Log log;  // outlives the harness, whose clean-up still reports
    Harness h;
    auto scene = Scene::create();
    scene->addChild(probe("declines", log, -1, true, false));
    scene->addChild(probe("swallower", log, 0, true));
    scene->addChild(probe("behind", log, 1, false));
    Director::getInstance()->runWithScene(scene);
    h.down(10, 10);
    h.move(20, 20);
    h.up(20, 20);
    EXPECT_EQ(log, (Log{"declines:began", "swallower:began", "swallower:moved", "swallower:ended"}));
}

TEST(TouchDispatch, NonSwallowingClaimersShareTheTouchAndCancelReachesThem) {
    Log log;  // outlives the harness, whose clean-up still reports
    Harness h;
    auto scene = Scene::create();
    scene->addChild(probe("a", log, 0, false));
    scene->addChild(probe("b", log, 0, false));
    Director::getInstance()->runWithScene(scene);
    h.down(10, 10);
    h.cancel(10, 10);
    EXPECT_EQ(log, (Log{"a:began", "b:began", "a:cancelled", "b:cancelled"}));
    // Emptied so that the check below sees only what the move after the cancel causes.
    log.clear();
    h.move(30, 30);
    EXPECT_TRUE(log.empty()) << "after the cancel nobody owns the finger";
}

// The layer has claimed the finger before it is removed, so two things are shown: the release of a
// touch it owned no longer reaches it, and neither does a new press. The local reference keeps the
// layer alive, so the silence comes from leaving the scene and not from destruction.
TEST(TouchDispatch, ALayerLeavingTheStageStopsGettingTouches) {
    Log log;  // outlives the harness, whose clean-up still reports
    Harness h;
    auto scene = Scene::create();
    auto layer = probe("gone", log, 0, false);
    scene->addChild(layer);
    Director::getInstance()->runWithScene(scene);
    h.down(10, 10);
    scene->removeChild(layer.get());
    h.up(10, 10);
    h.down(10, 10);
    EXPECT_EQ(log, (Log{"gone:began"}));
}

namespace {

// A 100 × 100 button at (300, 200) in a menu placed at the origin.
struct MenuFixture {
    Log log;  // outlives the harness, whose clean-up still reports
    // Members are built in the order written and destroyed in reverse, so the harness exists
    // before the scene, item and menu below and is destroyed after them.
    Harness h;
    int clicks = 0;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<MenuItemSprite> item;
    RefPtr<Menu> menu;

    MenuFixture() {
        Image image;
        image.width = image.height = 100;
        image.rgba.assign(100 * 100 * 4, 255);
        auto texture = Texture2D::createWithImage(image, "button");
        // The click callback captures this fixture's address, so the fixture must stay where it
        // was built for as long as the item can be clicked.
        item = MenuItemSprite::create(Sprite::createWithTexture(texture), Sprite::createWithTexture(texture),
                                      [this](Ref*) { ++clicks; });
        item->setPosition(300, 200);
        menu = Menu::createWithItem(item);
        menu->setPosition(0, 0);
        scene->addChild(probe("layer", log, 0, false));
        scene->addChild(menu, 1);
        Director::getInstance()->runWithScene(scene);
    }
};

}  // namespace

// The first tap hits the centre of the button. The second, at (600, 600), is far outside its 100 ×
// 100 box, so the menu does not claim it and the layer gets both the press and the release.
TEST(MenuTouch, AMenuRunsBeforeLayersAndSwallowsWhatItClaims) {
    MenuFixture f;
    f.h.tap(300, 200);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_TRUE(f.log.empty()) << "the layer never saw the button's touch";
    f.h.tap(600, 600);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(f.log, (Log{"layer:began", "layer:ended"}));
}

// Two ways to lose a click: the first press slides away, which deselects the item before the
// release, and the second is cancelled while still over the button.
TEST(MenuTouch, ReleasingOffTheButtonOrCancellingDoesNotClick) {
    MenuFixture f;
    f.h.down(300, 200);
    EXPECT_TRUE(f.item->isSelected());
    f.h.move(700, 700);
    EXPECT_FALSE(f.item->isSelected());
    f.h.up(700, 700);
    f.h.down(300, 200);
    f.h.cancel(300, 200);
    EXPECT_EQ(f.clicks, 0);
}

TEST(MenuTouch, DisabledItemsMenusAndHiddenMenusDoNotClick) {
    MenuFixture f;
    f.item->setEnabled(false);
    f.h.tap(300, 200);
    f.item->setEnabled(true);
    f.menu->setEnabled(false);
    f.h.tap(300, 200);
    f.menu->setEnabled(true);
    f.menu->setVisible(false);
    f.h.tap(300, 200);
    EXPECT_EQ(f.clicks, 0);
    // Three refused taps give a "began" and an "ended" each, 3 × 2 = 6 entries.
    EXPECT_EQ(f.log.size(), 6u) << "each refused touch went on to the layer";
    f.menu->setVisible(true);
    // With everything switched back on the same tap clicks, so the refusals above came from the
    // switches and not from a missed position.
    f.h.tap(300, 200);
    EXPECT_EQ(f.clicks, 1);
}

// Each of the three layers has its own counter and meets a different mix of conditions: on the
// stage with the keypad enabled, on the stage without it, and enabled but never added to the
// scene. Only the first may count the press.
TEST(BackKey, ReachesKeypadLayersOnTheStageOnly) {
    Harness h;
    struct KeyLayer : Layer {
        int& presses;
        explicit KeyLayer(int& p) : presses(p) {}
        void keyBackClicked() override { ++presses; }
    };
    int onStage = 0, offStage = 0, deaf = 0;
    auto scene = Scene::create();
    auto listening = makeRef<KeyLayer>(onStage);
    listening->setKeypadEnabled(true);
    auto notListening = makeRef<KeyLayer>(deaf);
    auto away = makeRef<KeyLayer>(offStage);
    away->setKeypadEnabled(true);
    scene->addChild(listening);
    scene->addChild(notListening);
    Director::getInstance()->runWithScene(scene);
    h.back();
    EXPECT_EQ(onStage, 1);
    EXPECT_EQ(deaf, 0);
    EXPECT_EQ(offStage, 0);
}

// Covers both ways of building a menu, from one item and from a list. The item without a tag must
// still report the invalid tag afterwards, so the menu may not number its items by itself.
TEST(MenuTouch, ItemsKeepTheTagsGivenBeforeTheyWentIntoTheMenu) {
    Harness h;
    auto item = [](int tag) {
        auto made = MenuItemSprite::create(Sprite::create(), nullptr, nullptr);
        made->setTag(tag);
        return made;
    };
    auto untagged = MenuItemSprite::create(Sprite::create(), nullptr, nullptr);
    auto single = Menu::createWithItem(item(101));
    auto listed = Menu::create({item(100), item(105), untagged});
    EXPECT_NE(single->getChildByTag(101), nullptr);
    EXPECT_NE(listed->getChildByTag(100), nullptr);
    EXPECT_NE(listed->getChildByTag(105), nullptr);
    EXPECT_EQ(untagged->getTag(), kNodeTagInvalid);
}
