/*
 * Plays the lion game to its end and checks the win screen through the node tree, the sprite and
 * texture caches and the trace. Most tests call win() first, which feeds the eight sweets and
 * gives the time later delays are measured from, then waitForButtons() when they need the menu.
 * Trace counts cover the whole run, so tests that tap after earlier play compare with a count
 * taken before. The last tests skip the game and run the screen alone, calling its handlers
 * directly.
 */
#include <gtest/gtest.h>

#include "LionPlay.h"
#include "SKWinLayer.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;
using namespace liontest;

namespace {

// The page an atlas's plist names beside it (a pack may store it as ".pvr.ccz").
std::string pageOf(const std::string& plist) {
    // The page name is joined to the plist's own folder: "a/b/c.plist" naming "d.png" gives
    // "a/b/d.png". When the plist or its metadata cannot be read, the folder alone comes back.
    auto root = loadPlist(plist);
    const PlistValue* meta = root ? root->find("metadata") : nullptr;
    const std::string name = meta ? meta->stringFor("textureFileName") : std::string();
    return plist.substr(0, plist.rfind('/') + 1) + name;
}

class WinScreen : public LionPlay {
  protected:
    // Feeds all eight sweets and waits for the win screen; answers when it was built.
    double win() {
        // Each feed is followed by 0.8 s so that the lion can eat again before the next sweet
        // arrives.
        for (int tag = kFirstSweet; tag <= kLastSweet; ++tag) feedAndWait(tag);
        auto at = waitFor([&] { return winScreen() != nullptr; }, 4);
        EXPECT_TRUE(at) << h.traceText();
        // The expectation above does not end the test, so a time is still needed when the screen
        // never came; the current time stands in.
        return at.value_or(h.now());
    }
    void waitForButtons() {
        // A failed ASSERT leaves just this helper, not the calling test, so callers that use the
        // menu pointer check it again.
        ASSERT_TRUE(waitFor([&] { return winButtons() != nullptr; }, 5)) << h.traceText();
    }
    // Counts the scene changes that carry a "fade" field; changes without a fade are left out.
    size_t fades() const {
        size_t n = 0;
        for (const auto* e : h.events("scene"))
            if (e->has("fade"))
                ++n;
        return n;
    }
    long long lastPlayId(const std::string& file) const {
        // The operation is not checked, so the last event naming the file counts, whatever its op;
        // -1 means there was none.
        auto played = h.events("effect", "file", file);
        return played.empty() ? -1 : static_cast<long long>(played.back()->num("id"));
    }
};

}  // namespace

