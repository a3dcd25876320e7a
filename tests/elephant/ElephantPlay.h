#pragma once
// Plays the elephant game from the scene loader: touches on the elephant, the swimmers and the
// bubbles where they are at that moment, and the round's timeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GamePlay.h"
#include "Tuffle/ElephantLayer/ElephantLayer.h"
#include "engine/Sprite.h"

namespace elephanttest {

constexpr int kFishTag = 20;
constexpr int kHotDogTag = 21;
constexpr int kElephantTag = 22;
constexpr int kWaveStripTag = 1186;
constexpr int kFirstBubble = 7777;
constexpr int kLastBubble = 7786;
constexpr int kJelloOffset = 2309;
// The last bubble of the third wave leaves the screen; the other nine stay to be popped.
constexpr int kBubbleThatLeaves = 7786;
constexpr double kFrame = 1.0 / 60;

constexpr const char* kSuck = "iPad/Tuffle/ElephantLayer/audio/ele_xishui.mp3";
constexpr const char* kBlow = "iPad/Tuffle/ElephantLayer/audio/ele_tubaobao.mp3";
constexpr const char* kTouched = "iPad/Tuffle/ElephantLayer/audio/ele_touchin.wav";
constexpr const char* kSwimmerSound = "iPad/Tuffle/ElephantLayer/audio/ele_fish.wav";
constexpr const char* kWordSound = "iPad/Tuffle/ElephantLayer/audio/s40jello.mp3";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";

inline std::string popSound(int n) {
    return "iPad/Tuffle/ElephantLayer/audio/ele_bubbletouch" + std::to_string(n) + ".mp3";
}

// When the waves are blown, counted from the touch that starts the round.
constexpr double kWaveSeconds[] = {1.0 / 3 + 3 + 0.5 + 1.5, 1.0 / 3 + 3 + 0.5 + 3.75,
                                   1.0 / 3 + 3 + 0.5 + 6.0};
// By then every bubble but the one that leaves has come to rest, and that one is gone.
constexpr double kAllRestingSeconds = 13.5;

class ElephantPlay : public tuffles::testing::GamePlay {
  protected:
    void SetUp() override {
        ASSERT_NE(openAnimalGame(GameId::Elephant, "ElephantLayer"), nullptr) << h.traceText();
    }

    ElephantLayer* layer() const { return dynamic_cast<ElephantLayer*>(game()); }
    engine::Node* child(int tag) const { return layer() ? layer()->getChildByTag(tag) : nullptr; }
    engine::Sprite* sprite(int tag) const { return dynamic_cast<engine::Sprite*>(child(tag)); }
    // The sprites whose tags lie in the range, by tag.
    std::vector<engine::Sprite*> taggedFromTo(int first, int last) const {
        std::vector<engine::Sprite*> out;
        for (int tag = first; tag <= last; ++tag)
            for (engine::Sprite* s : spritesTagged(tag)) out.push_back(s);
        return out;
    }
    std::vector<engine::Sprite*> bubbles() const { return taggedFromTo(kFirstBubble, kLastBubble); }
    std::vector<engine::Sprite*> jellos() const {
        return taggedFromTo(kFirstBubble + kJelloOffset, kLastBubble + kJelloOffset);
    }
    static engine::Vec2 centre(const engine::Node* n) {
        engine::Rect box = n->getBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    void tapOn(const engine::Node* n) {
        engine::Vec2 p = centre(n);
        h.tap(p.x, p.y);
    }
    // A touch on the elephant's body, clear of the trunk where bubbles are born.
    void touchElephant() {
        engine::Node* ele = child(kElephantTag);
        ASSERT_NE(ele, nullptr);
        engine::Rect box = ele->getBoundingBox();
        h.tap(box.getMinX() + 20, box.getMinY() + box.size.height / 2);
    }
    // Taps every resting bubble on the screen, one after another.
    int popRestingBubbles(int most = 100) {
        int popped = 0;
        for (bool again = true; again && popped < most;) {
            again = false;
            for (engine::Sprite* b : bubbles()) {
                engine::Rect box = b->getBoundingBox();
                if (b->getNumberOfRunningActions() == 0 && box.getMaxX() < 1280 && box.size.width > 0) {
                    tapOn(b);
                    ++popped;
                    again = true;
                    break;
                }
            }
        }
        return popped;
    }
    // Plays the round just started so that the bubble with the tag is left resting when it ends: the
    // bubble that would leave the screen is popped while it is still there.
    void leaveOneBubble(int keepTag) {
        double start = h.now();
        h.advance(kWaveSeconds[2] + 1.6 - (h.now() - start));
        engine::Node* leaving = child(kBubbleThatLeaves);
        ASSERT_NE(leaving, nullptr);
        ASSERT_LT(leaving->getBoundingBox().getMaxX(), 1280);
        tapOn(leaving);
        h.advance(kAllRestingSeconds - (h.now() - start));
        for (engine::Sprite* b : bubbles())
            if (b->getTag() != keepTag && layer()->getRoundCount() == 0)
                tapOn(b);
        ASSERT_EQ(layer()->getRoundCount(), 1);
    }
    // Starts the first round, lets its bubbles settle and pops the nine that stay.
    void playRound() {
        double start = h.now();
        h.advance(kAllRestingSeconds - (h.now() - start));
        ASSERT_EQ(popRestingBubbles(9), 9) << "round " << layer()->getRoundCount();
    }
};

}  // namespace elephanttest
