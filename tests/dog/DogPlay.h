#pragma once
// Plays the dog game from the scene loader, as a child would: picks breads and sausages with a
// touch and a move, taps a bottle, bites the hot dog, pats the dog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GamePlay.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace dogtest {

constexpr double kFrame = 1.0 / 60;
const engine::Vec2 kHotDog{640, 283};
const engine::Vec2 kOnDog{653, 600};
constexpr const char* kDogSound = "iPad/Tuffle/DogLayer/audio/s35touchin.wav";
constexpr const char* kBreadSound = "iPad/Tuffle/DogLayer/audio/s35bread.wav";
constexpr const char* kSausageSound = "iPad/Tuffle/DogLayer/audio/s35chang.wav";
constexpr const char* kSauceSound = "iPad/Tuffle/DogLayer/audio/s35jiang.wav";
constexpr const char* kCompleteSound = "iPad/Tuffle/DogLayer/audio/s35complete.wav";
constexpr const char* kHotDogSound = "iPad/Tuffle/DogLayer/audio/s35hotdog.mp3";
constexpr const char* kBiteSound = "iPad/Tuffle/DogLayer/audio/s35eat.wav";
constexpr const char* kSlideSound = "iPad/Tuffle/DogLayer/audio/s35in.wav";
// The three row places.
constexpr float kRowX[] = {275.2f, 637.44f, 999.68f};

class DogPlay : public tuffles::testing::GamePlay {
  protected:
    void SetUp() override {
        ASSERT_NE(openAnimalGame(GameId::Dog, "DogLayer"), nullptr) << h.traceText();
        builtAt = openedAt;
    }

    engine::Node* layer() const { return game(); }
    std::vector<engine::Sprite*> sprites(int tag) const { return spritesTagged(tag); }
    engine::Sprite* sprite(int tag) const {
        auto found = sprites(tag);
        return found.empty() ? nullptr : found.front();
    }
    std::vector<engine::Sprite*> showing(const std::string& prefix) const { return spritesShowing(prefix); }
    // Waits until the row that slides in at `rowAt` seconds after the build takes touches.
    void waitForRow(double rowAt) { h.advance(builtAt + rowAt + 0.8 - h.now()); }
    // Touches the item with the tag and moves the finger a little: it is taken.
    void take(int tag) {
        engine::Sprite* item = sprite(tag);
        ASSERT_NE(item, nullptr) << "item " << tag;
        engine::Vec2 at = item->getPosition();
        h.down(at.x, at.y);
        h.frame();
        h.move(at.x + 1, at.y + 1);
        h.frame();
        h.up(at.x + 1, at.y + 1);
        h.frame();
    }
    // Bread, sausage and bottle chosen; answers the time the bottle was touched.
    double buildHotDog(int bread = 1, int sausage = 4, int bottle = 7) {
        waitForRow(0.3);
        take(bread);
        h.advance(0.75 + 0.8);
        take(sausage);
        h.advance(0.75 + 0.8);
        engine::Sprite* b = sprite(bottle);
        EXPECT_NE(b, nullptr);
        double touched = h.now();
        if (b)
            h.tap(b->getBoundingBox().getMidX(), b->getBoundingBox().getMidY());
        return touched;
    }

    double builtAt = 0;
};

}  // namespace dogtest
