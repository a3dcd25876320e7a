#pragma once
// Plays the alpaca game at a chosen level: candies dragged from where they lie to the desk places,
// let go, the hint awaited, and the layout read back from the layer's children.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "GamePlay.h"
#include "Tuffle/AlpacaLayer/AlpacaLayer.h"
#include "engine/Sprite.h"

namespace alpacatest {

constexpr double kFrame = 1.0 / 60;
constexpr int kCandies = 7;
constexpr int kFirstPatternTag = 11;
constexpr int kShadowOffset = 100;

const std::array<engine::Vec2, kCandies> kHomes{
    {{991, 300}, {937, 300}, {964, 269}, {889, 286}, {1017, 267}, {934, 254}, {868, 262}}};
const std::array<engine::Vec2, kCandies> kSlots{
    {{395, 174}, {444, 169}, {494, 167}, {544, 165}, {594, 166}, {645, 172}, {696, 180}}};
const std::array<engine::Vec2, 5> kPatternPlaces{
    {{179, 258}, {218, 237}, {260, 215}, {309, 198}, {354, 183}}};

// The levels as the game's design gives them: the pattern row, the kind at even and odd homes, the
// finished desk row, the candy the hint places.
struct LevelCase {
    int level;
    std::array<int, 5> pattern;
    int evenKind;
    int oddKind;
    std::array<int, kCandies> finishedRow;
    int hintTag;
};
const std::array<LevelCase, 4> kLevelCases{{
    {0, {1, 2, 1, 2, 1}, 2, 1, {2, 1, 2, 1, 2, 1, 2}, 5},
    {1, {2, 1, 2, 1, 2}, 1, 2, {1, 2, 1, 2, 1, 2, 1}, 5},
    {2, {1, 1, 2, 1, 1}, 1, 2, {2, 1, 1, 2, 1, 1, 2}, 2},
    {3, {2, 2, 1, 2, 2}, 2, 1, {1, 2, 2, 1, 2, 2, 1}, 2},
}};

constexpr const char* kAlpacaSound = "iPad/Tuffle/AlpacaLayer/audio/s41alpacatouch.wav";
constexpr const char* kWordSound = "iPad/Tuffle/AlpacaLayer/audio/s41chocalate.mp3";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";

inline std::string deskCount(int n) {
    return "iPad/Tuffle/AlpacaLayer/audio/s33sweetnum" + std::to_string(n) + ".wav";
}
inline std::string patternCount(int n) {
    return "s33sweetnum" + std::to_string(n) + ".wav";
}
inline std::string candyFrame(int kind) {
    return "s41candy" + std::to_string(kind) + ".png";
}
inline std::string frameOf(const engine::Node* n) {
    auto* s = dynamic_cast<const engine::Sprite*>(n);
    return s && s->displayFrame() ? s->displayFrame()->getName() : std::string();
}

class AlpacaSession : public tuffles::testing::GameSession {
  public:
    // Runs the game's own scene for the level, as the loader would after its draw.
    AlpacaLayer* openAtLevel(int level) {
        builtAt = h.now();
        openScene(AlpacaLayer::scene(level), "AlpacaLayer");
        return layer();
    }
    AlpacaLayer* layer() const { return dynamic_cast<AlpacaLayer*>(game()); }
    AlpacaSprite* candy(int tag) const {
        for (engine::Sprite* n : spritesTagged(tag))
            if (auto* c = dynamic_cast<AlpacaSprite*>(n))
                return c;
        return nullptr;
    }
    engine::Sprite* shadow(int candyTag) const {
        auto found = spritesTagged(candyTag + kShadowOffset);
        return found.empty() ? nullptr : found.front();
    }
    // The loose candies still at home, in tag order: the order the game looks through them.
    std::vector<AlpacaSprite*> looseCandies() const {
        std::vector<AlpacaSprite*> out;
        for (int tag = 1; tag <= kCandies; ++tag)
            if (AlpacaSprite* c = candy(tag); c && c->getPosition() == kHomes[static_cast<size_t>(tag - 1)])
                out.push_back(c);
        return out;
    }
    // A point of the candy that no loose candy looked at before it covers.
    std::optional<engine::Vec2> grabPoint(const AlpacaSprite* target) const {
        engine::Rect box = target->getBoundingBox();
        std::vector<engine::Rect> before;
        for (AlpacaSprite* c : looseCandies()) {
            if (c == target)
                break;
            before.push_back(c->getBoundingBox());
        }
        for (float fy = 0.1f; fy < 1; fy += 0.1f)
            for (float fx = 0.1f; fx < 1; fx += 0.1f) {
                engine::Vec2 p{box.getMinX() + fx * box.size.width, box.getMinY() + fy * box.size.height};
                bool covered = false;
                for (const auto& r : before) covered = covered || r.containsPoint(p);
                if (!covered)
                    return p;
            }
        return std::nullopt;
    }
    // Drags the candy from where it lies to the point, and lets go there.
    void dragCandy(const AlpacaSprite* c, engine::Vec2 to, double seconds = 0.3) {
        auto from = grabPoint(c);
        ASSERT_TRUE(from.has_value()) << "candy " << c->getTag() << " cannot be grabbed";
        h.drag(*from, to, seconds);
    }

    // When the scene was built and shown: the loader's moment of replacing itself.
    double builtAt = 0;
};

class AlpacaPlay : public ::testing::Test, public AlpacaSession {
  protected:
    void TearDown() override { EXPECT_TRUE(h.events("missing").empty()) << h.traceText(); }
};

}  // namespace alpacatest
