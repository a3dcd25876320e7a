#pragma once
// Plays the lion game from the scene loader, as a child would: drags sweets, taps buttons, waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GamePlay.h"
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

class LionPlay : public tuffles::testing::GamePlay {
  protected:
    // Opens the game through the loader and waits until the lion's scene runs.
    void SetUp() override {
        ASSERT_NE(openAnimalGame(GameId::Lion, "TuffleLionlayer"), nullptr) << h.traceText();
        builtAt = openedAt;
    }

    engine::Node* lion() const { return game(); }
    engine::Node* sweet(int tag) const {
        engine::Node* layer = lion();
        return layer ? layer->getChildByTag(tag) : nullptr;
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

    double builtAt = 0;
};

}  // namespace liontest
