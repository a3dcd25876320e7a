#pragma once
// Plays the worm game from the scene loader: finds the sweets, bottles and worm on the layer, drags
// sweets to points and into bottles, and counts the sounds the game started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "LoadingLayer.h"
#include "Tuffle/worm/TuffleWormlayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace wormtest {

constexpr double kFrame = 1.0 / 60;
constexpr int kWormId = 110;
constexpr int kWormTag = 4;
constexpr int kWordTag = 99;
constexpr const char* kContentFile = "iPad/Tuffle/worm/image/s42wormInfolist.plist";
constexpr const char* kAtlas = "iPad/Tuffle/worm/image/s42wormImg.plist";
constexpr const char* kWordPicture = "iPad/Tuffle/worm/image/s42word1.png";
constexpr const char* kWordSound = "iPad/TUFlashCard/mp3/cakepop.mp3";
constexpr const char* kWrongSound = "iPad/Tuffle/worm/mp3/s42backMusic.mp3";
constexpr const char* kOhSound = "iPad/Tuffle/worm/mp3/s42ohmusic.mp3";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
// Left, middle, right bottle.
constexpr const char* kBottleSounds[3] = {"iPad/Tuffle/worm/mp3/s42bottleMusicThree.mp3",
                                          "iPad/Tuffle/worm/mp3/s42bottleMusicTwo.mp3",
                                          "iPad/Tuffle/worm/mp3/s42bottleMusicOne.mp3"};
constexpr int kBottleKinds[3] = {3, 2, 1};
const engine::Vec2 kBackButton{64, 691.2f};
const engine::Vec2 kWormPlace{123, 175};

class WormPlay : public ::testing::Test {
  protected:
    WormPlay() { engine::Random::instance().seed(1); }
    void SetUp() override { open(); }
    void TearDown() override {
        if (expectNoMissing) {
            EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
        }
    }

    // Opens the game through the loader and waits until it runs.
    void open() {
        if (!searchFirst.empty()) {
            std::vector<std::string> paths = searchFirst;
            paths.push_back(TUFFLES_ASSET_DIR);
            engine::FileUtils::instance().setSearchPaths(paths);
        }
        engine::Director::getInstance()->runWithScene(
            LoadingLayer::initWithTargetLayer(AnimalGameScene, kWormId));
        double until = h.now() + 2;
        while (!worm() && h.now() < until) h.frame();
        ASSERT_NE(worm(), nullptr) << h.traceText();
    }

    TuffleWormlayer* worm() const { return dynamic_cast<TuffleWormlayer*>(h.findByClass("TuffleWormlayer")); }
    engine::Node* winScreen() const { return h.findByClass("SKWinLayer"); }

    // The sweets on the layer, in drawing order.
    std::vector<WormSprite*> sweets() const {
        std::vector<WormSprite*> out;
        if (auto* layer = worm())
            for (const auto& child : layer->getChildren())
                if (auto* s = dynamic_cast<WormSprite*>(child.get()))
                    out.push_back(s);
        return out;
    }
    WormSprite* sweetOfKind(int kind) const {
        for (WormSprite* s : sweets())
            if (s->sweetKind == kind)
                return s;
        return nullptr;
    }
    // Bottle 0, 1, 2 from the left; the sprite with tag 1-3 (the back button's menu has tag 1 too).
    engine::Sprite* bottle(int i) const {
        if (auto* layer = worm())
            for (const auto& child : layer->getChildren())
                if (child->getTag() == i + 1)
                    if (auto* s = dynamic_cast<engine::Sprite*>(child.get()))
                        return s;
        return nullptr;
    }
    engine::Sprite* wormSprite() const {
        auto* layer = worm();
        return layer ? dynamic_cast<engine::Sprite*>(layer->getChildByTag(kWormTag)) : nullptr;
    }
    std::string wormFrame() const {
        engine::Sprite* s = wormSprite();
        return s && s->displayFrame() ? s->displayFrame()->getName() : std::string();
    }
    // A point every bottle takes: low in the middle of its picture.
    engine::Vec2 intoBottle(int i) const {
        engine::Sprite* b = bottle(i);
        engine::Rect box = b->getBoundingBox();
        return {box.getMidX(), box.getMinY() + box.size.height / 4};
    }

    // Picks the sweet up where it stands, moves it straight to the point and lets go there.
    void dropAt(engine::Node* sweet, engine::Vec2 to) {
        ASSERT_NE(sweet, nullptr);
        engine::Vec2 from = sweet->getPosition();
        h.down(from.x, from.y);
        h.frame();
        h.move(to.x, to.y);
        h.frame();
        h.up(to.x, to.y);
        h.frame();
    }
    static int bottleFor(int kind) {
        for (int b = 0; b < 3; ++b)
            if (kBottleKinds[b] == kind)
                return b;
        return 0;
    }
    // Drops the sweet into the bottle of its kind (the sweet is gone afterwards).
    void sortSweet(WormSprite* sweet) {
        ASSERT_NE(sweet, nullptr);
        dropAt(sweet, intoBottle(bottleFor(sweet->sweetKind)));
    }
    // Every sweet into its bottle, waiting after each until touches are taken again.
    void sortAll() {
        for (int i = 0; i < 12 && !sweets().empty(); ++i) {
            sortSweet(sweets().front());
            h.advance(0.25);
        }
    }

    size_t plays(const std::string& file) const {
        size_t n = 0;
        for (const auto* e : h.events("effect", "file", file))
            if (e->str("op") == "play")
                ++n;
        return n;
    }
    std::vector<double> playTimes(const std::string& file) const {
        std::vector<double> out;
        for (const auto* e : h.events("effect", "file", file))
            if (e->str("op") == "play")
                out.push_back(e->t());
        return out;
    }
    std::vector<long long> playIds(const std::string& file) const {
        std::vector<long long> out;
        for (const auto* e : h.events("effect", "file", file))
            if (e->str("op") == "play")
                out.push_back(static_cast<long long>(e->num("id")));
        return out;
    }
    std::vector<long long> stoppedIds() const {
        std::vector<long long> out;
        for (const auto* e : h.events("effect", "op", "stop"))
            out.push_back(static_cast<long long>(e->num("id")));
        return out;
    }
    template <class Condition>
    double waitFor(Condition condition, double limit) {
        double until = h.now() + limit;
        while (!condition() && h.now() < until) h.frame();
        return h.now();
    }

    tuffles::testing::Harness h;
    bool expectNoMissing = true;
    // Folders searched before the asset pack: fixtures that replace some of its files.
    std::vector<std::string> searchFirst;
};

}  // namespace wormtest
