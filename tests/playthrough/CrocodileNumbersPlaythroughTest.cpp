// The crocodile game's numbers checked through the real runner, as an outside tester checks them:
// opened from the main screen, the pond read from the dump, the crocodile touched where the screen
// shows it until the third loaf wins, and every pull's frames, places, sounds and times read back
// frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kCrocodilePicture = "main/7.png";
constexpr const char* kLayer = "CrocodileLayer";
// A prefix, not a whole name: the frame's number and ".png" follow it, so childShowing matches by
// the start of the name and frameNumber reads what is left.
constexpr const char* kCrocFrames = "s34croc";
constexpr const char* kWaveFrames = "s34wave";
constexpr const char* kLoafPicture = "iPad/Tuffle/crocodileLayer/images/bread.png";
constexpr const char* kBackdropPicture = "iPad/Tuffle/crocodileLayer/images/boxbg1.png";
constexpr const char* kWordFrame = "s34word1.png";
constexpr const char* kAudio = "iPad/Tuffle/crocodileLayer/audio/";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
// The tags tell the pulled-up sprites apart whatever frame they show, so childTagged can follow
// one through its whole animation and notice when it is gone.
constexpr int kJunkTag = 10;
constexpr int kGiftTag = 11;
constexpr int kBackdropTag = 123;
constexpr double kFrame = 1.0 / 60;
// Trace stamps have three decimals, and a step that begins inside a frame may show from that frame
// or the next: a time reads within a frame of its value.
constexpr double kWithinAFrame = kFrame + 0.002;
// A gift pull is over when its loaf has landed and the second after it has passed.
constexpr double kPullWatch = 3.9;
// A limit that ends the loop if loaves stop coming. With at most three junk pulls before each
// gift, three loaves need at most 4 * 3 = 12 pulls.
constexpr int kMostPulls = 20;

// The layer must be in the dump, as the result is dereferenced unchecked. The reference points
// into the given tree and is good only as long as that tree.
const SeenNode& layerOf(const SeenNode& tree) {
    return *tree.byClass(kLayer);
}

// Finds the first direct child whose frame name starts with the prefix, hidden or not. The pull
// check needs the hidden ones too: it reads the ripple's visible flag while the ripple is hidden.
const SeenNode* childShowing(const SeenNode& tree, const std::string& prefix) {
    for (const SeenNode& c : layerOf(tree).children)
        if (c.frame.rfind(prefix, 0) == 0)
            return &c;
    return nullptr;
}

// Null when no sprite has the tag. The timing checks use that null as their condition, both for a
// piece appearing and for it being gone.
const SeenNode* childTagged(const SeenNode& tree, int tag) {
    for (const SeenNode& c : layerOf(tree).children)
        if (c.cls == "Sprite" && c.tag == tag)
            return &c;
    return nullptr;
}

std::vector<const SeenNode*> childrenShowing(const SeenNode& tree, const std::string& frame) {
    std::vector<const SeenNode*> out;
    for (const SeenNode& c : layerOf(tree).children)
        if (c.frame == frame)
            out.push_back(&c);
    return out;
}

// The newest loaf, if any.
const SeenNode* newestLoaf(const SeenNode& tree) {
    // Takes the last loaf in child order, which counts on a new loaf being listed after the ones
    // already landed.
    auto loaves = childrenShowing(tree, kLoafPicture);
    return loaves.empty() ? nullptr : loaves.back();
}

// The number in a frame name made of the prefix, a number and ".png".
int frameNumber(const SeenNode* n, const std::string& prefix) {
    // stoi stops at the first character that is not a digit, so "s34croc12.png" without "s34croc"
    // gives 12. A missing node gives -1, which equals no expected frame, so the check fails
    // instead of crashing.
    return n ? std::stoi(n->frame.substr(prefix.size())) : -1;
}

// Keeps the order of the events, so the front of a filtered list is the earliest play. The
// pointers refer to the session's events and own nothing.
std::vector<const TraceEvent*> plays(const std::vector<const TraceEvent*>& events) {
    std::vector<const TraceEvent*> out;
    for (const TraceEvent* e : events)
        if (e->ev() == "effect" && e->str("op") == "play")
            out.push_back(e);
    return out;
}

