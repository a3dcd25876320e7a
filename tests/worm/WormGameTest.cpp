/*
 * Plays the worm game with simulated touches and checks what stands on the layer, which sounds
 * start and stop, and when each reaction comes. The fixture opens a game with seed 1 before each
 * test, so a test starts from a repeatable arrangement. Tests pick sweets by drawing order or
 * kind, drag them, advance the harness clock, then read the sprites and the recorded sound events
 * back. Expected places and kinds come from the tables below, pictures and tags from the content
 * file. An accepted sweet leaves the layer, so whatever a test needs from it must be read before
 * the drop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "WormPlay.h"
#include "engine/Menu.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;
using namespace wormtest;

namespace {

// A place on the shelves, with the point of the sweet and that of its shadow. In the table each
// shadow lies 23.04 below its sweet at the same x, for example 499.2 - 23.04 = 476.16.
struct Place {
    Vec2 sweet;
    Vec2 shadow;
};
// The row order matters as much as the points: the sweet on place p is expected at z-order p + 11,
// its shadow under tag p + 51, and its shadow picture in entry p of the content file's position
// list.
const Place kPlaces[12] = {
    {{230.4f, 499.2f}, {230.4f, 476.16f}},  {{377.6f, 499.2f}, {377.6f, 476.16f}},
    {{300.8f, 472.32f}, {300.8f, 449.28f}}, {{441.6f, 472.32f}, {441.6f, 449.28f}},
    {{838.4f, 499.2f}, {838.4f, 476.16f}},  {{966.4f, 499.2f}, {966.4f, 476.16f}},
    {{902.4f, 472.32f}, {902.4f, 449.28f}}, {{1030.4f, 472.32f}, {1030.4f, 449.28f}},
    {{544, 345.6f}, {544, 322.56f}},        {{672, 345.6f}, {672, 322.56f}},
    {{608, 318.72f}, {608, 295.68f}},       {{736, 318.72f}, {736, 295.68f}},
};
// Indexed by the entry in the content file's sweet list, not by place. Entries 0-3 are of kind 3
// for the left bottle, 4-7 of kind 2 for the middle one and 8-11 of kind 1 for the right one.
constexpr int kKindOfEntry[12] = {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1};

// Compares with a tolerance of a thousandth on each axis because the positions are floats. The
// answer is -1 when no sweet point fits, for example for a sweet dragged elsewhere, so it must be
// checked before it serves as an index.
int placeAt(Vec2 p) {
    for (int i = 0; i < 12; ++i)
        if (std::abs(p.x - kPlaces[i].sweet.x) < 1e-3f && std::abs(p.y - kPlaces[i].sweet.y) < 1e-3f)
            return i;
    return -1;
}

// A file that cannot be loaded gives an empty dictionary; entryOfTag then answers -1, and the
// failure shows in a test's own assertion.
PlistValue content() {
    auto list = loadPlist(kContentFile);
    return list ? *list : PlistValue::dict();
}

// The entry of the content file whose sweet has the tag.
int entryOfTag(const PlistValue& info, int tag) {
    const PlistValue* sweets = info.find("sweet");
    for (size_t v = 0; sweets && v < sweets->size(); ++v)
        if (sweets->at(v)->intFor("tag") == tag)
            return static_cast<int>(v);
    return -1;
}

// Which entry stands on each place.
std::vector<int> arrangement(const std::vector<WormSprite*>& sweets, const PlistValue& info) {
    // A slot keeps -1 when no sweet stands on its place, and gets -1 when the tag is unknown. Two
    // sweets on one place overwrite each other and leave another slot at -1, so a sorted result of
    // 0 to 11 proves that every entry stands on exactly one place.
    std::vector<int> byPlace(12, -1);
    for (WormSprite* s : sweets)
        if (int place = placeAt(s->getPosition()); place >= 0)
            byPlace[static_cast<size_t>(place)] = entryOfTag(info, s->getTag());
    return byPlace;
}

}  // namespace

TEST_F(WormPlay, BuildsTheShelvesFromTheContentFileTheBottlesAndTheWorm) {
    TuffleWormlayer* layer = worm();
    PlistValue info = content();
    ASSERT_EQ(h.scene()->getChildrenCount(), 1u);

    Node* background = layer->getChildByTag(0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getZOrder(), -1);
    EXPECT_EQ(background->getBoundingBox(), Rect(0, 0, 1280, 768));

    auto shelf = sweets();
    ASSERT_EQ(shelf.size(), 12u);
    std::set<int> placesSeen;
    for (WormSprite* s : shelf) {
        int v = entryOfTag(info, s->getTag());
        ASSERT_GE(v, 0) << "tag " << s->getTag();
        const PlistValue& entry = *info.find("sweet")->at(static_cast<size_t>(v));
        EXPECT_EQ(s->displayFrame()->getName(), entry.stringFor("img"));
        EXPECT_EQ(s->sweetKind, kKindOfEntry[v]) << "entry " << v;
        int place = placeAt(s->getPosition());
        ASSERT_GE(place, 0) << s->getPosition().x << "," << s->getPosition().y;
        placesSeen.insert(place);
        // Runs from 11 on place 0 to 22 on place 11. Within each group of four the lower pair has
        // the higher numbers, so it is drawn over the pair behind it.
        EXPECT_EQ(s->getZOrder(), place + 11);

        auto* shadow = dynamic_cast<Sprite*>(layer->getChildByTag(place + 51));
        ASSERT_NE(shadow, nullptr) << "place " << place;
        EXPECT_EQ(shadow->getZOrder(), 1);
        EXPECT_NEAR(shadow->getPositionX(), kPlaces[place].shadow.x, 1e-3);
        EXPECT_NEAR(shadow->getPositionY(), kPlaces[place].shadow.y, 1e-3);
        EXPECT_EQ(shadow->displayFrame()->getName(),
                  info.find("position")->at(static_cast<size_t>(place))->stringFor("shadow_img"));
    }
    EXPECT_EQ(placesSeen.size(), 12u) << "every place holds one sweet";

    for (int i = 0; i < 3; ++i) {
        Sprite* b = bottle(i);
        ASSERT_NE(b, nullptr) << i;
        const PlistValue& entry = *info.find("bottle")->at(static_cast<size_t>(i));
        // The bottles stand 320 apart, at x 384, 704 and 1024; the height alone is read from the
        // content file.
        EXPECT_EQ(b->getPosition(), Vec2(384 + 320.0f * i, static_cast<float>(entry.intFor("b_y"))));
        EXPECT_EQ(b->getZOrder(), 1000);
        EXPECT_EQ(b->displayFrame()->getName(), entry.stringFor("img"));
    }

    Sprite* w = wormSprite();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getPosition(), kWormPlace);
    EXPECT_EQ(w->getZOrder(), 1);
    std::set<std::string> frames;
    // Sixty frames are one second at kFrame. The name is taken before each step, so the picture
    // shown at the start counts too.
    for (int i = 0; i < 60; ++i) {
        frames.insert(wormFrame());
        h.frame();
    }
    EXPECT_EQ(frames, (std::set<std::string>{"s42cakepop1.png", "s42cakepop2.png", "s42cakepop3.png",
                                             "s42cakepop4.png", "s42cakepop5.png"}))
        << "the worm loops its five frames";

    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_EQ(layer->getTouchPriority(), 0);
    EXPECT_FALSE(layer->isSwallowsTouches());
    // The left bottle carries tag 1 as well, so a plain lookup by tag is ambiguous. The bottle
    // helper therefore goes through the sprites with the tag instead of this call.
    auto* back = dynamic_cast<Menu*>(layer->getChildByTag(1));
    ASSERT_NE(back, nullptr) << "tag 1 finds the back button's menu before the left bottle";
    EXPECT_EQ(back->getZOrder(), 999);
}

TEST_F(WormPlay, TheArrangementChangesFromGameToGameAndKindsFollowTheContentEntries) {
    PlistValue info = content();
    std::set<std::vector<int>> seen;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        open(seed);
        auto byPlace = arrangement(sweets(), info);
        std::vector<int> sorted = byPlace;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) << "seed " << seed;
        for (WormSprite* s : sweets()) EXPECT_EQ(s->sweetKind, kKindOfEntry[entryOfTag(info, s->getTag())]);
        seen.insert(byPlace);
    }
    // Two seeds may by chance give the same arrangement, so one repeat among the four is
    // tolerated.
    EXPECT_GE(seen.size(), 3u) << "four games, hardly ever the same arrangement";

    open(2);
    auto again = arrangement(sweets(), info);
    // Opening reseeds the random source before the game loads, so the same draws come again.
    // Anything else that influenced the order, such as state left by the game before, would show
    // as a difference.
    open(2);
    EXPECT_EQ(arrangement(sweets(), info), again) << "the arrangement comes from the random source alone";
}

// Drop areas ----------------------------------------------------------------------------------------

enum class Outcome { Accepted, WrongBottle, Outside };

// One drop and its expected result. The shares count from the bottle's centre, so -0.5 and 0.5 are
// the picture's edges. The cases give the left bottle its own area: from the left edge to 0.4,
// which is 90% of the width, and from the centre down to -1, half a picture below the bottle. The
// middle and right bottles take the whole picture, edges included.
struct DropCase {
    const char* name;
    int bottle;
    // The drop point: the bottle's position plus these shares of its picture size, plus a nudge.
    float widthShare, heightShare;
    // Added unscaled, to step just across an edge whatever the picture's size. At share 0.4 of the
    // left bottle, a nudge of -0.5 is still accepted and 0.5 is outside.
    Vec2 nudge;
    int kind;
    Outcome outcome;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DropCase. Failure messages then show the case name instead of the raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class DropArea : public WormPlay, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropArea, TheSweetsPositionDecides) {
    const DropCase& c = GetParam();
    Sprite* b = bottle(c.bottle);
    ASSERT_NE(b, nullptr);
    Size size = b->getContentSize();
    Vec2 at = b->getPosition() + Vec2(c.widthShare * size.width, c.heightShare * size.height) + c.nudge;
    WormSprite* s = sweetOfKind(c.kind);
    ASSERT_NE(s, nullptr);
    // Read before the drop, since an accepted sweet is removed and its pointer must not be used
    // afterwards. The accepted branch looks for the tag alone.
    int tag = s->getTag();
    Vec2 home = s->getPosition();
    int z = s->getZOrder();

    dropAt(s, at);
    // Summing over all three bottles catches a sound from the wrong one: an accepted drop needs a
    // total of 1 as well as 1 for its own bottle.
    size_t bottleSounds = 0;
    for (const char* sound : kBottleSounds) bottleSounds += plays(sound);
    switch (c.outcome) {
        case Outcome::Accepted:
            EXPECT_EQ(worm()->getChildByTag(tag), nullptr) << "the bottle takes the sweet";
            EXPECT_EQ(plays(kBottleSounds[c.bottle]), 1u);
            EXPECT_EQ(bottleSounds, 1u);
            EXPECT_EQ(plays(kWrongSound), 0u);
            // Searching backwards from position 0 can match at the start only, so a result of 0
            // means the frame name begins with this prefix. The frame number after it is left
            // open.
            EXPECT_EQ(wormFrame().rfind("s42cakepopRight", 0), 0u) << wormFrame();
            break;
        case Outcome::WrongBottle:
        case Outcome::Outside:
            EXPECT_EQ(bottleSounds, 0u);
            EXPECT_EQ(plays(kWrongSound), c.outcome == Outcome::WrongBottle ? 1u : 0u);
            EXPECT_EQ(
                wormFrame().rfind(c.outcome == Outcome::WrongBottle ? "s42cakepopWrong" : "s42cakepop", 0),
                0u)
                << wormFrame();
            // Slightly longer than the half-second flight, so the sweet has landed when its place
            // and z-order are compared.
            h.advance(0.55);
            // The same object has to be on the layer still, not a new sprite with the same tag.
            ASSERT_EQ(worm()->getChildByTag(tag), s);
            EXPECT_EQ(s->getPosition(), home) << "the sweet flies back";
            EXPECT_EQ(s->getZOrder(), z);
            break;
    }
}

// The bottles of the shipped content stand far enough apart that no two areas meet; with b_y 200
// the left area's lower edge lies below the screen, where the harness can still put a finger.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropArea,
    ::testing::Values(DropCase{"LeftInside", 0, -0.05f, -0.5f, {}, 3, Outcome::Accepted},
                      DropCase{"LeftLeftEdge", 0, -0.5f, -0.5f, {}, 3, Outcome::Accepted},
                      DropCase{"LeftBeyondLeftEdge", 0, -0.5f, -0.5f, {-1, 0}, 3, Outcome::Outside},
                      DropCase{
                          "LeftJustInsideNinetyPercent", 0, 0.4f, -0.5f, {-0.5f, 0}, 3, Outcome::Accepted},
                      DropCase{"LeftRightTenth", 0, 0.4f, -0.5f, {0.5f, 0}, 3, Outcome::Outside},
                      DropCase{"LeftRightTenthMiddle", 0, 0.45f, -0.5f, {}, 3, Outcome::Outside},
                      DropCase{"LeftTopEdgeAtTheCentre", 0, 0, 0, {}, 3, Outcome::Accepted},
                      DropCase{"LeftUpperHalf", 0, 0, 0.25f, {}, 3, Outcome::Outside},
                      DropCase{"LeftBelowThePicture", 0, 0, -0.75f, {}, 3, Outcome::Accepted},
                      DropCase{"LeftBottomEdge", 0, 0, -1, {}, 3, Outcome::Accepted},
                      DropCase{"LeftBeyondBottomEdge", 0, 0, -1, {0, -1}, 3, Outcome::Outside},
                      DropCase{"LeftWrongKindTwo", 0, 0, -0.25f, {}, 2, Outcome::WrongBottle},
                      DropCase{"LeftWrongKindOne", 0, 0, -0.25f, {}, 1, Outcome::WrongBottle},
                      DropCase{"MiddleCentre", 1, 0, 0, {}, 2, Outcome::Accepted},
                      DropCase{"MiddleLeftEdge", 1, -0.5f, 0, {}, 2, Outcome::Accepted},
                      DropCase{"MiddleRightEdge", 1, 0.5f, 0, {}, 2, Outcome::Accepted},
                      DropCase{"MiddleTopEdge", 1, 0, 0.5f, {}, 2, Outcome::Accepted},
                      DropCase{"MiddleBottomEdge", 1, 0, -0.5f, {}, 2, Outcome::Accepted},
                      DropCase{"MiddleBeyondRightEdge", 1, 0.5f, 0, {1, 0}, 2, Outcome::Outside},
                      DropCase{"MiddleBeyondTopEdge", 1, 0, 0.5f, {0, 1}, 2, Outcome::Outside},
                      DropCase{"MiddleRightTenth", 1, 0.45f, 0, {}, 2, Outcome::Accepted},
                      DropCase{"MiddleUpperHalf", 1, 0, 0.25f, {}, 2, Outcome::Accepted},
                      DropCase{"MiddleBelowThePicture", 1, 0, -0.55f, {}, 2, Outcome::Outside},
                      DropCase{"MiddleWrongKind", 1, 0, 0, {}, 3, Outcome::WrongBottle},
                      DropCase{"RightCentre", 2, 0, 0, {}, 1, Outcome::Accepted},
                      DropCase{"RightCorner", 2, 0.5f, 0.5f, {}, 1, Outcome::Accepted},
                      DropCase{"RightBeyondLeftEdge", 2, -0.5f, 0, {-1, 0}, 1, Outcome::Outside},
                      DropCase{"RightWrongKind", 2, 0, 0, {}, 2, Outcome::WrongBottle},
                      DropCase{"FarFromEveryBottle", 1, 0, 2.2f, {}, 2, Outcome::Outside}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// Timers --------------------------------------------------------------------------------------------

namespace {

// Puts a finger on the sweet, moves it and lets go; answers whether the sweet followed.
bool followsFinger(tuffles::testing::Harness& h, Node* s) {
    // Runs three frames, one after each touch event, so a call takes about 0.05 s of game time.
    // Callers close to the end of a pause have to count that in.
    Vec2 from = s->getPosition();
    Vec2 to = from + Vec2(0, 120);
    h.down(from.x, from.y);
    h.frame();
    h.move(to.x, to.y);
    h.frame();
    // Read before the finger lifts, because letting go may send the sweet back. The comparison is
    // exact: a held sweet sits right at the finger's point, with no offset.
    bool followed = s->getPosition() == to;
    h.up(to.x, to.y);
    h.frame();
    return followed;
}

}  // namespace

TEST_F(WormPlay, ARefusedSweetFliesBackInHalfASecondAndTouchesRestFor0_6s) {
    auto shelf = sweets();
    WormSprite* s = shelf[0];
    WormSprite* other = shelf[1];
    Vec2 home = s->getPosition();
    int place = placeAt(home);
    ASSERT_NE(worm()->getChildByTag(place + 51), nullptr);

    // Taken before the drag, which runs two frames before the finger lifts. Reactions timed from
    // the release are therefore due 2 * kFrame later on this clock. Advancing by a target minus
    // h.now() reaches that moment however many frames have already run.
    double dropped = h.now();
    dropAt(s, {640, 650});
    EXPECT_EQ(worm()->getChildByTag(place + 51), nullptr) << "the shadow goes with the picked sweet";
    h.advance(dropped + 0.45 - h.now());
    EXPECT_NE(s->getPosition(), home);
    // The shadow stays away for the whole flight and returns with the landing, not with the
    // release.
    EXPECT_EQ(worm()->getChildByTag(place + 51), nullptr);
    h.advance(dropped + 0.5 + 2 * kFrame - h.now());
    EXPECT_EQ(s->getPosition(), home);
    auto* shadow = worm()->getChildByTag(place + 51);
    ASSERT_NE(shadow, nullptr) << "the shadow comes back";
    EXPECT_NEAR(shadow->getPositionX(), kPlaces[place].shadow.x, 1e-3);
    EXPECT_NEAR(shadow->getPositionY(), kPlaces[place].shadow.y, 1e-3);

    // Still settling: the touch is not taken, and neither are its moves.
    Vec2 otherHome = other->getPosition();
    // The whole attempt falls inside the pause: it starts about 0.533 s after the drag began and
    // ends near 0.583 s, while touches are taken again at about 0.633 s.
    EXPECT_FALSE(followsFinger(h, other));
    EXPECT_EQ(other->getPosition(), otherHome);
    h.advance(dropped + 0.6 + 2 * kFrame - h.now());
    EXPECT_TRUE(followsFinger(h, other));
}

TEST_F(WormPlay, AnAcceptedSweetRestsTouchesFor0_2s) {
    WormSprite* red = sweetOfKind(3);
    double dropped = h.now();
    dropAt(red, intoBottle(0));
    ASSERT_EQ(sweets().size(), 11u);
    // Fetched after the drop, so it is sure to be a sweet that is still on the layer.
    WormSprite* next = sweets().front();
    // The three frames of the attempt last from 0.15 s to about 0.2 s, before the pause ends at
    // 0.2 s plus the two frames ahead of the release.
    h.advance(dropped + 0.15 - h.now());
    Vec2 nextHome = next->getPosition();
    EXPECT_FALSE(followsFinger(h, next));
    EXPECT_EQ(next->getPosition(), nextHome);
    h.advance(dropped + 0.2 + 2 * kFrame - h.now());
    EXPECT_TRUE(followsFinger(h, next));
}

TEST_F(WormPlay, ATouchBesideTheSweetsPicksUpTheFirstSweetItPassesOver) {
    WormSprite* s = sweetOfKind(2);
    Vec2 home = s->getPosition();
    // Far enough above the sweet that the finger does not land on it; the unchanged position after
    // the first frame confirms this.
    Vec2 beside = home + Vec2(0, 140);
    h.down(beside.x, beside.y);
    h.frame();
    EXPECT_EQ(s->getPosition(), home);
    h.move(home.x, home.y);
    h.frame();
    EXPECT_EQ(s->getZOrder(), 21) << "picked up on the way";
    Vec2 into = intoBottle(1);
    h.move(into.x, into.y);
    h.frame();
    EXPECT_EQ(s->getPosition(), into);
    h.up(into.x, into.y);
    h.frame();
    EXPECT_EQ(plays(kBottleSounds[1]), 1u);
    EXPECT_EQ(sweets().size(), 11u);
}

TEST_F(WormPlay, ACancelledTouchIsJudgedLikeALetGo) {
    dropAt(sweetOfKind(1), intoBottle(2), LetGo::Cancel);
    EXPECT_EQ(plays(kBottleSounds[2]), 1u);
    EXPECT_EQ(sweets().size(), 11u);
}

// Words and the win -----------------------------------------------------------------------------------

TEST_F(WormPlay, TheWordComesWithEachBottlesFirstSweetOnly) {
    sortAll();
    // With the 0.25 s that sortAll waits at its end, this is 2.25 s after the twelfth sweet: past
    // the 1.5 s a word takes to show and fade, yet before the win screen at three seconds.
    h.advance(2);
    auto words = h.findAll([](Node* n) { return n->getTag() == kWordTag; });
    ASSERT_EQ(words.size(), 3u);
    for (Node* word : words) {
        EXPECT_EQ(word->getPosition(), Vec2(372, 365));
        EXPECT_EQ(word->getZOrder(), 500);
        EXPECT_EQ(dynamic_cast<Sprite*>(word)->displayName(), kWordPicture);
        EXPECT_EQ(word->getOpacity(), 0) << "the word fades and stays";
    }
    auto wordTimes = playTimes(kWordSound);
    ASSERT_EQ(wordTimes.size(), 3u);
    std::set<double> firsts;
    for (const char* sound : kBottleSounds) firsts.insert(playTimes(sound).front());
    // The times must match exactly, so each word sound starts at the same moment as the first
    // sound of a bottle. The nine later sweets add none.
    EXPECT_EQ(std::set<double>(wordTimes.begin(), wordTimes.end()), firsts);
}

TEST_F(WormPlay, TheWordHoldsASecondThenFadesInHalfASecond) {
    dropAt(sweetOfKind(2), intoBottle(1));
    Node* word = worm()->getChildByTag(kWordTag);
    ASSERT_NE(word, nullptr);
    // The drop has already run one frame since the release. The three checks thus fall at about
    // 0.97 s in the hold, 1.27 s in the fade and 1.57 s after its end.
    h.advance(0.95);
    EXPECT_EQ(word->getOpacity(), 255);
    h.advance(0.3);
    EXPECT_GT(word->getOpacity(), 0);
    EXPECT_LT(word->getOpacity(), 255);
    h.advance(0.3);
    EXPECT_EQ(word->getOpacity(), 0);
}

TEST_F(WormPlay, TheTwelfthSweetWinsThreeSecondsLaterEvenWhileTheWormIsUpsetAndTheLastSoundIsCut) {
    // Eleven sweets first: no win however long the child waits.
    for (int i = 0; i < 11; ++i) {
        sortSweet(sweets().front());
        h.advance(0.25);
    }
    // Longer than the three-second delay of the win, so a win wrongly started by the eleventh
    // sweet would have appeared by now.
    h.advance(4);
    EXPECT_EQ(winScreen(), nullptr);

    // Worked out before the sweet is sorted, because afterwards no sweet is left to ask for its
    // kind.
    int b = bottleFor(sweets().front()->sweetKind);
    sortSweet(sweets().front());
    double twelfth = playTimes(kBottleSounds[b]).back();
    long long lastId = playIds(kBottleSounds[b]).back();
    // The worm stays upset for 0.9 s, so a tap about 2.5 s after the last sweet keeps it upset
    // past the win at 3.0 s.
    h.advance(2.5);
    h.tap(kWormPlace.x, kWormPlace.y);
    EXPECT_EQ(wormFrame().rfind("s42cakepopWrong", 0), 0u) << "the worm is upset when the win comes";
    auto shown = waitFor([&] { return winScreen() != nullptr; }, 2);
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown - twelfth, 3.0, 2 * kFrame);
    EXPECT_EQ(plays(kWinSound), 1u);

    // Counts the stops of this one play id, so the stop of another sound cannot pass for the cut.
    auto stopsOfLast = [&] {
        auto ids = stoppedIds();
        return std::count(ids.begin(), ids.end(), lastId);
    };
    // Together with the wait that follows, this brackets the cut: none up to 2.9 s after the win
    // screen, then exactly one at 3.0 s, give or take two frames.
    h.advance(*shown + 2.9 - h.now());
    EXPECT_EQ(stopsOfLast(), 0);
    auto cut = waitFor([&] { return stopsOfLast() > 0; }, 0.5);
    ASSERT_TRUE(cut);
    EXPECT_EQ(stopsOfLast(), 1) << "the last bottle sound is cut";
    EXPECT_NEAR(*cut - *shown, 3.0, 2 * kFrame);
}

TEST_F(WormPlay, UnderTheWinScreenTheWormStillSaysOhAndReplayOpensTheGameAgain) {
    sortAll();
    ASSERT_TRUE(waitFor([&] { return winScreen() != nullptr; }, 4));
    h.tap(kWormPlace.x, kWormPlace.y);
    EXPECT_EQ(plays(kOhSound), 1u) << "the game beneath still hears a touch on the worm";
    h.advance(3.6);
    h.tap(232, 707.52f);
    h.advance(1.0);
    ASSERT_NE(worm(), nullptr);
    EXPECT_EQ(winScreen(), nullptr);
    // The first opening and the replay each leave one such event, so 2 shows that the game was
    // really opened anew.
    EXPECT_EQ(h.count("host", "arg", "wormgame"), 2u);
    EXPECT_EQ(sweets().size(), 12u);
}

// The worm ------------------------------------------------------------------------------------------

TEST_F(WormPlay, EachOhStopsTheOneBeforeAndIsNotTheLastRecordedEffect) {
    for (int i = 0; i < 3; ++i) {
        h.tap(kWormPlace.x, kWormPlace.y);
        h.advance(0.1);
    }
    auto ohs = playIds(kOhSound);
    ASSERT_EQ(ohs.size(), 3u);
    auto stops = stoppedIds();
    // The first two sounds are each stopped by the tap after them; the third has no successor and
    // plays on.
    EXPECT_NE(std::find(stops.begin(), stops.end(), ohs[0]), stops.end());
    EXPECT_NE(std::find(stops.begin(), stops.end(), ohs[1]), stops.end());
    EXPECT_EQ(std::find(stops.begin(), stops.end(), ohs[2]), stops.end());
    EXPECT_EQ(wormFrame().rfind("s42cakepopWrong", 0), 0u);
    h.advance(1.0);
    EXPECT_EQ(wormFrame().rfind("s42cakepop", 0), 0u);
    EXPECT_EQ(wormFrame().find("Wrong"), std::string::npos) << "back to the normal loop after 0.9 s";

    // Only recorded effects make the back button stop every sound: an "oh" is not one.
    h.tap(kBackButton.x, kBackButton.y);
    // No sweet was dropped in this test, so three "oh" sounds are all that could have counted as a
    // recorded effect.
    EXPECT_EQ(h.events("effect", "op", "stopAll").size(), 0u);
}

TEST_F(WormPlay, TheOhOfOneWormGameIsStoppedByTheNextGamesFirstOh) {
    h.tap(kWormPlace.x, kWormPlace.y);
    long long first = playIds(kOhSound).back();
    h.tap(kBackButton.x, kBackButton.y);
    h.advance(1.0);
    ASSERT_EQ(worm(), nullptr);
    open();
    h.advance(0.1);
    // Counted after the new game is open, so stops made while leaving or loading do not blur the
    // result. The tap must then add exactly one stop, with the id from the earlier game; that id
    // therefore has to outlive the layer that played it.
    size_t before = h.events("effect", "op", "stop").size();
    h.tap(kWormPlace.x, kWormPlace.y);
    auto stops = stoppedIds();
    ASSERT_EQ(stops.size(), before + 1);
    EXPECT_EQ(stops.back(), first);
}

TEST_F(WormPlay, ASweetDroppedOnTheWormFliesBackAndTheWormSaysOh) {
    WormSprite* s = sweets().front();
    Vec2 home = s->getPosition();
    dropAt(s, kWormPlace);
    EXPECT_EQ(plays(kOhSound), 1u);
    // The worm is not a wrong bottle: a drop there gives the "oh" in place of the refusal sound.
    EXPECT_EQ(plays(kWrongSound), 0u);
    h.advance(0.55);
    EXPECT_EQ(s->getPosition(), home);
}

TEST_F(WormPlay, WormChangesAfterACheerRunTheCheerTwiceThenTheLoop) {
    dropAt(sweetOfKind(3), intoBottle(0));
    EXPECT_EQ(wormFrame().rfind("s42cakepopRight", 0), 0u);
    // Measured from the release, the checks come at about 0.57 s on the last picture of the first
    // cheer, 0.67 s on the first picture of the second, and 1.27 s back in the loop.
    h.advance(0.55);
    EXPECT_EQ(wormFrame(), "s42cakepopRight5.png") << "the first cheer has ended";
    h.advance(0.1);
    EXPECT_EQ(wormFrame(), "s42cakepopRight1.png") << "a fresh worm cheers again";
    h.advance(0.6);
    EXPECT_EQ(wormFrame().find("Right"), std::string::npos) << wormFrame();
    // The helper looks the worm up by tag at each call and so finds the replacement; a pointer
    // kept from before the cheer could belong to the worm that was replaced.
    EXPECT_EQ(wormSprite()->getPosition(), kWormPlace);
}

// Leaving -------------------------------------------------------------------------------------------

TEST_F(WormPlay, LeavingUnloadsTheAtlasAndEmptiesTheTextureCache) {
    EXPECT_TRUE(SpriteFrameCache::instance().isAtlasLoaded(kAtlas));
    h.tap(kBackButton.x, kBackButton.y);
    h.advance(1.0);
    ASSERT_EQ(worm(), nullptr);
    EXPECT_FALSE(SpriteFrameCache::instance().isAtlasLoaded(kAtlas));
    // Textures from other folders may remain; a key with the worm game's folder in its path fails
    // the test.
    for (const std::string& key : TextureCache::instance().keys())
        EXPECT_EQ(key.find("Tuffle/worm"), std::string::npos) << key;
}
