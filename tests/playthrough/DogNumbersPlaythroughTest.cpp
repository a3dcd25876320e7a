// The dog game's numbers checked through the real runner, as an outside tester checks them:
// opened from the main screen, the street read from the dump, a bread and a sausage taken with the
// finger and a bottle touched where the screen shows them, the hot dog eaten, and every slide, fade,
// sound and delay read back frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kDogPicture = "main/3.png";
constexpr const char* kLayer = "DogLayer";
constexpr const char* kAudio = "iPad/Tuffle/DogLayer/audio/";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr const char* kWordFrame = "s35word1.png";
constexpr int kDogTag = 100;
constexpr double kFrame = 1.0 / 60;
// Trace stamps have three decimals, and a step that begins inside a frame may show from that frame
// or the next: a time reads within a frame of its value.
constexpr double kWithinAFrame = kFrame + 0.002;
// The places are evenly spaced, 362.24 apart, and all three rows come to rest on them. A row's
// item k belongs at entry k.
constexpr float kRowPlaces[] = {275.2f, 637.44f, 999.68f};
// The bread, the sausage and the sauce are all expected exactly here, and the bites are tapped
// here too.
constexpr float kHotDogX = 640, kHotDogY = 283;

// The result is dereferenced at once, so the layer must be in the tree. SetUp ends the test before
// its body if the layer did not open.
const SeenNode& layerOf(const SeenNode& tree) {
    return *tree.byClass(kLayer);
}

// The layer's sprite with the tag, first in drawing order.
const SeenNode* tagged(const SeenNode& tree, int tag) {
    // Only direct children are searched, which matters because each bottle's shadow carries tag
    // 100 like the dog but hangs under its bottle. Tags are not unique in the layer either: the
    // sauce takes its bottle's tag and, with the lower z, is the one found here.
    for (const SeenNode& c : layerOf(tree).children)
        if (c.cls == "Sprite" && c.tag == tag)
            return &c;
    return nullptr;
}

// Matches the frame name alone, so a sprite faded to opacity 0 still counts; the checks on the
// word rely on that. The pointers lead into the given tree and must not outlive it.
std::vector<const SeenNode*> showing(const SeenNode& tree, const std::string& frame) {
    std::vector<const SeenNode*> out;
    for (const SeenNode& c : layerOf(tree).children)
        if (c.frame == frame)
            out.push_back(&c);
    return out;
}

std::string audio(const char* file) {
    return std::string(kAudio) + file;
}

// Repeated plays are kept in event order, so the size of the answer counts the plays and its last
// entry is the latest one.
std::vector<double> playTimes(const std::vector<const TraceEvent*>& events, const std::string& file) {
    std::vector<double> out;
    for (const TraceEvent* e : events)
        if (e->ev() == "effect" && e->str("op") == "play" && e->str("file") == file)
            out.push_back(e->t());
    return out;
}

// Counts plays of every sound file, which lets a test claim that a touch made no sound at all.
// Each matching event adds a true, counted as 1.
size_t playCount(const std::vector<const TraceEvent*>& events) {
    size_t n = 0;
    for (const TraceEvent* e : events) n += e->ev() == "effect" && e->str("op") == "play";
    return n;
}

// Cuts off the "s35dog" prefix and lets stoi stop at the dot: "s35dog4.png" becomes "4.png" and
// then 4. The dog must be in the tree and wear one of these frames.
int dogFrame(const SeenNode& tree) {
    return std::stoi(tagged(tree, kDogTag)->frame.substr(std::string("s35dog").size()));
}