TEST_F(WinScreen, IsLaidOverTheGameAndCelebrates) {
    double shown = win();
    h.frame();
    Node* screen = winScreen();
    ASSERT_EQ(h.scene()->getChildrenCount(), 2u);
    EXPECT_EQ(h.scene()->getChildren().back().get(), screen) << "the win screen lies above the game";
    EXPECT_EQ(screen->getZOrder(), 999);
    EXPECT_NE(lion(), nullptr) << "the game stays under the win screen";
    auto winPlays = playTimes(kWinSound);
    ASSERT_EQ(winPlays.size(), 1u);
    // One frame of slack, about 0.018 s with the rounding margin, because things happen on frame
    // boundaries. The other timing checks use the same tolerance.
    EXPECT_NEAR(winPlays.front(), shown, kFrame + 1e-3);
    EXPECT_TRUE(SpriteFrameCache::instance().isAtlasLoaded("iPad/PublicLayer/image/s13winlionimg.plist"));
    EXPECT_TRUE(SpriteFrameCache::instance().isAtlasLoaded("iPad/PublicLayer/image/WinLayer.plist"));

    Node* backdrop = screen->getChildByTag(101);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->getScaleX(), 1.3f);
    // One frame after the build the opacity must still be under a quarter of 255; it is checked to
    // be full after the second of frames below.
    EXPECT_LT(backdrop->getOpacity(), 64) << "the backdrop fades in";

    auto* particle = dynamic_cast<ParticleSystem*>(screen->getChildByTag(102));
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getZOrder(), 6);
    EXPECT_EQ(particle->getPosition(), Vec2(640, 384));
    EXPECT_TRUE(particle->isAutoRemoveOnFinish());

    auto* winLion = dynamic_cast<Sprite*>(screen->getChildByTag(107));
    ASSERT_NE(winLion, nullptr);
    EXPECT_EQ(winLion->getPosition(), Vec2(628, 384));
    std::vector<std::string> frames;
    for (int f = 0; f < 60; ++f) {
        h.frame();
        std::string name = winLion->displayFrame()->getName();
        // Only changes of frame are recorded, so a picture shown for several frames in a row
        // counts once.
        if (frames.empty() || frames.back() != name)
            frames.push_back(name);
    }
    // A second: the four frames run round at 0.1 s each.
    ASSERT_GE(frames.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 5),
              (std::vector<std::string>{"winlion1.png", "winlion2.png", "winlion3.png", "winlion4.png",
                                        "winlion1.png"}));
    EXPECT_EQ(backdrop->getOpacity(), 255);

    // Each ray has turned its own angle after one second, and goes on turning.
    struct Ray {
        int tag;
        float degrees;
    };
    for (Ray ray : {Ray{103, -20}, Ray{104, 40}, Ray{105, -80}, Ray{106, 60}}) {
        Node* node = screen->getChildByTag(ray.tag);
        ASSERT_NE(node, nullptr) << ray.tag;
        // The tolerance is a thirtieth of the angle, two frames' worth of turning at 60 frames a
        // second: about 2.7 degrees for the ray that turns -80.
        EXPECT_NEAR(node->getRotation(), ray.degrees, std::abs(ray.degrees) / 30) << ray.tag;
    }
    h.advance(1.0);
    // Two seconds in, the ray is at twice its angle, -160, with the same two-frame tolerance. A
    // ray that stopped after one turn would still stand near -80.
    EXPECT_NEAR(screen->getChildByTag(105)->getRotation(), -160, 80.0 / 30);
}

TEST_F(WinScreen, ButtonsAppearThreeAndAHalfSecondsAfterItAndNotBefore) {
    double shown = win();
    // The time already spent since the screen was built is taken off, so the clock lands 3.45 s
    // after it, three frames short of the buttons.
    h.advance(shown + 3.45 - h.now());
    EXPECT_EQ(winButtons(), nullptr) << "buttons before 3.5 s";
    waitForButtons();
    Menu* menu = winButtons();
    ASSERT_NE(menu, nullptr);
    EXPECT_NEAR(h.now() - shown, 3.5, kFrame + 1e-3);
    EXPECT_EQ(menu->getZOrder(), 2000);
    EXPECT_EQ(menu->getPosition(), Vec2(640, 384));
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    for (const auto& item : menu->getChildren()) {
        EXPECT_FLOAT_EQ(item->getScaleX(), 0.5f);
        auto* button = static_cast<MenuItemSprite*>(item.get());
        EXPECT_EQ(button->getSelectedImage()->getColor(), Color3B(166, 166, 166));
    }
    // Item positions are relative to the menu, so they are converted to world space before being
    // compared with the points that kReplayButton and kHomeButton tap.
    Vec2 replay = menu->convertToWorldSpace(menu->getChildren()[0]->getPosition());
    Vec2 home = menu->convertToWorldSpace(menu->getChildren()[1]->getPosition());
    EXPECT_NEAR(replay.x, 232, 1e-3);
    EXPECT_NEAR(replay.y, 707.52, 1e-3);
    EXPECT_NEAR(home.x, 102, 1e-3);
    EXPECT_NEAR(home.y, 707.52, 1e-3);
}

TEST_F(WinScreen, TheLastRecordedEffectIsCutThreeSecondsAfterTheWinScreen) {
    double shown = win();
    // Both ids are read before time moves on, so the stop can be matched to the eat sound and told
    // apart from the win sound, which was played later.
    long long lastEat = lastPlayId(kEatSound);
    long long winId = lastPlayId(kWinSound);
    // Far enough past 3.0 s for the cut to be traced, and still short of the buttons at 3.5 s.
    h.advance(3.2);
    auto stops = h.events("effect", "op", "stop");
    ASSERT_EQ(stops.size(), 1u) << h.traceText();
    EXPECT_EQ(static_cast<long long>(stops.front()->num("id")), lastEat);
    EXPECT_NE(static_cast<long long>(stops.front()->num("id")), winId);
    EXPECT_NEAR(stops.front()->t() - shown, 3.0, kFrame + 1e-3);
}