const TraceEvent* firstPlay(const std::vector<const TraceEvent*>& events, const std::string& file) {
    for (const TraceEvent* e : plays(events))
        if (e->str("file") == file)
            return e;
    return nullptr;
}

// Matches whole file names, so a sound recorded with its folder has to be asked for through
// audio().
std::vector<const TraceEvent*> playsOf(const std::vector<const TraceEvent*>& events,
                                       const std::vector<std::string>& files) {
    std::vector<const TraceEvent*> out;
    for (const TraceEvent* e : plays(events))
        if (std::find(files.begin(), files.end(), e->str("file")) != files.end())
            out.push_back(e);
    return out;
}

// Bare file names, without the folder audio() puts in front: "crocs_open" gives "crocs_open1.mp3"
// to "crocs_open3.mp3". One of the three is expected in a pull.
std::vector<std::string> numbered(const std::string& prefix) {
    return {prefix + "1.mp3", prefix + "2.mp3", prefix + "3.mp3"};
}

std::string audio(const char* file) {
    return std::string(kAudio) + file;
}

// The name is the middle of the frame name: "wheel" stands for "s34wheel1.png" and the frames
// after it. x and y are where that piece must show.
struct JunkPlace {
    const char* name;
    float x, y;
};
constexpr JunkPlace kJunkPlaces[] = {{"wheel", 335, 120}, {"applecroe", 309, 164}, {"bucket", 320, 126}};

// Where a loaf must come to rest and the rotation it must have there.
struct Flight {
    float x, y, turn;
};
// Indexed by the number of loaves already landed, so the order matters, and there must be an entry
// for each loaf the pull loop waits for.
constexpr Flight kFlights[] = {{1027, 251, 760}, {988, 263, 730}, {911, 234, 690}};

class CrocodileNumbers : public ::testing::TestWithParam<int> {
  protected:
    // A fatal failure here keeps the test body from running, so the tests may rely on the layer
    // being open and on built being set.
    void SetUp() override {
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        auto told = route.openAnimalGame(kCrocodilePicture, kLayer, "crocgame");
        ASSERT_TRUE(told) << s.traceText();
        built = *told;
        // Events up to here belong to the way in from the main screen; counting them lets a test
        // look at the game's own sounds alone.
        opened = s.events().size();
    }

    RunnerSession s{{"--seed", std::to_string(GetParam())}};
    // The moment the idle animations are counted from, in the session's time.
    double built = 0;
    size_t opened = 0;
};

}  // namespace