// One row of choices: its frames, tags, z-order and where it slides in from.
struct Row {
    const char* frames;
    // Item k, counted from 0, has tag firstTag + k but picture number k + 1: the first sausage is
    // tag 4 with s35chang1.png.
    int firstTag;
    int z;
    // Item k starts at startX + stepX * k, so the breads start at 1025, 1315 and 1605. The y stays
    // the same through the slide.
    float startX, stepX, y;
};
// The three rows use tags 1 to 3, 4 to 6 and 7 to 9 without overlap, since taken and faded items
// stay in the layer while later rows come. The z-orders put the sausage under the bread, and the
// bottles above both.
constexpr Row kBreads{"s35bread", 1, 5, 1025, 290, 138};
constexpr Row kSausages{"s35chang", 4, 4, 1025, 290, 138};
constexpr Row kBottles{"s35bottle", 7, 8, 1036, 280, 275};

// Each test gets its own session, seeded by the parameter and already standing in the opened dog
// game. Times in the tests are counted from built, and sounds from before the opening are left out
// by reading events since opened.
class DogNumbers : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        auto told = route.openAnimalGame(kDogPicture, kLayer, "doggame");
        ASSERT_TRUE(told) << s.traceText();
        built = *told;
        opened = s.events().size();
    }

    // A row slides in: it sounds, comes from its starts turned, and stands upright in its places
    // 0.75 s later. With a time to touch, the middle item is touched then and does not grow.
    // Answers what the screen showed meanwhile.
    std::vector<Shot> expectRowSlidesIn(const Row& row, double due, double touchAt = -1) {
        std::vector<Shot> shots;
        // The default of -1 means no touch. A touch time has to fall between the row's arrival and
        // the end of its slide, or the middle item is missing or no longer refuses the finger.
        if (touchAt > 0) {
            shots = s.watchUntil(touchAt);
            const engine::Vec2 at = tagged(s.tree(), row.firstTag + 1)->centre();
            s.send("down " + std::to_string(at.x) + " " + std::to_string(at.y));
            // Read between the down and the up, because growing is the answer to a finger that is
            // still held on the item.
            EXPECT_FLOAT_EQ(tagged(s.tree(), row.firstTag + 1)->sx, 1) << "refused while sliding";
            s.send("up " + std::to_string(at.x) + " " + std::to_string(at.y));
        }
        // The 0.8 s leaves room for a row that shows one frame late: about 0.019 + 0.76 s is the
        // latest shot asked for below.
        auto rest = s.watchUntil(due + 0.8);
        shots.insert(shots.end(), rest.begin(), rest.end());
        // The slide is timed from the frame where the first item was really seen, not from the due
        // time, so a late frame does not shift the later readings.
        const double came =
            firstTime(shots, [&](const SeenNode& t) { return tagged(t, row.firstTag) != nullptr; });
        EXPECT_NEAR(came - due, 0, kWithinAFrame) << row.frames;
        auto in = playTimes(s.eventsSince(opened), audio("s35in.wav"));
        EXPECT_FALSE(in.empty());
        // This function returns the shots, so gtest's ASSERT macros, which return without a value,
        // cannot be used in it. Emptiness and null are guarded by hand instead.
        if (!in.empty()) {
            // Every row plays this same sound, so the last play since the opening is the one that
            // belongs to this row.
            EXPECT_NEAR(in.back() - due, 0, kWithinAFrame);
        }
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(row.frames) + " " + std::to_string(k + 1));
            const SeenNode* first = tagged(shotAt(shots, came).tree, row.firstTag + k);
            const SeenNode* placed = tagged(shotAt(shots, came + 0.76).tree, row.firstTag + k);
            if (!first || !placed) {
                ADD_FAILURE() << "missing";
                continue;
            }
            EXPECT_EQ(first->frame, std::string(row.frames) + std::to_string(k + 1) + ".png");
            EXPECT_EQ(first->z, row.z);
            EXPECT_NEAR(first->x, row.startX + row.stepX * k, 0.01);
            EXPECT_FLOAT_EQ(first->y, row.y);
            // The starting turn varies, so only its range is checked: a whole number of degrees
            // from 100 to 459.
            EXPECT_GE(first->rot, 100);
            EXPECT_LT(first->rot, 460);
            EXPECT_FLOAT_EQ(first->rot, std::round(first->rot));
            EXPECT_NEAR(placed->x, kRowPlaces[k], 0.01);
            EXPECT_FLOAT_EQ(placed->y, row.y);
            EXPECT_FLOAT_EQ(placed->rot, 0);
        }
        return shots;
    }

    // Puts the finger on an item of the row and moves it the smallest step: it grows on the touch
    // and lands on the hot-dog place at the move, with its sound, while the other two fade.
    void expectTakenWithTheFinger(const Row& row, int k, const char* sound) {
        // The place is copied before the touch, since the item jumps to the hot-dog place on the
        // move while the finger stays where it was.
        const engine::Vec2 at = tagged(s.tree(), row.firstTag + k)->centre();
        s.send("down " + std::to_string(at.x) + " " + std::to_string(at.y));
        EXPECT_FLOAT_EQ(tagged(s.tree(), row.firstTag + k)->sx, 1.1f);
        // Marked after the down, so the sounds found below can only come from the move or later.
        const size_t mark = s.events().size();
        const double moved = s.now();
        s.send("move " + std::to_string(at.x) + " " + std::to_string(at.y + 1));
        const SeenNode* taken = tagged(s.tree(), row.firstTag + k);
        EXPECT_FLOAT_EQ(taken->x, kHotDogX);
        EXPECT_FLOAT_EQ(taken->y, kHotDogY);
        EXPECT_FLOAT_EQ(taken->sx, 1);
        auto events = s.eventsSince(mark);
        auto played = playTimes(events, audio(sound));
        ASSERT_EQ(played.size(), 1u);
        EXPECT_NEAR(played.front(), moved, 0.001);
        EXPECT_EQ(playTimes(events, audio("s35touchin.wav")).size(), 1u) << "the dog wags";
        s.send("up " + std::to_string(at.x) + " " + std::to_string(at.y + 1));
        // Stops before the next row is due, 0.75 s after the taking, so that the following
        // expectRowSlidesIn can still see that row arrive.
        auto shots = s.watchUntil(moved + 0.55);
        for (int other = 0; other < 3; ++other)
            if (other != k) {
                const SeenNode* faded = tagged(shotAt(shots, moved + 0.52).tree, row.firstTag + other);
                ASSERT_NE(faded, nullptr) << "faded items stay";
                EXPECT_EQ(faded->opacity, 0);
                // Still visible at 0.25 s and gone at 0.52 s tells a gradual fade from an item
                // that is simply hidden.
                EXPECT_GT(tagged(shotAt(shots, moved + 0.25).tree, row.firstTag + other)->opacity, 0);
            }
    }

    RunnerSession s{{"--seed", std::to_string(GetParam())}};
    double built = 0;
    size_t opened = 0;
};

}  // namespace

