/*
 * Plays the pond game by tapping the crocodile and checks what is shown, where, when and with
 * which sounds. A pull brings either junk, found by tag 10, or a gift box, found by tag 11; a gift
 * sends a loaf to the basket, and the third loaf wins. Which of the two comes varies with the
 * seed, so tests that need a certain kind keep pulling or go through seeds until it turns up.
 * Moments are counted from the touch or from `builtAt` and reached by advancing by the target
 * minus `h.now()`, so they have to be visited in rising order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>

#include "CrocodilePlay.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;
using namespace croctest;

TEST_F(CrocodilePlay, BuildsThePondSideInItsPlacesAndOrder) {
    Node* l = layer();
    struct Expected {
        // Start of the picture's name; animated sprites show a changing frame number after it.
        const char* shows;
        Vec2 place;
        int z;
    };
    const Expected table[] = {
        {"s34Bg.png", {640, 384}, 0},
        {"s34wave", {235, 156}, 0},
        {"s34croc", {585, 458}, 0},
        {"iPad/Tuffle/crocodileLayer/images/line.png", {973, 268}, 1},
        {"iPad/Tuffle/crocodileLayer/images/basket.png", {969, 208}, 3},
        {"s34flower.png", {1011, 64}, 4},
    };
    // Drawing order: by z-order, and the background, ripple and crocodile in the order they came.
    std::vector<Sprite*> sprites;
    for (const auto& child : l->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child.get()))
            sprites.push_back(s);
    // Stops here on a different count, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(sprites.size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(table[i].shows);
        // `rfind` with start 0 can match only at the beginning, so a result of 0 means the name
        // starts with the prefix.
        EXPECT_EQ(sprites[i]->displayName().rfind(table[i].shows, 0), 0u) << sprites[i]->displayName();
        EXPECT_EQ(sprites[i]->getPosition(), table[i].place);
        EXPECT_EQ(sprites[i]->getZOrder(), table[i].z);
        EXPECT_EQ(sprites[i]->getTag(), kNodeTagInvalid);
    }
    // The position alone would not show the picture's size; the box proves that the background
    // covers 1280 by 768 from the origin.
    Rect box = sprites[0]->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0, 0.01);
    EXPECT_NEAR(box.getMinY(), 0, 0.01);
    EXPECT_NEAR(box.size.width, 1280, 0.01);
    EXPECT_NEAR(box.size.height, 768, 0.01);
}

TEST_F(CrocodilePlay, FishesInElevenFramesShowingTheSixthTwiceAndTheRippleInTen) {
    // Sampled in the middle of each tenth of a second.
    std::vector<std::string> croc, wave;
    // 22 slots are two full rounds of the crocodile's 11 steps, and two rounds and two steps of
    // the ripple's 10, so the restart of both loops is covered.
    for (int slot = 0; slot < 22; ++slot) {
        // Each target is reckoned from `builtAt` and not from the last sample, so rounding to
        // whole frames cannot add up over the slots.
        h.advance(builtAt + 0.05 + 0.1 * slot - h.now());
        croc.push_back(crocFrame());
        wave.push_back(ripple()->displayName());
    }
    const int idle[] = {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2};
    for (int slot = 0; slot < 22; ++slot) {
        // Slot 13, for example, is step 2 of the second round: crocodile frame 3, while the ripple
        // shows 13 % 10 + 1 = 4.
        EXPECT_EQ(croc[slot], "s34croc" + std::to_string(idle[slot % 11]) + ".png") << "slot " << slot;
        EXPECT_EQ(wave[slot], "s34wave" + std::to_string(slot % 10 + 1) + ".png") << "slot " << slot;
    }
}

namespace {

// The state of the pond at a moment of a pull, counted from the touch.
struct Checkpoint {
    // Seconds since the touch. It also serves as the key by which a sample is found again, so it
    // must be copied and not recomputed.
    double at;
    bool junkShown;
    bool giftShown;
    bool rippleShown;
    // The crocodile's frame numbers at that moment lie in [lowest, highest].
    int lowestCrocFrame;
    // Both bounds are inclusive. A range is enough where the animation is running; equal bounds,
    // as at 1.2 s of a junk pull, demand a frame that is held.
    int highestCrocFrame;
};

// A junk pull: the pull 0–0.7 s, junk from 0.3 s, head shake 1.3–1.7 s, fishing again at 2.7 s.
const Checkpoint kJunkPull[] = {
    {0.25, false, false, false, 6, 12}, {0.35, true, false, false, 6, 12},  {1.2, true, false, false, 12, 12},
    {1.4, true, false, false, 13, 16},  {2.65, true, false, false, 16, 16}, {2.75, false, false, true, 1, 6},
};
// A gift pull: box from 0.15 s, head shake 1.45–1.85 s, fishing again at 2.85 s, box gone at 2.95 s.
const Checkpoint kGiftPull[] = {
    {0.1, false, false, false, 6, 12},  {0.2, false, true, false, 6, 12},  {1.4, false, true, false, 12, 12},
    {1.55, false, true, false, 13, 16}, {2.8, false, true, false, 16, 16}, {2.9, false, true, true, 1, 6},
    {3.0, false, false, true, 1, 6},
};

// Skips the seven characters of "s34croc" and reads digits up to the dot, so "s34croc12.png" gives
// 12. The name must start with that prefix; without digits after it the result is 0, below every
// range in the tables.
int frameNumber(const std::string& frame) {
    return std::atoi(frame.c_str() + std::string("s34croc").size());
}

}  // namespace

// The kind of a pull is known only from its sound afterwards, so each pull is sampled at the
// moments of both tables and then compared with the table that fits. Seeds are tried until one
// pull of each kind has been checked.
TEST_F(CrocodilePlay, JunkAndGiftPullsFollowTheirTimelines) {
    struct Seen {
        double at;
        Checkpoint state;
        std::string frame;
        std::string junk;
        Vec2 junkPlace;
        int junkZ;
    };
    // Sorted because the clock only runs forward. 1.4 stands in both tables and is therefore
    // sampled twice; the search below takes the first of the two.
    std::vector<double> times;
    for (const auto& c : kJunkPull) times.push_back(c.at);
    for (const auto& c : kGiftPull) times.push_back(c.at);
    std::sort(times.begin(), times.end());

    // Indexed by `gift`: 0 for the junk pull, 1 for the gift pull.
    bool checked[2] = {false, false};
    for (uint32_t seed = 1; seed < 40 && !(checked[0] && checked[1]); ++seed) {
        openGame(seed);
        h.advance(0.5);
        const double touched = h.now();
        h.tap(kOnCrocodile.x, kOnCrocodile.y);
        std::vector<Seen> seen;
        for (double at : times) {
            h.advance(touched + at - h.now());
            Node* junk = layer()->getChildByTag(10);
            // The names and places are copied out at once, since the junk may have left the layer
            // by the time they are compared. The two frame bounds are unused in a sample and stay
            // 0.
            seen.push_back(
                {at,
                 {at, junk != nullptr, layer()->getChildByTag(11) != nullptr, ripple()->isVisible(), 0, 0},
                 crocFrame(),
                 junk ? dynamic_cast<Sprite*>(junk)->displayName() : std::string(),
                 junk ? junk->getPosition() : Vec2(),
                 junk ? junk->getZOrder() : 0});
        }
        const bool gift = plays(kGiftSound) > 0;
        if (checked[gift])
            continue;
        checked[gift] = true;
        SCOPED_TRACE(gift ? "gift pull" : "junk pull");
        for (const Checkpoint& c :
             gift ? std::span<const Checkpoint>(kGiftPull) : std::span<const Checkpoint>(kJunkPull)) {
            // Comparing doubles exactly works here because both sides are copies of the same table
            // value. The search cannot miss, as `times` holds every moment of both tables.
            const Seen& s =
                *std::find_if(seen.begin(), seen.end(), [&](const Seen& x) { return x.at == c.at; });
            SCOPED_TRACE(testing::Message() << "at " << c.at << " s");
            EXPECT_EQ(s.state.junkShown, c.junkShown);
            EXPECT_EQ(s.state.giftShown, c.giftShown);
            EXPECT_EQ(s.state.rippleShown, c.rippleShown);
            EXPECT_GE(frameNumber(s.frame), c.lowestCrocFrame) << s.frame;
            EXPECT_LE(frameNumber(s.frame), c.highestCrocFrame) << s.frame;
            if (!s.junk.empty()) {
                const struct {
                    const char* prefix;
                    Vec2 place;
                } places[] = {
                    {"s34wheel", {335, 120}}, {"s34applecroe", {309, 164}}, {"s34bucket", {320, 126}}};
                EXPECT_EQ(s.junkZ, 0);
                // Guards against a picture that matches none of the three prefixes, which would
                // otherwise pass without its place being checked.
                bool known = false;
                for (const auto& p : places)
                    if (s.junk.rfind(p.prefix, 0) == 0) {
                        known = true;
                        EXPECT_EQ(s.junkPlace, p.place) << s.junk;
                    }
                EXPECT_TRUE(known) << s.junk;
            }
        }
        // The sum counts both kinds of pull sound, so 1 means that the pull played one of them and
        // not the other as well.
        EXPECT_EQ(playsStartingWith("crocs_laji") + plays(kGiftSound), 1u);
        EXPECT_EQ(plays(kHeadShakeSound), 1u);
        EXPECT_EQ(plays(kWaterSound), 1u);
    }
    EXPECT_TRUE(checked[0] && checked[1]);
}

TEST_F(CrocodilePlay, TheBoxOpensBesideItsBackdropAndTheLoafRisesFromItThenBoxAndBackdropGo) {
    // Pulls until one brings the box, seen 0.2 s after the touch.
    double touched = 0;
    Node* box = nullptr;
    for (int pull = 0; pull < 4 && !box; ++pull) {
        // Waits before every tap, so that the pull before has ended and the touch is not ignored.
        h.advance(kPullSeconds);
        touched = h.now();
        h.tap(kOnCrocodile.x, kOnCrocodile.y);
        h.advance(0.2);
        box = layer()->getChildByTag(11);
    }
    ASSERT_NE(box, nullptr) << "no gift in four pulls";
    auto* boxSprite = dynamic_cast<Sprite*>(box);
    ASSERT_NE(boxSprite, nullptr);
    // The number between "s34gift" and the underscore differs from game to game, so the expected
    // frames are built from the box that came.
    const std::string base = boxSprite->displayName().substr(0, 9);  // "s34giftN_"
    struct Moment {
        double at;
        int boxFrame;  // 0: the box is gone
        Vec2 boxPlace;
        bool backdrop;
    };
    // Shaking 0.15–1.05 s, opening 1.05–1.45 s, gone with its backdrop at 2.95 s.
    const Moment moments[] = {
        {0.2, 1, {268, 141}, false}, {1.0, 9, {268, 141}, false}, {1.1, 10, {288, 161}, true},
        {1.4, 13, {288, 161}, true}, {2.9, 13, {288, 161}, true}, {3.0, 0, {}, false},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
        h.advance(touched + m.at - h.now());
        // Looked up afresh at each moment; `boxSprite` must not be used here, because the box is
        // gone by the last one.
        auto* shown = dynamic_cast<Sprite*>(layer()->getChildByTag(11));
        if (m.boxFrame == 0) {
            EXPECT_EQ(shown, nullptr);
        } else {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->displayName(), base + std::to_string(m.boxFrame) + ".png");
            EXPECT_EQ(shown->getPosition(), m.boxPlace);
            EXPECT_EQ(shown->getZOrder(), 4);
        }
        Node* backdrop = layer()->getChildByTag(123);
        ASSERT_EQ(backdrop != nullptr, m.backdrop);
        if (backdrop) {
            EXPECT_EQ(dynamic_cast<Sprite*>(backdrop)->displayName(),
                      "iPad/Tuffle/crocodileLayer/images/boxbg1.png");
            EXPECT_EQ(backdrop->getPosition(), Vec2(280, 180));
            EXPECT_EQ(backdrop->getZOrder(), 1);
        }
        // 1.1 s is 0.05 s after the opening at 1.05 s, well inside the loaf's wait, which ends at
        // 1.25 s.
        if (m.at == 1.1) {
            // The loaf waits 0.2 s where the box opened, above the backdrop of the same z-order.
            auto loaves = showing(kLoafPicture);
            ASSERT_EQ(loaves.size(), 1u);
            EXPECT_EQ(loaves[0]->getPosition(), Vec2(288, 168));
            EXPECT_EQ(loaves[0]->getZOrder(), 1);
            // With equal z-orders the later child is drawn on top, so the backdrop has to come
            // first. `drawn` is a single copy of the list because iterators can be compared only
            // within one container.
            auto drawn = layer()->getChildren();
            auto indexOf = [&](Node* n) {
                return std::find_if(drawn.begin(), drawn.end(), [n](const auto& c) { return c.get() == n; });
            };
            EXPECT_LT(indexOf(backdrop), indexOf(loaves[0]));
        }
    }
}

TEST_F(CrocodilePlay, TouchesDuringAPullAreIgnoredAndTheNextPullWaitsForFishing) {
    const double touched = h.now();
    h.tap(kOnCrocodile.x, kOnCrocodile.y);
    h.advance(0.2);
    const bool gift = layer()->getChildByTag(11) != nullptr;
    // When fishing starts again, in seconds after the touch; a gift pull takes 0.15 s longer than
    // a junk pull.
    const double resumes = gift ? 2.85 : 2.7;
    // The last tap falls 0.1 s before fishing resumes: at 2.75 s for a gift, at 2.6 s for junk.
    for (double at : {0.5, 1.0, 2.0, resumes - 0.1}) {
        h.advance(touched + at - h.now());
        h.tap(kOnCrocodile.x, kOnCrocodile.y);
    }
    // Half a second of fishing without a touch: a tap that had been remembered instead of dropped
    // would start a second pull here and raise the count to 2.
    h.advance(touched + resumes + 0.5 - h.now());
    EXPECT_EQ(playsStartingWith("crocs_laji") + plays(kGiftSound), 1u) << h.traceText();
    h.tap(kOnCrocodile.x, kOnCrocodile.y);
    h.advance(0.4);
    EXPECT_EQ(playsStartingWith("crocs_laji") + plays(kGiftSound), 2u);
}

TEST_F(CrocodilePlay, TouchesBesideTheCrocodileDoNothing) {
    Rect box = crocodile()->getBoundingBox();
    // Two points outside each edge of the crocodile, then the middles of the ripple and the
    // basket.
    const Vec2 beside[] = {
        {box.getMinX() - 2, box.getMidY()},
        {box.getMaxX() + 2, box.getMidY()},
        {box.getMidX(), box.getMinY() - 2},
        {box.getMidX(), box.getMaxY() + 2},
        {235, 156},
        {969, 208},
    };
    for (Vec2 p : beside) {
        h.tap(p.x, p.y);
        h.advance(0.5);
    }
    // A pull hides the ripple, so a visible one together with no effect at all shows that no pull
    // began.
    EXPECT_TRUE(ripple()->isVisible());
    EXPECT_TRUE(h.events("effect").empty()) << h.traceText();
}

TEST_F(CrocodilePlay, AGiftComesAtTheLatestOnTheFourthPull) {
    int longest = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        openGame(seed);
        for (int gift = 0; gift < 3; ++gift) {
            int pulls = pullUntilGift();
            ASSERT_GE(pulls, 1) << "seed " << seed << ": no gift in ten pulls";
            EXPECT_LE(pulls, 4) << "seed " << seed;
            longest = std::max(longest, pulls);
        }
        h.advance(2);
    }
    // The limit above would also hold if gifts always came sooner; this makes sure that the fourth
    // pull was really needed at least once.
    EXPECT_EQ(longest, 4) << "no run of three pulls without a gift among the seeds tried";
}

TEST_F(CrocodilePlay, ThreeLoavesLandTurnedByTheirAnglesAndTheThirdWinsASecondAfterLanding) {
    struct Flight {
        Vec2 target;
        float turn;
    };
    // Resting place and final angle of the first, second and third loaf, in that order.
    const Flight flights[] = {{{1027, 251}, 760}, {{988, 263}, 730}, {{911, 234}, 690}};
    double thirdGift = 0;
    for (int loaf = 0; loaf < 3; ++loaf) {
        std::vector<Pull> pulls;
        ASSERT_GE(pullUntilGift(&pulls), 1);
        thirdGift = pulls.back().touchedAt;
        auto loaves = showing(kLoafPicture);
        // Earlier loaves stay in the basket, so the count grows by one with each gift and the
        // newest is the last in the list.
        ASSERT_EQ(loaves.size(), static_cast<size_t>(loaf + 1));
        EXPECT_EQ(loaves.back()->getPosition(), flights[loaf].target);
        EXPECT_FLOAT_EQ(loaves.back()->getRotation(), flights[loaf].turn);
        EXPECT_EQ(loaves.back()->getZOrder(), 1);
        // Left out for the third loaf, whose win is due within that second and is timed below.
        if (loaf < 2) {
            h.advance(1.0);
            EXPECT_EQ(winScreen(), nullptr);
        }
    }
    // From the third opening on, touches start no pulls.
    size_t pullSounds = playsStartingWith("crocs_laji") + plays(kGiftSound);
    h.tap(kOnCrocodile.x, kOnCrocodile.y);
    h.advance(thirdGift + 3.7 - h.now());
    EXPECT_EQ(winScreen(), nullptr) << "won before the third loaf had rested";
    while (!winScreen() && h.now() < thirdGift + 4) h.frame();
    ASSERT_NE(winScreen(), nullptr);
    // The win comes one second after landing, which puts the landing at 2.75 s after the touch.
    // Two frames, about 0.033 s, are allowed for rounding to whole frames.
    EXPECT_NEAR(h.now() - thirdGift, 3.75, 2 * kFrame);
    h.tap(kOnCrocodile.x, kOnCrocodile.y);
    h.advance(1.0);
    EXPECT_EQ(playsStartingWith("crocs_laji") + plays(kGiftSound), pullSounds);

    // Three words shown and faded, still there; the loaves stay in the basket.
    auto words = showing("s34word1.png");
    ASSERT_EQ(words.size(), 3u);
    for (Sprite* word : words) {
        EXPECT_EQ(word->getPosition(), Vec2(510, 651));
        EXPECT_EQ(word->getZOrder(), 10);
        EXPECT_EQ(word->getOpacity(), 0);
    }
    EXPECT_EQ(showing(kLoafPicture).size(), 3u);
    EXPECT_EQ(plays(kWordSound), 3u);
}

TEST_F(CrocodilePlay, TheWordShowsForTwoSecondsThenFadesInHalfASecond) {
    double touched = 0;
    // Pulls until a box is there; the limit of 60 s ends the loop if none comes, and the check for
    // one word then fails.
    do {
        h.advance(kPullSeconds);
        touched = h.now();
        h.tap(kOnCrocodile.x, kOnCrocodile.y);
        h.advance(0.2);
    } while (!layer()->getChildByTag(11) && h.now() < 60);
    // The box opens 1.05 s after the touch and the word comes with it.
    const double shown = touched + 1.05;
    h.advance(shown + kFrame - h.now());
    auto words = showing("s34word1.png");
    ASSERT_EQ(words.size(), 1u);
    Sprite* word = words.front();
    EXPECT_EQ(word->getOpacity(), 255);
    // Full strength just before the 2 s are over, partly faded halfway at 2.25 s, and invisible
    // just after the fade ends at 2.5 s. `word` can be read throughout because the faded word
    // stays in the layer.
    h.advance(shown + 1.95 - h.now());
    EXPECT_EQ(word->getOpacity(), 255);
    h.advance(shown + 2.25 - h.now());
    EXPECT_GT(word->getOpacity(), 0);
    EXPECT_LT(word->getOpacity(), 255);
    h.advance(shown + 2.55 - h.now());
    EXPECT_EQ(word->getOpacity(), 0);
    EXPECT_EQ(showing("s34word1.png").size(), 1u) << "the faded word stays";
}

TEST_F(CrocodilePlay, TheGiftBoxIsOneOfThreeAndTheSameForEveryGiftOfAGame) {
    std::set<std::string> boxes;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        openGame(seed);
        std::set<char> inThisGame;
        for (int gift = 0; gift < 3; ++gift) {
            h.tap(kOnCrocodile.x, kOnCrocodile.y);
            h.advance(0.2);
            // Has no limit of its own and relies on a gift coming after a few pulls at most.
            while (!layer()->getChildByTag(11)) {
                h.advance(kPullSeconds);
                h.tap(kOnCrocodile.x, kOnCrocodile.y);
                h.advance(0.2);
            }
            std::string frame = dynamic_cast<Sprite*>(layer()->getChildByTag(11))->displayName();
            ASSERT_EQ(frame.rfind("s34gift", 0), 0u) << frame;
            // Index 7 is the character right after "s34gift", the number of the box; the set keeps
            // one entry as long as the game sticks to one box.
            inThisGame.insert(frame[7]);
            // Nine characters include the underscore, so a number of two digits would not match
            // any of the three names checked at the end.
            boxes.insert(frame.substr(0, 9));
            h.advance(kPullSeconds);
        }
        EXPECT_EQ(inThisGame.size(), 1u) << "seed " << seed;
    }
    // Eight seeds need not draw all three boxes, so two different ones are enough to show that the
    // choice varies.
    EXPECT_GE(boxes.size(), 2u) << "every game drew the same box";
    for (const auto& box : boxes)
        EXPECT_TRUE(box == "s34gift1_" || box == "s34gift2_" || box == "s34gift3_") << box;
}

TEST_F(CrocodilePlay, TheEffectStartedLastIsCutThreeSecondsAfterTheWin) {
    for (int gift = 0; gift < 3; ++gift) ASSERT_GE(pullUntilGift(), 1);
    while (!winScreen() && h.now() < 30) h.frame();
    ASSERT_NE(winScreen(), nullptr);
    const double won = h.now();
    int lastGameEffect = -1;
    // Each match overwrites the one before, which leaves the id of the last effect started. The
    // win sound is passed over because it belongs to the win and not to the pulls.
    for (const auto* e : h.events("effect"))
        if (e->str("op") == "play" && e->str("file") != kWinSound)
            lastGameEffect = static_cast<int>(e->num("id"));
    EXPECT_EQ(h.events("effect", "file", kWaterSound).back()->num("id"), lastGameEffect);
    h.advance(3.1);
    auto stops = h.events("effect", "op", "stop");
    // Counts stops over the whole record, so an effect cut earlier in the game would fail here
    // too.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(static_cast<int>(stops.front()->num("id")), lastGameEffect);
    EXPECT_NEAR(stops.front()->t() - won, 3.0, 2 * kFrame);
}

TEST_F(CrocodilePlay, LeavingUnloadsTheAtlases) {
    h.tap(64, 691.2f);
    while (h.findByClass("MainLayer") == nullptr && h.now() < builtAt + 2) h.frame();
    // The old layer may still be present when the main one first appears. The atlases are looked
    // at only once it is gone.
    h.advance(1);
    ASSERT_EQ(layer(), nullptr);
    for (const char* atlas : {"iPad/Tuffle/crocodileLayer/images/croc_crocs1.plist",
                              "iPad/Tuffle/crocodileLayer/images/croc_crocs2.plist",
                              "iPad/Tuffle/crocodileLayer/images/croc_pics.plist"})
        EXPECT_FALSE(SpriteFrameCache::instance().isAtlasLoaded(atlas)) << atlas;
}
