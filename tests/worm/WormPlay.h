#pragma once
// Plays the worm game from the scene loader: finds the sweets, bottles and worm on the layer, drags
// sweets to points and into bottles, and counts the sounds the game started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GamePlay.h"
#include "Tuffle/worm/TuffleWormlayer.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace wormtest {

constexpr double kFrame = 1.0 / 60;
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

class WormPlay : public tuffles::testing::GamePlay {
  protected:
    void SetUp() override { open(); }
    void TearDown() override {
        if (expectNoMissing)
            GamePlay::TearDown();
    }

    // Opens the game through the loader, with the seed, and waits until it runs.
    void open(uint32_t seed = 1) {
        if (!searchFirst.empty()) {
            std::vector<std::string> paths = searchFirst;
            paths.push_back(TUFFLES_ASSET_DIR);
            engine::FileUtils::instance().setSearchPaths(paths);
        }
        engine::Random::instance().seed(seed);
        ASSERT_NE(openAnimalGame(GameId::Worm, "TuffleWormlayer"), nullptr) << h.traceText();
    }

    TuffleWormlayer* worm() const { return dynamic_cast<TuffleWormlayer*>(game()); }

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
    // Bottle 0, 1, 2 from the left: the sprite with tag 1-3.
    engine::Sprite* bottle(int i) const {
        auto tagged = spritesTagged(i + 1);
        return tagged.empty() ? nullptr : tagged.front();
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

    // How the finger leaves the screen: lifted, or the touch cancelled by the system.
    enum class LetGo { Up, Cancel };
    // Picks the sweet up where it stands, moves it straight to the point and lets go there.
    void dropAt(engine::Node* sweet, engine::Vec2 to, LetGo letGo = LetGo::Up) {
        ASSERT_NE(sweet, nullptr);
        engine::Vec2 from = sweet->getPosition();
        h.down(from.x, from.y);
        h.frame();
        h.move(to.x, to.y);
        h.frame();
        if (letGo == LetGo::Up)
            h.up(to.x, to.y);
        else
            h.cancel(to.x, to.y);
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
    bool expectNoMissing = true;
    // Folders searched before the asset pack: fixtures that replace some of its files.
    std::vector<std::string> searchFirst;
};

}  // namespace wormtest
