#pragma once
// Plays the dog game from the scene loader, as a child would: picks breads and sausages with a
// touch and a move, taps a bottle, bites the hot dog, pats the dog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "LoadingLayer.h"
#include "engine/Director.h"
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

class DogPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance()->runWithScene(
            LoadingLayer::initWithTargetLayer(AnimalGameScene, 103));
        while (!layer() && h.now() < 2) h.frame();
        ASSERT_NE(layer(), nullptr) << h.traceText();
        builtAt = h.now();
    }
    void TearDown() override { EXPECT_TRUE(h.events("missing").empty()) << h.traceText(); }

    engine::Node* layer() const { return h.findByClass("DogLayer"); }
    engine::Node* winScreen() const { return h.findByClass("SKWinLayer"); }
    // The layer's sprites with the tag, in drawing order (the back button's menu is no sprite).
    std::vector<engine::Sprite*> sprites(int tag) const {
        std::vector<engine::Sprite*> found;
        if (engine::Node* l = layer())
            for (const auto& child : l->getChildren())
                if (auto* s = dynamic_cast<engine::Sprite*>(child.get()); s && child->getTag() == tag)
                    found.push_back(s);
        return found;
    }
    engine::Sprite* sprite(int tag) const {
        auto found = sprites(tag);
        return found.empty() ? nullptr : found.front();
    }
    std::vector<engine::Sprite*> showing(const std::string& prefix) const {
        std::vector<engine::Sprite*> found;
        if (engine::Node* l = layer())
            for (const auto& child : l->getChildren())
                if (auto* s = dynamic_cast<engine::Sprite*>(child.get()))
                    if (s->displayName().rfind(prefix, 0) == 0)
                        found.push_back(s);
        return found;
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

    tuffles::testing::Harness h;
    double builtAt = 0;
};

}  // namespace dogtest
