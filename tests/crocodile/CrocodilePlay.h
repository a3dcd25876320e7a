#pragma once
// Plays the crocodile game from the scene loader, as a child would: touches the crocodile and waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GamePlay.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace croctest {

constexpr double kFrame = 1.0 / 60;
const engine::Vec2 kOnCrocodile{585, 458};
constexpr const char* kGiftSound = "iPad/Tuffle/crocodileLayer/audio/crocs_gift.mp3";
constexpr const char* kWaterSound = "iPad/Tuffle/crocodileLayer/audio/crocs_water.mp3";
constexpr const char* kHeadShakeSound = "iPad/Tuffle/crocodileLayer/audio/crocs_ditou.wav";
constexpr const char* kWordSound = "iPad/Tuffle/crocodileLayer/audio/s34bread.mp3";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr const char* kLoafPicture = "iPad/Tuffle/crocodileLayer/images/bread.png";
// A whole pull, gift or junk, is over by then.
constexpr double kPullSeconds = 3.0;

// What one pull brought.
struct Pull {
    double touchedAt = 0;
    bool gift = false;
    // When the gift or junk sound came.
    double firstSoundAt = 0;
};

class CrocodilePlay : public tuffles::testing::GamePlay {
  protected:
    void openGame(uint32_t seed = 1) {
        h.clearTrace();
        engine::Random::instance().seed(seed);
        ASSERT_NE(openAnimalGame(GameId::Crocodile, "CrocodileLayer"), nullptr) << h.traceText();
        builtAt = openedAt;
    }
    void SetUp() override { openGame(); }

    engine::Node* layer() const { return game(); }
    std::vector<engine::Sprite*> showing(const std::string& prefix) const { return spritesShowing(prefix); }
    engine::Sprite* crocodile() const {
        auto found = showing("s34croc");
        return found.empty() ? nullptr : found.front();
    }
    engine::Sprite* ripple() const {
        auto found = showing("s34wave");
        return found.empty() ? nullptr : found.front();
    }
    std::string crocFrame() const { return crocodile() ? crocodile()->displayName() : std::string(); }

    // Touches the crocodile and plays the pull out; answers what came up.
    Pull pull() {
        Pull p;
        p.touchedAt = h.now();
        size_t gifts = plays(kGiftSound);
        size_t junk = playsStartingWith("crocs_laji");
        h.tap(kOnCrocodile.x, kOnCrocodile.y);
        while (plays(kGiftSound) == gifts && playsStartingWith("crocs_laji") == junk &&
               h.now() < p.touchedAt + 1)
            h.frame();
        p.gift = plays(kGiftSound) > gifts;
        p.firstSoundAt = h.now();
        h.advance(p.touchedAt + kPullSeconds - h.now());
        return p;
    }
    // Pulls until a gift comes; answers how many pulls it took.
    int pullUntilGift(std::vector<Pull>* pulls = nullptr) {
        for (int n = 1; n <= 10; ++n) {
            Pull p = pull();
            if (pulls)
                pulls->push_back(p);
            if (p.gift)
                return n;
        }
        return 0;
    }

    double builtAt = 0;
};

}  // namespace croctest