// Follows one untouched opening along its timeline from the build: breads at 0.3 s, wag at 0.8 s,
// hint from 5 s to 6 s, then quiet until 11.2 s.
TEST_P(DogNumbers, BuildsTheStreetBringsTheBreadsInAndHintsOnceWhenNoBreadIsTouched) {
    const SeenNode& layer = layerOf(s.tree());
    struct Piece {
        const char* frame;
        float x, y;
        int z, tag;
    };
    const Piece pieces[] = {
        {"s35bg.png", 640, 468, 1, -1}, {"s35dog1.png", 653, 508, 2, 100}, {"s35car.png", 640, 384, 3, -1}};
    for (const Piece& want : pieces) {
        SCOPED_TRACE(want.frame);
        auto n = showing(s.tree(), want.frame);
        ASSERT_EQ(n.size(), 1u);
        EXPECT_FLOAT_EQ(n.front()->x, want.x);
        EXPECT_FLOAT_EQ(n.front()->y, want.y);
        EXPECT_EQ(n.front()->z, want.z);
        EXPECT_EQ(n.front()->tag, want.tag);
    }
    const SeenNode* background = showing(s.tree(), "s35bg.png").front();
    EXPECT_NEAR(background->box.size.width, 1280, 0.01);
    EXPECT_NEAR(background->box.size.height, 768, 0.01);
    EXPECT_FLOAT_EQ(showing(s.tree(), "s35car.png").front()->sx, 1.25f);
    EXPECT_FLOAT_EQ(showing(s.tree(), "s35car.png").front()->sy, 1);
    // Looked up before the breads come in, because the first bread carries tag 1 as well.
    const SeenNode* back = layer.childByTag(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->z, 999);
    EXPECT_FLOAT_EQ(back->x, 64);
    EXPECT_FLOAT_EQ(back->y, 691.2f);

    // A touch on a sliding bread is refused and does not count as touching one.
    auto shots = expectRowSlidesIn(kBreads, built + 0.3, built + 0.6);

    // The dog wags 0.5 s after the breads come: frames 1 to 5 and 1 again, 0.1 s each.
    auto wag = playTimes(s.eventsSince(opened), audio("s35touchin.wav"));
    // Taking a bread would play this sound too, so a single play also shows that the touch during
    // the slide took nothing.
    ASSERT_EQ(wag.size(), 1u);
    EXPECT_NEAR(wag.front() - built, 0.8, kWithinAFrame);
    // If the hint came back 5 s after it went at 6 s, it would show at 11 s, still inside this
    // watch.
    auto rest = s.watchUntil(built + 11.2);
    shots.insert(shots.end(), rest.begin(), rest.end());
    const int wagging[] = {1, 2, 3, 4, 5, 1};
    // The shots must reach back to the first sample, otherwise the early dog frames could not be
    // read from them.
    ASSERT_LE(shots.front().t, wag.front() + 0.05);
    // Each picture is read in the middle of its 0.1 s, so a step one frame late cannot show its
    // neighbour: k = 2 reads at 0.25 s, between 0.2 and 0.3, and expects picture 3.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(dogFrame(shotAt(shots, wag.front() + 0.05 + 0.1 * k).tree), wagging[k]) << k;
    EXPECT_EQ(dogFrame(shotAt(shots, wag.front() + 0.75).tree), 1);

    // The hint: finger and hand 5 s after the build, for 1 s, once.
    auto hintShown = [](const SeenNode& t) { return !showing(t, "point1.png").empty(); };
    const double hinted = firstTime(shots, hintShown);
    EXPECT_NEAR(hinted - built, 5.0, kWithinAFrame);
    const SeenNode& hint = shotAt(shots, hinted).tree;
    const SeenNode* finger = showing(hint, "point1.png").front();
    auto hands = showing(hint, "hand1.png");
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_FLOAT_EQ(finger->x, 363);
    EXPECT_FLOAT_EQ(finger->y, 95);
    EXPECT_EQ(finger->z, 10);
    EXPECT_EQ(finger->tag, -1);
    EXPECT_FLOAT_EQ(hands.front()->x, 278);
    EXPECT_FLOAT_EQ(hands.front()->y, 77);
    EXPECT_EQ(hands.front()->z, 10);
    EXPECT_EQ(hands.front()->tag, 101);
    // The search starts at the moment of the hint; from the beginning it would stop at the first
    // shot, where no hand has shown yet.
    EXPECT_NEAR(firstTime(
                    shots, [](const SeenNode& t) { return showing(t, "hand1.png").empty(); }, hinted) -
                    hinted,
                1.0, kWithinAFrame);
    // firstTime answers below zero when no shot matches. Starting 1.1 s after the hint skips the
    // one already seen.
    EXPECT_LT(firstTime(shots, hintShown, hinted + 1.1), 0) << "the hint shows once";
}