TEST_F(WinScreen, ReplayGoesThroughANewLoadingSceneAndSendsLiongameAgain) {
    win();
    waitForButtons();
    // Opening the game has already sent it once, so the replay must bring the count to two.
    EXPECT_EQ(h.count("host", "arg", "liongame"), 1u);
    size_t clicks = plays(kClickSound);
    h.tap(kReplayButton.x, kReplayButton.y);
    EXPECT_EQ(plays(kClickSound), clicks + 1);
    // The new scene is running only after a frame; the tap itself does not swap it at once.
    h.frame();
    EXPECT_EQ(h.scene()->className(), "LoadingLayer");
    double loading = h.events("scene", "scene", "LoadingLayer").back()->t();
    h.advance(1.0);
    auto sent = h.events("host", "arg", "liongame");
    ASSERT_EQ(sent.size(), 2u);
    // The game is asked for 0.6 s after the loading scene appears, which the one-second advance
    // covers.
    EXPECT_NEAR(sent.back()->t() - loading, 0.6, kFrame + 1e-3);
    ASSERT_NE(lion(), nullptr);
    EXPECT_EQ(winScreen(), nullptr);
    EXPECT_EQ(h.scene()->getChildrenCount(), 1u);
    EXPECT_NE(sweet(kFirstSweet), nullptr) << "a fresh game";
}

TEST_F(WinScreen, TheMainScreenButtonChangesTheSceneOnceHoweverOftenItIsPressed) {
    win();
    waitForButtons();
    size_t clicks = plays(kClickSound);
    // The taps after the first arrive while the change is under way and must not start another
    // fade.
    for (int i = 0; i < 4; ++i) h.tap(kHomeButton.x, kHomeButton.y);
    h.advance(1.0);
    EXPECT_EQ(fades(), 1u) << h.traceText();
    auto changes = h.events("scene");
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back()->num("fade"), 0.3, 1e-6);
    // Unlike the replay and back buttons, this one makes no click, so the count stays where it
    // was.
    EXPECT_EQ(plays(kClickSound), clicks) << "no click sound";
    EXPECT_TRUE(h.events("effect", "op", "stopAll").empty()) << "no sound is stopped";
    EXPECT_EQ(lion(), nullptr);
}

TEST_F(WinScreen, LeavingUnloadsTheGameAndWinAtlasesAndDropsTheirTextures) {
    win();
    waitForButtons();
    h.tap(kHomeButton.x, kHomeButton.y);
    h.advance(1.0);
    auto& frames = SpriteFrameCache::instance();
    EXPECT_FALSE(frames.isAtlasLoaded("iPad/Tuffle/lion/image/s33lionImgOne.plist"));
    EXPECT_FALSE(frames.isAtlasLoaded("iPad/Tuffle/lion/image/s33lionImgTwo.plist"));
    EXPECT_FALSE(frames.isAtlasLoaded("iPad/PublicLayer/image/WinLayer.plist"));
    // Not everything is unloaded: the third lion atlas and the win lion's atlas are expected to
    // stay.
    EXPECT_TRUE(frames.isAtlasLoaded("iPad/Tuffle/lion/image/s33lionImgThree.plist"));
    EXPECT_TRUE(frames.isAtlasLoaded("iPad/PublicLayer/image/s13winlionimg.plist"));
    auto& textures = TextureCache::instance();
    for (const std::string& gone : {pageOf("iPad/Tuffle/lion/image/s33lionImgOne.plist"),
                                    pageOf("iPad/Tuffle/lion/image/s33lionImgTwo.plist"),
                                    std::string("iPad/Tuffle/lion/image/s33bg.png"),
                                    std::string("iPad/PublicLayer/image/WinLayer.pvr.ccz"),
                                    std::string("iPad/PublicLayer/image/niou_0001.png")})
        EXPECT_EQ(textures.textureForKey(gone), nullptr) << gone;
    // The third atlas's page is still cached, which shows the missing textures above were dropped
    // one by one and not by emptying the whole cache.
    EXPECT_NE(textures.textureForKey(pageOf("iPad/Tuffle/lion/image/s33lionImgThree.plist")), nullptr);
}

