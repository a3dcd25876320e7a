#pragma once
// Plays the lion game from the scene loader, as a child would: drags sweets, taps buttons, waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "LoadingLayer.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace liontest {

constexpr double kFrame = 1.0 / 60;
constexpr int kFirstSweet = 11;
constexpr int kLastSweet = 18;
const engine::Vec2 kLionMouthDrop{970, 380};
const engine::Vec2 kReplayButton{232, 707.52f};
const engine::Vec2 kHomeButton{102, 707.52f};
const engine::Vec2 kBackButton{64, 691.2f};
constexpr const char* kEatSound = "iPad/Tuffle/lion/mp3/s33eatsweet1.wav";
constexpr const char* kWordSound = "iPad/TUFlashCard/mp3/pomby.mp3";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr const char* kClickSound = "iPad/PublicLayer/audio/pubBtnClickAudio.mp3";

inline std::string countingSound(int n) {
    return "iPad/Tuffle/lion/mp3/s33sweetnum" + std::to_string(n) + ".wav";
}

class LionPlay : public ::testing::Test {
  protected:
    // Opens the game through the loader and waits until the lion's scene runs.
    void SetUp() override {
        engine::Director::getInstance()->runWithScene(
            LoadingLayer::initWithTargetLayer(AnimalGameScene, 101));
        while (!lion() && h.now() < 2) h.frame();
        ASSERT_NE(lion(), nullptr) << h.traceText();
        builtAt = h.now();
    }
    void TearDown() override { EXPECT_TRUE(h.events("missing").empty()) << h.traceText(); }

    engine::Node* lion() const { return h.findByClass("TuffleLionlayer"); }
    engine::Node* winScreen() const { return h.findByClass("SKWinLayer"); }
    engine::Node* sweet(int tag) const {
        engine::Node* layer = lion();
        if (!layer)
            return nullptr;
        engine::Node* n = layer->getChildByTag(tag);
        return n;
    }
    // The lion sprite: the tag-1 child that is a sprite (the back button's menu has tag 1 too).
    engine::Sprite* lionSprite() const {
        engine::Node* layer = lion();
        if (!layer)
            return nullptr;
        for (const auto& child : layer->getChildren())
            if (child->getTag() == 1)
                if (auto* s = dynamic_cast<engine::Sprite*>(child.get()))
                    return s;
        return nullptr;
    }
    std::string lionFrame() const {
        engine::Sprite* s = lionSprite();
        return s && s->displayFrame() ? s->displayFrame()->getName() : std::string();
    }
    // Drags a sweet from where it lies to the point over the seconds.
    void dragSweet(int tag, engine::Vec2 to, double seconds = 0.2) {
        engine::Node* s = sweet(tag);
        ASSERT_NE(s, nullptr) << "sweet " << tag;
        h.drag(s->getPosition(), to, seconds);
    }
    void feed(int tag) { dragSweet(tag, kLionMouthDrop); }
    // Feeds and waits until the lion can eat again.
    void feedAndWait(int tag) {
        feed(tag);
        h.advance(0.8);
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
    // The win screen's button menu, once it is there.
    engine::Menu* winButtons() const {
        engine::Node* win = winScreen();
        if (!win)
            return nullptr;
        for (const auto& child : win->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child.get()))
                return menu;
        return nullptr;
    }
    // Advances frame by frame until the condition holds (or the time is up); answers the time.
    template <class Condition>
    double waitFor(Condition condition, double limit) {
        double until = h.now() + limit;
        while (!condition() && h.now() < until) h.frame();
        return h.now();
    }

    tuffles::testing::Harness h;
    double builtAt = 0;
};

}  // namespace liontest