// Plays one whole round, each step timed from the one before. The helpers advance the session's
// clock, so their order and their waiting times are part of the test.
TEST_P(DogNumbers, BuildsTheHotDogFromThreeChoicesAndWinsHalfASecondAfterTheFourthBite) {
    // Bread k, sausage 2 - k and bottle (k + 1) % 3 are chosen. Seeds 1, 2 and 6 give k = 1, 2 and
    // 0, so across the runs each item of each row is chosen once.
    const int k = GetParam() % 3;
    expectRowSlidesIn(kBreads, built + 0.3);
    s.wait(0.3);
    // The bread is taken at the move, not at the touch; the extra frame allows for the down that
    // is sent first.
    const double breadTaken = s.now() + kFrame;
    expectTakenWithTheFinger(kBreads, k, "s35bread.wav");
    expectRowSlidesIn(kSausages, breadTaken + 0.75);
    const double sausageTaken = s.now() + kFrame;
    expectTakenWithTheFinger(kSausages, 2 - k, "s35chang.wav");
    const double bottlesDue = sausageTaken + 0.75;
    expectRowSlidesIn(kBottles, bottlesDue);
    // By now about 4.5 s have passed since the build, so watching until 6 s covers the moment at 5
    // s when the hint would have come.
    EXPECT_LT(firstTime(s.watchUntil(built + 6),
                        [](const SeenNode& t) { return !showing(t, "point1.png").empty(); }),
              0)
        << "no hint once a bread was touched";

    for (int b = 0; b < 3; ++b) {
        const SeenNode* bottle = tagged(s.tree(), kBottles.firstTag + b);
        ASSERT_NE(bottle, nullptr);
        EXPECT_FLOAT_EQ(bottle->anchor.x, 0.5f);
        EXPECT_FLOAT_EQ(bottle->anchor.y, 0.8f);
        ASSERT_EQ(bottle->children.size(), 1u);
        const SeenNode& shadow = bottle->children.front();
        EXPECT_EQ(shadow.frame, "s35shadow.png");
        EXPECT_FLOAT_EQ(shadow.x, 34);
        EXPECT_FLOAT_EQ(shadow.y, 109);
        EXPECT_EQ(shadow.z, 0);
        EXPECT_EQ(shadow.tag, 100);
    }

    // The sauce: flight 0.5 s, sound at 0.8 s, squeeze to 1.2 s, sauce fades in to 1.7 s, then the
    // hot dog pulses with its word and sounds, and the dog moves at 2.7 s.
    const int bottleTag = kBottles.firstTag + (k + 1) % 3;
    // Both the event mark and the time are taken before the tap, so every sound of the sauce is
    // included and all its offsets count from the touch.
    const size_t mark = s.events().size();
    const double touched = s.now();
    s.tap(tagged(s.tree(), bottleTag)->centre());
    for (int b = 0; b < 3; ++b)
        if (kBottles.firstTag + b != bottleTag) {
            EXPECT_EQ(tagged(s.tree(), kBottles.firstTag + b), nullptr) << "the other bottles go";
        }
    EXPECT_TRUE(tagged(s.tree(), bottleTag)->children.empty()) << "its shadow goes";
    auto shots = s.watchUntil(touched + 2.75);
    // The dog is moving now; a touch on it does nothing.
    const size_t beforeDogTouch = s.events().size();
    s.tap(tagged(s.tree(), kDogTag)->centre());
    EXPECT_EQ(playCount(s.eventsSince(beforeDogTouch)), 0u);
    auto more = s.watchUntil(touched + 3.6);
    shots.insert(shots.end(), more.begin(), more.end());
    auto events = s.eventsSince(mark);

    // Bottle tags 7 to 9 map to sauce pictures 1 to 3: with k = 1 the tag is 9 and the picture
    // s35jiang3.png.
    const std::string sauceFrame = "s35jiang" + std::to_string(bottleTag - 6) + ".png";
    auto sauceOf = [&](const SeenNode& t) {
        auto n = showing(t, sauceFrame);
        return n.empty() ? nullptr : n.front();
    };
    // The bottle is found by its frame because the sauce shares its tag and is drawn earlier, so
    // tagged would answer the sauce. The other two bottles are gone by then, which leaves one
    // match.
    auto bottleOf = [&](const SeenNode& t) {
        for (const SeenNode& c : layerOf(t).children)
            if (c.frame.rfind("s35bottle", 0) == 0)
                return &c;
        // Both returns of the lambda must have the same type for it to be deduced; a bare nullptr
        // would not compile here.
        return static_cast<const SeenNode*>(nullptr);
    };
    const SeenNode* flown = bottleOf(shotAt(shots, touched + 0.52).tree);
    EXPECT_FLOAT_EQ(flown->x, 640);
    EXPECT_FLOAT_EQ(flown->y, 335);
    EXPECT_FLOAT_EQ(flown->rot, -140);
    EXPECT_FLOAT_EQ(flown->sx, 1.1f);
    auto squeeze = playTimes(events, audio("s35jiang.wav"));
    ASSERT_EQ(squeeze.size(), 1u);
    EXPECT_NEAR(squeeze.front() - touched, 0.8, kWithinAFrame);
    // The squeeze runs from 0.8 s to 1.2 s and is read near its middle, where the bottle is at 0.8
    // of its flying scale: 1.1 * 0.8 = 0.88.
    EXPECT_NEAR(bottleOf(shotAt(shots, touched + 1.02).tree)->sx, 0.88f, 0.001);
    const double sauced = firstTime(shots, [&](const SeenNode& t) { return sauceOf(t) != nullptr; });
    EXPECT_NEAR(sauced - touched, 1.2, kWithinAFrame);
    const SeenNode* sauce = sauceOf(shotAt(shots, sauced).tree);
    EXPECT_FLOAT_EQ(sauce->x, kHotDogX);
    EXPECT_FLOAT_EQ(sauce->y, kHotDogY);
    EXPECT_EQ(sauce->z, 7);
    EXPECT_EQ(sauce->tag, bottleTag);
    // A 0.5 s fade to 255 gains about 8.5 per frame, so below 20 means at most two frames have
    // passed and the sauce did not appear at full strength.
    EXPECT_LT(sauce->opacity, 20);
    EXPECT_EQ(tagged(shotAt(shots, sauced).tree, bottleTag), sauceOf(shotAt(shots, sauced).tree))
        << "the sauce comes before its bottle in drawing order";
    EXPECT_EQ(sauceOf(shotAt(shots, touched + 1.72).tree)->opacity, 255);
    EXPECT_EQ(bottleOf(shotAt(shots, touched + 1.72).tree)->opacity, 0);
    for (const char* sound : {"s35hotdog.mp3", "s35complete.wav"}) {
        auto at = playTimes(events, audio(sound));
        ASSERT_EQ(at.size(), 1u) << sound;
        EXPECT_NEAR(at.front() - touched, 1.7, kWithinAFrame) << sound;
    }
    auto words = showing(shotAt(shots, touched + 1.72).tree, kWordFrame);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_FLOAT_EQ(words.front()->x, 860);
    EXPECT_FLOAT_EQ(words.front()->y, 626);
    EXPECT_EQ(words.front()->z, 10);
    // The tags of the taken bread and sausage, for example 1 and 6 when k = 0. They pulse together
    // with the sauce and are checked again during the bites.
    const int chosen[] = {kBreads.firstTag + k, kSausages.firstTag + 2 - k};
    for (int tag : chosen) {
        // One pulse lasts a second from 1.7 s: largest at 2.2 s and back to its own size at 2.7 s.
        EXPECT_NEAR(tagged(shotAt(shots, touched + 2.2).tree, tag)->sx, 1.2f, 0.01) << tag;
        EXPECT_NEAR(tagged(shotAt(shots, touched + 2.7).tree, tag)->sx, 1.0f, 0.01) << tag;
    }
    EXPECT_NEAR(sauceOf(shotAt(shots, touched + 2.2).tree)->sx, 1.2f, 0.01);
    auto wags = playTimes(events, audio("s35touchin.wav"));
    ASSERT_EQ(wags.size(), 1u);
    EXPECT_NEAR(wags.front() - touched, 2.7, kWithinAFrame);
    // The word shows 2 s and fades in 0.5 s.
    EXPECT_EQ(showing(shotAt(shots, touched + 3.68).tree, kWordFrame).front()->opacity, 255);
    // The word came at 1.7 s, so it starts to fade at 3.7 s and is gone at 4.2 s; this wait ends
    // at about 4.3 s.
    s.wait(0.7);
    EXPECT_EQ(showing(s.tree(), kWordFrame).front()->opacity, 0);

    // Four bites, each with its picture and sound; the word again on the first two; the win 0.5 s
    // after the fourth; a fifth bite does nothing.
    double fourth = 0;
    for (int bite = 1; bite <= 5; ++bite) {
        SCOPED_TRACE("bite " + std::to_string(bite));
        const size_t before = s.events().size();
        const double at = s.now();
        s.tap({kHotDogX, kHotDogY});
        s.wait(0.2);
        auto biteEvents = s.eventsSince(before);
        // Each round lasts 0.6 s, so this tap comes after the win sound, 0.5 s after the fourth
        // bite. That sound lies before the mark and cannot spoil the zero.
        if (bite == 5) {
            EXPECT_EQ(playCount(biteEvents), 0u);
            break;
        }
        auto pictures = showing(s.tree(), "s35eat" + std::to_string(bite) + ".png");
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_FLOAT_EQ(pictures.front()->x, 638.5f);
        EXPECT_FLOAT_EQ(pictures.front()->y, 291.5f);
        EXPECT_FLOAT_EQ(pictures.front()->sx, 1.25f);
        EXPECT_FLOAT_EQ(pictures.front()->sy, 1);
        EXPECT_EQ(pictures.front()->z, 10);
        auto eat = playTimes(biteEvents, audio("s35eat.wav"));
        ASSERT_EQ(eat.size(), 1u);
        EXPECT_NEAR(eat.front(), at, 0.001);
        auto said = playTimes(biteEvents, audio("s35hotdog.mp3"));
        EXPECT_EQ(said.size(), bite <= 2 ? 1u : 0u);
        if (!said.empty()) {
            EXPECT_NEAR(said.front() - at, 0.1, kWithinAFrame);
        }
        // Faded words stay in the layer, so they add up: one from the finished hot dog, two after
        // the first bite, and three from the second bite on.
        EXPECT_EQ(showing(s.tree(), kWordFrame).size(), static_cast<size_t>(1 + std::min(bite, 2)));
        for (int tag : chosen) EXPECT_FLOAT_EQ(tagged(s.tree(), tag)->sx, 1) << "the pulsing ends";
        if (bite == 4) {
            fourth = at;
            EXPECT_EQ(playTimes(biteEvents, audio("s35touchin.wav")).size(), 1u);
        }
        s.wait(0.4);
    }
    auto win = s.events("effect", "file", kWinSound);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_NEAR(win.front()->t() - fourth, 0.5, kWithinAFrame);
    // Waits only for what is left until 3.1 s after the win, as the clock has already run on past
    // the win sound.
    s.wait(win.front()->t() + 3.1 - s.now());
    // Taken from the whole session, so this one stop, of the dog's wagging sound, must be the only
    // effect stopped since the runner started.
    auto stops = s.events("effect", "op", "stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops.front()->t() - win.front()->t(), 3.0, kWithinAFrame);
    EXPECT_EQ(stops.front()->str("file"), audio("s35touchin.wav"));
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}

// Other seeds should still leave remainders 0, 1 and 2 when divided by 3, or some breads, sausages
// and bottles are no longer chosen.
INSTANTIATE_TEST_SUITE_P(Seeds, DogNumbers, ::testing::Values(1, 2, 6));