TEST_F(WinScreen, TheBackButtonStillLeadsHomeAfterTheWin) {
    win();
    // Tapped without waiting for the win screen's buttons: the game's back button must still get
    // the touch beneath the screen laid over it.
    h.tap(kBackButton.x, kBackButton.y);
    h.advance(1.0);
    EXPECT_EQ(fades(), 1u);
    EXPECT_EQ(winScreen(), nullptr);
    EXPECT_EQ(lion(), nullptr);
}

TEST_F(LionPlay, TheBackButtonLeavesOnceAndStopsEverySoundWhenOneWasRecorded) {
    // The sound of this feeding is what makes stopAll expected on leaving; the next test leaves
    // without feeding and expects none.
    feedAndWait(11);
    size_t clicks = plays(kClickSound);
    h.tap(kBackButton.x, kBackButton.y);
    // The second tap must add neither a click nor a fade.
    h.tap(kBackButton.x, kBackButton.y);
    h.advance(1.0);
    size_t fades = 0;
    for (const auto* e : h.events("scene"))
        if (e->has("fade")) {
            ++fades;
            EXPECT_NEAR(e->num("fade"), 0.3, 1e-6);
        }
    EXPECT_EQ(fades, 1u);
    EXPECT_EQ(plays(kClickSound), clicks + 1);
    EXPECT_EQ(h.events("effect", "op", "stopAll").size(), 1u);
    EXPECT_EQ(lion(), nullptr);
}

TEST_F(LionPlay, TheBackButtonStopsNoSoundWhenNoneWasRecorded) {
    h.tap(kBackButton.x, kBackButton.y);
    h.advance(1.0);
    EXPECT_TRUE(h.events("effect", "op", "stopAll").empty());
    EXPECT_EQ(plays(kClickSound), 1u);
    EXPECT_EQ(lion(), nullptr);
}

namespace {

// The win screen in a scene of its own, running; null when it cannot be built.
SKWinLayer* runWinScreenAlone() {
    auto screen = SKWinLayer::create();
    if (!screen)
        return nullptr;
    // The raw pointer owns nothing; it is usable only while the director keeps the scene that
    // holds the screen.
    SKWinLayer* raw = screen.get();
    auto scene = Scene::create();
    scene->addChild(screen, 999);
    Director::getInstance()->runWithScene(scene);
    return raw;
}

}  // namespace

TEST(WinScreenReplay, AnIdThatNamesNoGamePlaysTheClickAndStays) {
    for (int id : {0, 106, 109}) {
        // A new harness for each id starts with an empty trace, so the exact counts below belong
        // to that id alone.
        tuffles::testing::Harness h;
        SKWinLayer* raw = runWinScreenAlone();
        ASSERT_TRUE(raw);
        raw->whichLayerTag(id);
        raw->retry(nullptr);
        h.advance(1.0);
        EXPECT_EQ(h.count("effect", "file", kClickSound), 1u) << id;
        // The one scene event is the start of the screen's own scene; a second would mean the
        // loader had been asked.
        EXPECT_EQ(h.events("scene").size(), 1u) << id;
        EXPECT_TRUE(h.events("host").empty()) << id;
        EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
    }
}

TEST(WinScreenReplay, EveryPressThatReachesTheHandlerAsksTheLoaderAnew) {
    tuffles::testing::Harness h;
    SKWinLayer* raw = runWinScreenAlone();
    ASSERT_TRUE(raw);
    raw->whichLayerTag(101);
    // The handler is called directly, past the menu and its touch handling. Two calls give two
    // clicks, so retry itself keeps no guard against repeats, unlike the main screen button's
    // single change.
    raw->retry(nullptr);
    raw->retry(nullptr);
    EXPECT_EQ(h.count("effect", "file", kClickSound), 2u);
    h.frame();
    EXPECT_EQ(h.scene()->className(), "LoadingLayer");
}