TEST_P(CrocodileNumbers, BuildsThePondAndFishesInElevenFramesBesideATenFrameRipple) {
    struct Piece {
        const char* frame;
        float x, y;
        int z;
    };
    const Piece pieces[] = {{"s34Bg.png", 640, 384, 0},
                            {"s34wave1.png", 235, 156, 0},
                            {"s34croc1.png", 585, 458, 0},
                            {"iPad/Tuffle/crocodileLayer/images/line.png", 973, 268, 1},
                            {"iPad/Tuffle/crocodileLayer/images/basket.png", 969, 208, 3},
                            {"s34flower.png", 1011, 64, 4}};
    // Refers to the dump as it is before the session is moved on, so everything read through it
    // comes before the watching below.
    const SeenNode& layer = layerOf(s.tree());
    std::vector<std::string> drawn;
    for (const SeenNode& c : layer.children)
        if (c.cls == "Sprite")
            drawn.push_back(c.frame);
    // Has to be fatal, since the loop below reads drawn by the index of pieces and would run past
    // the end of a shorter list.
    ASSERT_EQ(drawn.size(), std::size(pieces)) << "nothing but the pond before a touch";
    for (size_t i = 0; i < std::size(pieces); ++i) {
        SCOPED_TRACE(pieces[i].frame);
        EXPECT_EQ(drawn[i], pieces[i].frame) << "drawing order";
        const SeenNode* n = layer.showing(pieces[i].frame);
        ASSERT_NE(n, nullptr);
        EXPECT_FLOAT_EQ(n->x, pieces[i].x);
        EXPECT_FLOAT_EQ(n->y, pieces[i].y);
        EXPECT_EQ(n->z, pieces[i].z);
        EXPECT_EQ(n->tag, -1);
    }
    const SeenNode* background = layer.showing("s34Bg.png");
    EXPECT_NEAR(background->box.size.width, 1280, 0.01);
    EXPECT_NEAR(background->box.size.height, 768, 0.01);

    // Idle fishing shows 1 to 6 and 6 back to 2, the ripple 1 to 10, a frame each 0.1 s from the build
    // (read from the third slot on: the game is found running within a tenth of a second).
    const int fishing[] = {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2};
    auto shots = s.watchUntil(built + 2.3);
    // The first slot looked at is 2, sampled at built + 0.25, so the watching must have begun by
    // then.
    ASSERT_LE(shots.front().t, built + 0.25);
    // Twenty slots take both cycles through all their frames. Each is sampled in its middle, away
    // from the change of frame: slot 12 is read at 1.25 s and must show crocodile frame fishing[1]
    // = 2 and ripple frame 3.
    for (int k = 2; k < 22; ++k) {
        const Shot& shot = shotAt(shots, built + 0.1 * k + 0.05);
        SCOPED_TRACE("frame slot " + std::to_string(k));
        EXPECT_EQ(frameNumber(childShowing(shot.tree, kCrocFrames), kCrocFrames), fishing[k % 11]);
        EXPECT_EQ(frameNumber(childShowing(shot.tree, kWaveFrames), kWaveFrames), k % 10 + 1);
    }
    EXPECT_TRUE(plays(s.eventsSince(opened)).empty()) << "no sound before a touch";
}

TEST_P(CrocodileNumbers, EveryPullKeepsItsTimelineAndTheThirdLoafWinsASecondAfterLanding) {
    int loaves = 0, junkRun = 0, pulls = 0;
    std::set<std::string> giftPictures;
    double lastPull = 0;
    while (loaves < 3 && pulls < kMostPulls) {
        ++pulls;
        SCOPED_TRACE("pull " + std::to_string(pulls));
        // A copy, so that the box can still be used whatever happens to the dump it came from.
        const SeenNode croc = *childShowing(s.tree(), kCrocFrames);

        // Just beside the crocodile nothing happens.
        size_t mark = s.events().size();
        // Two points left of the crocodile's box, at the height of its middle.
        s.tap({croc.box.getMinX() - 2, croc.centre().y});
        EXPECT_TRUE(plays(s.eventsSince(mark)).empty());
        s.wait(0.1);

        mark = s.events().size();
        // Taken before the tap is sent; every time in this pull is measured from it.
        const double touched = s.now();
        // The crocodile is looked up again because the wait may have changed its idle frame, and
        // its centre with it.
        s.tap(childShowing(s.tree(), kCrocFrames)->centre());
        auto shots = s.watchUntil(touched + 1.0);
        // A touch in the middle of the pull is refused.
        s.tap(childShowing(s.tree(), kCrocFrames)->centre());
        // The second half is added after the first, so shots stay in time order. The loaf lands at
        // 2.75 s and the win is due a second later, at 3.75 s, which the 3.9 s of watching still
        // cover.
        auto rest = s.watchUntil(touched + kPullWatch);
        shots.insert(shots.end(), rest.begin(), rest.end());
        auto events = s.eventsSince(mark);

        // The pull: frames 6 to 12 in 0.7 s, the ripple hidden.
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(frameNumber(childShowing(shotAt(shots, touched + 0.1 * k + 0.05).tree, kCrocFrames),
                                  kCrocFrames),
                      6 + k);
        EXPECT_FALSE(childShowing(shotAt(shots, touched + 0.5).tree, kWaveFrames)->visible);
        // This sound comes once in a junk pull and once in a gift pull, so a second one would mean
        // that the touch in the middle had started another pull.
        EXPECT_EQ(playsOf(events, {audio("crocs_ditou.wav")}).size(), 1u) << "one pull for two touches";

        // The gift sound alone decides which timeline the pull is held to; without it the pull
        // must be a junk one.
        const TraceEvent* gift = firstPlay(events, audio("crocs_gift.mp3"));
        // Seconds from the touch until the crocodile fishes again. Each branch sets its own value,
        // and the checks after the branches use it.
        double resumes = 0;
        if (!gift) {
            ++junkRun;
            EXPECT_LE(junkRun, 3) << "the fourth pull since a gift brings one";
            auto junkSound = playsOf(events, numbered("crocs_laji"));
            ASSERT_EQ(junkSound.size(), 1u);
            EXPECT_NEAR(junkSound.front()->t() - touched, 0.3, kWithinAFrame);
            // The piece is found by its tag first, because which junk it is can only be told from
            // the frame it shows at this moment.
            const double shown = firstTime(shots, [](const SeenNode& t) { return childTagged(t, kJunkTag); });
            EXPECT_NEAR(shown - touched, 0.3, kWithinAFrame);
            const SeenNode* junk = childTagged(shotAt(shots, shown).tree, kJunkTag);
            const JunkPlace* kind = nullptr;
            for (const JunkPlace& p : kJunkPlaces)
                if (junk->frame == std::string("s34") + p.name + "1.png")
                    kind = &p;
            ASSERT_NE(kind, nullptr) << junk->frame;
            EXPECT_FLOAT_EQ(junk->x, kind->x);
            EXPECT_FLOAT_EQ(junk->y, kind->y);
            EXPECT_EQ(junk->z, 0);
            const std::string junkFrames = std::string("s34") + kind->name;
            // Ten frames of 0.1 s from 0.3 s on, each read in its middle: the first at 0.35 s, the
            // tenth at 1.25 s. The sound below is due as they end, at 1.3 s.
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(frameNumber(childTagged(shotAt(shots, touched + 0.35 + 0.1 * k).tree, kJunkTag),
                                      junkFrames),
                          k + 1);
            EXPECT_NEAR(playsOf(events, {audio("crocs_ditou.wav")}).front()->t() - touched, 1.3,
                        kWithinAFrame);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(frameNumber(childShowing(shotAt(shots, touched + 1.35 + 0.1 * k).tree, kCrocFrames),
                                      kCrocFrames),
                          13 + k);
            resumes = 2.7;
            // The search starts a second after the touch, because the junk is also absent in the
            // shots before 0.3 s and those would count as its going.
            EXPECT_NEAR(firstTime(
                            shots, [](const SeenNode& t) { return !childTagged(t, kJunkTag); }, touched + 1) -
                            touched,
                        resumes, kWithinAFrame);
        } else {
            junkRun = 0;
            EXPECT_NEAR(gift->t() - touched, 0.15, kWithinAFrame);
            const double boxShown =
                firstTime(shots, [](const SeenNode& t) { return childTagged(t, kGiftTag); });
            EXPECT_NEAR(boxShown - touched, 0.15, kWithinAFrame);
            const SeenNode* box = childTagged(shotAt(shots, boxShown).tree, kGiftTag);
            EXPECT_FLOAT_EQ(box->x, 268);
            EXPECT_FLOAT_EQ(box->y, 141);
            EXPECT_EQ(box->z, 4);
            // "s34gift" + type + "_" + frame + ".png"
            const std::string giftFrames = box->frame.substr(0, box->frame.find('_') + 1);
            // Only the part up to the underscore is kept, so the set holds one entry per kind of
            // gift and not one per frame. It must still hold a single entry after three loaves.
            giftPictures.insert(giftFrames);
            // Frames 1 to 9 fill the time from 0.15 s to 1.05 s, when the box opens.
            for (int k = 0; k < 9; ++k)
                EXPECT_EQ(frameNumber(childTagged(shotAt(shots, touched + 0.2 + 0.1 * k).tree, kGiftTag),
                                      giftFrames),
                          k + 1);

            auto open = playsOf(events, numbered("crocs_open"));
            ASSERT_EQ(open.size(), 1u);
            EXPECT_NEAR(open.front()->t() - touched, 1.05, kWithinAFrame);
            const TraceEvent* word = firstPlay(events, audio("s34bread.mp3"));
            ASSERT_NE(word, nullptr);
            EXPECT_NEAR(word->t() - touched, 1.05, kWithinAFrame);
            // Read just after the opening at 1.05 s. The box has then moved by 20 both ways, from
            // 268, 141 to 288, 161, and the backdrop, loaf and word are there.
            const SeenNode& unboxed = shotAt(shots, touched + 1.1).tree;
            EXPECT_FLOAT_EQ(childTagged(unboxed, kGiftTag)->x, 288);
            EXPECT_FLOAT_EQ(childTagged(unboxed, kGiftTag)->y, 161);
            const SeenNode* backdrop = childTagged(unboxed, kBackdropTag);
            ASSERT_NE(backdrop, nullptr);
            EXPECT_EQ(backdrop->frame, kBackdropPicture);
            EXPECT_FLOAT_EQ(backdrop->x, 280);
            EXPECT_FLOAT_EQ(backdrop->y, 180);
            EXPECT_EQ(backdrop->z, 1);
            const SeenNode* loaf = newestLoaf(unboxed);
            ASSERT_NE(loaf, nullptr);
            EXPECT_FLOAT_EQ(loaf->x, 288);
            EXPECT_FLOAT_EQ(loaf->y, 168);
            EXPECT_EQ(loaf->z, 1);
            // Words of earlier pulls stay in the layer, faded out, so the last one is this pull's.
            const SeenNode* shownWord = childrenShowing(unboxed, kWordFrame).back();
            EXPECT_FLOAT_EQ(shownWord->x, 510);
            EXPECT_FLOAT_EQ(shownWord->y, 651);
            EXPECT_EQ(shownWord->z, 10);
            EXPECT_EQ(shownWord->opacity, 255);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(frameNumber(childTagged(shotAt(shots, touched + 1.1 + 0.1 * k).tree, kGiftTag),
                                      giftFrames),
                          10 + k);

            // The loaf waits 0.2 s and jumps for 1.5 s to its place, turning by its angle.
            const Flight& flight = kFlights[loaves];
            EXPECT_FLOAT_EQ(newestLoaf(shotAt(shots, touched + 1.25).tree)->y, 168);
            // Looks for the exact resting place. Before the new loaf appears the newest one is the
            // loaf of the pull before, which lies at another place and so cannot match.
            const double landed = firstTime(shots, [&](const SeenNode& t) {
                const SeenNode* l = newestLoaf(t);
                return l && l->x == flight.x && l->y == flight.y;
            });
            // The opening at 1.05 s, the wait of 0.2 s and the jump of 1.5 s add up to 2.75 s.
            EXPECT_NEAR(landed - touched, 2.75, kWithinAFrame);
            EXPECT_FLOAT_EQ(newestLoaf(shotAt(shots, landed).tree)->rot, flight.turn);
            // Shots from before the opening may count an earlier loaf, but that lies at 263 at
            // most, far below the top of the jump.
            float highest = 0;
            for (const Shot& shot : shots)
                if (const SeenNode* l = newestLoaf(shot.tree))
                    highest = std::max(highest, l->y);
            // Halfway through the jump the straight path is halfway between start and end, and the
            // 400 comes on top: 168 + 400 + (251 - 168) / 2 = 609.5 for the first loaf. The
            // tolerance allows for a top that falls between two shots.
            EXPECT_NEAR(highest, 168 + 400 + (flight.y - 168) / 2, 3) << "one jump 400 high";

            EXPECT_NEAR(playsOf(events, {audio("crocs_ditou.wav")}).front()->t() - touched, 1.45,
                        kWithinAFrame);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(frameNumber(childShowing(shotAt(shots, touched + 1.5 + 0.1 * k).tree, kCrocFrames),
                                      kCrocFrames),
                          13 + k);
            resumes = 2.85;
            // The box goes a tenth of a second after the fishing resumes, so it has its own time
            // here. The search starts late for the same reason as with the junk.
            EXPECT_NEAR(firstTime(
                            shots, [](const SeenNode& t) { return !childTagged(t, kGiftTag); }, touched + 1) -
                            touched,
                        2.95, kWithinAFrame);
            EXPECT_EQ(childTagged(shotAt(shots, touched + 2.96).tree, kBackdropTag), nullptr);
            // The word shows 2 s, fades in 0.5 s and stays.
            EXPECT_EQ(childrenShowing(shotAt(shots, touched + 3.04).tree, kWordFrame).back()->opacity, 255);
            // The word came at 1.05 s, so it is full until 3.05 s and gone at 3.55 s; the two
            // readings lie a hundredth of a second outside the fade.
            EXPECT_EQ(childrenShowing(shotAt(shots, touched + 3.56).tree, kWordFrame).back()->opacity, 0);
            ++loaves;
        }
        // Common to both kinds of pull: the water sound, the first idle frame and the ripple
        // return together at the time the branch has set.
        const TraceEvent* water = firstPlay(events, audio("crocs_water.mp3"));
        ASSERT_NE(water, nullptr);
        EXPECT_NEAR(water->t() - touched, resumes, kWithinAFrame);
        const SeenNode& fishing = shotAt(shots, touched + resumes + 0.05).tree;
        EXPECT_EQ(frameNumber(childShowing(fishing, kCrocFrames), kCrocFrames), 1);
        EXPECT_TRUE(childShowing(fishing, kWaveFrames)->visible);
        // After the loop this is the touch that brought the third loaf, which the win is timed
        // from.
        lastPull = touched;
        if (loaves < 3)
            s.wait(0.2);
    }
    // Fails when the limit on pulls ended the loop first; the checks below need the game to be
    // won.
    ASSERT_EQ(loaves, 3);
    EXPECT_EQ(giftPictures.size(), 1u) << "one gift picture for the whole game";

    // The win screen comes when the third loaf has landed and a second has passed.
    auto win = s.events("effect", "file", kWinSound);
    ASSERT_EQ(win.size(), 1u);
    // 2.75 s to the landing and one second more.
    EXPECT_NEAR(win.front()->t() - lastPull, 3.75, kWithinAFrame);
    const double won = win.front()->t();
    for (const Flight& f : kFlights) {
        auto at = std::find_if(
            layerOf(s.tree()).children.begin(), layerOf(s.tree()).children.end(),
            [&](const SeenNode& c) { return c.frame == kLoafPicture && c.x == f.x && c.y == f.y; });
        EXPECT_NE(at, layerOf(s.tree()).children.end()) << "a loaf stays at " << f.x << ", " << f.y;
    }

    // No more pulls; the effect recorded last is cut 3 s after the win; the buttons 3.5 s after it.
    size_t mark = s.events().size();
    s.tap(childShowing(s.tree(), kCrocFrames)->centre());
    // Long enough to see both the cut at 3.0 s and the buttons at 3.5 s.
    auto shots = s.watchUntil(won + 3.6);
    auto after = s.eventsSince(mark);
    EXPECT_EQ(playsOf(after, {audio("crocs_ditou.wav")}).size(), 0u);
    auto stops = s.events("effect", "op", "stop");
    // Counts the stops of the whole session, so no effect may have been stopped on the way in or
    // during the pulls either. The one stopped is the last pull's water sound, although the win
    // sound played after it.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops.front()->t() - won, 3.0, kWithinAFrame);
    EXPECT_EQ(stops.front()->str("file"), audio("crocs_water.mp3"));
    const double buttons =
        firstTime(shots, [](const SeenNode& t) { return t.showing(kReplayPicture) != nullptr; });
    EXPECT_NEAR(buttons - won, 3.5, kWithinAFrame);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}

// Both tests run with each seed. The seed goes to the runner when the fixture is made, before
// SetUp opens the game.
INSTANTIATE_TEST_SUITE_P(Seeds, CrocodileNumbers, ::testing::Values(1, 4));
