// The lion game's numbers checked through the real runner, as an outside tester checks them: opened
// from the main screen, the screen dumped frame by frame, and every place, picture, sound, delay and
// guard read back from the dumps and the trace; then the win screen, its buttons and the ways home.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

// Plays the lion game through the runner and checks the dumps and the trace against expected
// places, pictures and delays. Each test begins with a fresh game, and its times run from the
// build or from a sound found in the trace. Touches are sent as commands whose mark limits the
// later event search to what followed. Where timing matters, the test advances single frames and
// copies what it sees into records, which it searches afterwards for the first frame that shows a
// change. The lion's busy and free times decide how quickly sweets may follow each other.
constexpr const char* kLionPicture = "main/2.png";
constexpr const char* kLionLayer = "TuffleLionlayer";
constexpr const char* kBackground = "iPad/Tuffle/lion/image/s33bg.png";
constexpr const char* kBackPicture = "iPad/PublicLayer/image/uiback.png";
constexpr const char* kEatSound = "iPad/Tuffle/lion/mp3/s33eatsweet1.wav";
constexpr const char* kWordSound = "iPad/TUFlashCard/mp3/pomby.mp3";
constexpr const char* kWordFrame = "s33word1.png";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr const char* kClickSound = "iPad/PublicLayer/audio/pubBtnClickAudio.mp3";
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
constexpr const char* kReplayPressed = "iPad/PublicLayer/image/niou_0004.png";
constexpr const char* kHomePicture = "iPad/PublicLayer/image/niou_0002.png";
constexpr const char* kHomePressed = "iPad/PublicLayer/image/niou_0003.png";
constexpr int kLionTag = 1;
constexpr int kWordTag = 99;
constexpr int kFirstSweet = 11, kLastSweet = 18;
const engine::Vec2 kOnTheLion{950, 400};
// A sweet let go on the lion while it is eating is put here, if no other sweet has been parked
// yet.
const engine::Vec2 kParked{872, 162};
// Where sweet 18 stops when it moves by itself; from here it goes on to kMouth once the lion eats.
const engine::Vec2 kDemoStop{970, 340};
const engine::Vec2 kMouth{776, 348};
constexpr double kFrame = 1.0 / 60;
// Trace stamps have three decimals, and a step that begins inside a frame shows from that frame or
// the next: a delay reads within a frame of its length.
constexpr double kWithinAFrame = kFrame + 0.002;

// Sweets 11 to 16 say their tag less ten, so sweet 14 plays number 4.
std::string countingSound(int n) {
    return "iPad/Tuffle/lion/mp3/s33sweetnum" + std::to_string(n) + ".wav";
}

// Compares each axis separately. The small default slack takes up float and dump rounding, so it
// means the same place and not merely close by.
bool near(engine::Vec2 a, engine::Vec2 b, float by = 0.01f) {
    return std::fabs(a.x - b.x) <= by && std::fabs(a.y - b.y) <= by;
}

// What the dumps showed of one node, frame by frame.
struct Seen {
    double t;
    // False when the node was not in the tree at that time; place, frame and opacity are then just
    // defaults and must not be read.
    bool there;
    engine::Vec2 at;
    std::string frame;
    int opacity;
};

class LionNumbers : public ::testing::Test {
  protected:
    void SetUp() override {
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        auto told = route.openAnimalGame(kLionPicture, kLionLayer, "liongame");
        ASSERT_TRUE(told) << s.traceText();
        built = *told;
    }
    // Runs after each test, even one that failed, so a missing resource is reported whichever part
    // of the game asked for it.
    void TearDown() override { EXPECT_TRUE(s.events("missing").empty()) << s.traceText(); }

    // Null when another screen is showing; the lookups for lion and sweets pass that null on.
    const SeenNode* layer() const { return s.tree().byClass(kLionLayer); }
    // Tag 1 is the back button's menu too; the lion is the sprite.
    const SeenNode* lion() const {
        const SeenNode* l = layer();
        if (!l)
            return nullptr;
        for (const SeenNode& c : l->children)
            if (c.tag == kLionTag && c.cls == "Sprite")
                return &c;
        return nullptr;
    }
    // Null once the sweet has been eaten, which the tests use as the sign that it has gone.
    const SeenNode* sweet(int tag) const {
        const SeenNode* l = layer();
        return l ? l->childByTag(tag) : nullptr;
    }
    // Copies the values out of the tree, so a record stays valid while the following frames bring
    // new trees.
    Seen seen(const SeenNode* n) const {
        if (!n)
            return {s.now(), false, {}, {}, 0};
        return {s.now(), true, {n->x, n->y}, n->frame, n->opacity};
    }
    // Compares the whole file name and looks only from the mark on; a mark of 0 covers the entire
    // trace.
    std::vector<const TraceEvent*> plays(size_t mark, const std::string& file) const {
        std::vector<const TraceEvent*> out;
        for (const TraceEvent* e : s.eventsSince(mark))
            if (e->ev() == "effect" && e->str("op") == "play" && e->str("file") == file)
                out.push_back(e);
        return out;
    }
    // Picks the sweet up where the screen shows it, carries it and lets go: three touch events.
    void carry(int tag, engine::Vec2 to) {
        // The starting point is worked out before the first command. The move goes to the target
        // in a single step, and letting go there decides whether the sweet is eaten, parked or
        // sent home.
        const SeenNode* n = sweet(tag);
        ASSERT_NE(n, nullptr) << "sweet " << tag;
        engine::Vec2 from = n->centre();
        s.send("down " + std::to_string(from.x) + " " + std::to_string(from.y));
        s.send("move " + std::to_string(to.x) + " " + std::to_string(to.y));
        s.send("up " + std::to_string(to.x) + " " + std::to_string(to.y));
    }
    // A tap on the sweet where the screen shows it.
    std::string tapOn(int tag) const {
        // Returns the command text instead of sending it, so the caller can keep the mark that
        // send gives back. Without the sweet the tap goes to (0, 0).
        const SeenNode* n = sweet(tag);
        engine::Vec2 at = n ? n->centre() : engine::Vec2();
        return "tap " + std::to_string(at.x) + " " + std::to_string(at.y);
    }
    void feed(int tag) {
        carry(tag, kOnTheLion);
        // The lion is free again 0.7 s after it starts eating, so 0.8 s lets the next sweet be fed
        // straight away instead of being parked.
        s.wait(0.8);
    }
    // Advances frame by frame until the condition holds; the time it first held.
    std::optional<double> frameUntil(const std::function<bool()>& condition, double limit) {
        // Looks only after advancing, so the earliest answer is one frame from now. An empty
        // result means that the limit passed first.
        double until = s.now() + limit;
        while (s.now() < until) {
            s.send("frames 1");
            if (condition())
                return s.now();
        }
        return std::nullopt;
    }

    RunnerSession s{{"--seed", "5"}};
    double built = 0;
};

}  // namespace

// After checking the scene it leaves the sweets alone for 7.5 s, apart from two probing taps, and
// records lion, sweet 18 and word picture in each frame. The checks that follow read those
// records, so they do not disturb the timing.
TEST_F(LionNumbers, BuildsItsSceneThenLeftAloneTheLionEatsTheLastSweetAtFiveSeconds) {
    const SeenNode* l = layer();
    ASSERT_NE(l, nullptr);
    const SeenNode* background = l->childByTag(0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->frame, kBackground);
    EXPECT_EQ(background->z, -1);
    EXPECT_TRUE(near({background->x, background->y}, {640, 384}));
    EXPECT_NEAR(background->box.size.width, 1280, 0.01);
    EXPECT_NEAR(background->box.size.height, 768, 0.01);
    ASSERT_NE(lion(), nullptr);
    EXPECT_EQ(lion()->z, 1);
    EXPECT_TRUE(near({lion()->x, lion()->y}, {1000, 386})) << "the first lion stands at x = 1000";
    for (int tag = kFirstSweet; tag <= kLastSweet; ++tag) {
        const SeenNode* n = sweet(tag);
        ASSERT_NE(n, nullptr) << tag;
        EXPECT_EQ(n->z, 2) << tag;
        // Sweets come with either of two pictures, and the second is drawn at nine tenths. Which
        // sweet gets which is left open here.
        if (n->frame == "s33dount2.png") {
            EXPECT_FLOAT_EQ(n->sx, 0.9f) << tag;
            EXPECT_FLOAT_EQ(n->sy, 0.9f) << tag;
        } else {
            EXPECT_EQ(n->frame, "s33dount1.png") << tag;
            EXPECT_FLOAT_EQ(n->sx, 1.0f) << tag;
        }
    }
    const SeenNode* back = l->first([](const SeenNode& n) { return n.cls == "Menu"; });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->tag, 1);
    EXPECT_EQ(back->z, 999);
    // With the 1280 by 768 scene this is 5 per cent of the width and 90 per cent of the height.
    EXPECT_TRUE(near({back->x, back->y}, {64, 691.2f}));
    ASSERT_EQ(back->children.size(), 1u);
    EXPECT_EQ(back->children.front().tag, 1);
    EXPECT_EQ(back->children.front().frame, kBackPicture);
    // Copied now, because the glide is recognised later by the sweet no longer being here.
    const engine::Vec2 homeOf18{sweet(kLastSweet)->x, sweet(kLastSweet)->y};

    // The waiting lion: thirteen pictures a tenth of a second each, round and round.
    std::vector<Seen> lionSeen;
    std::vector<Seen> sweetSeen;
    std::vector<Seen> wordSeen;
    size_t mark = s.events().size();
    bool triedDuringGlide = false, triedAfterEat = false;
    size_t refusedMark = 0, acceptedMark = 0;
    // The eat comes at 5.6 s and its word has faded 1.5 s later, at 7.1 s, so 7.5 s takes in the
    // whole course.
    while (s.now() < built + 7.5) {
        // Falls inside the glide from 5.0 to 5.5 s. The mark is kept so that a sound from this tap
        // can be told from the later one.
        if (!triedDuringGlide && s.now() >= built + 5.2) {
            triedDuringGlide = true;
            refusedMark = s.send(tapOn(kFirstSweet));
        }
        // The sweet has gone by 5.8 s, but the lion keeps its eating pictures until 6.3 s: touches
        // work again before it is done.
        if (!triedAfterEat && s.now() >= built + 6.0) {
            triedAfterEat = true;
            acceptedMark = s.send(tapOn(kFirstSweet));
        }
        s.send("frames 1");
        lionSeen.push_back(seen(lion()));
        sweetSeen.push_back(seen(sweet(kLastSweet)));
        wordSeen.push_back(seen(layer()->childByTag(kWordTag)));
    }

    std::vector<std::pair<double, std::string>> changes;
    // Stops at 1.5 s, long before the demonstration changes the pictures. At ten a second this
    // leaves at least the thirteen changes of a full turn.
    for (size_t i = 1; i < lionSeen.size() && lionSeen[i].t < built + 1.5; ++i)
        if (lionSeen[i].frame != lionSeen[i - 1].frame)
            changes.push_back({lionSeen[i].t, lionSeen[i].frame});
    ASSERT_GE(changes.size(), 13u);
    // Cuts the number out of the name, so "s33lionwait13.png" gives 13. Another picture gives 0,
    // which the order check below never accepts.
    auto waitingNumber = [](const std::string& frame) {
        const std::string base = "s33lionwait";
        return frame.rfind(base, 0) == 0 ? std::atoi(frame.c_str() + base.size()) : 0;
    };
    for (size_t i = 1; i < changes.size(); ++i) {
        // After 4 comes 5, and after 13 comes 13 % 13 + 1 = 1. The loop may thus start at
        // whichever picture was showing.
        EXPECT_EQ(waitingNumber(changes[i].second), waitingNumber(changes[i - 1].second) % 13 + 1)
            << changes[i].second;
        EXPECT_NEAR(changes[i].first - changes[i - 1].first, 0.1, 0.002) << i;
    }

    // Sweet 18 glides to the lion from 5 s on, for half a second.
    auto firstMoved = std::find_if(sweetSeen.begin(), sweetSeen.end(),
                                   [&](const Seen& v) { return v.there && !near(v.at, homeOf18); });
    ASSERT_NE(firstMoved, sweetSeen.end());
    // The first frame away from home is already one frame into the glide, so a frame is taken off
    // to get its start.
    EXPECT_NEAR(firstMoved->t - kFrame - built, 5.0, kWithinAFrame);
    auto arrived = std::find_if(sweetSeen.begin(), sweetSeen.end(),
                                [&](const Seen& v) { return v.there && near(v.at, kDemoStop); });
    ASSERT_NE(arrived, sweetSeen.end());
    // Measured from that first moved frame and not from the start, hence half a second less one
    // frame.
    EXPECT_NEAR(arrived->t - firstMoved->t, 0.5 - kFrame, kWithinAFrame);

    // 0.6 s after the demonstration starts the lion eats it: the eating lion stands at x = 1025.
    auto eats = plays(mark, kEatSound);
    ASSERT_EQ(eats.size(), 1u);
    const double eat = eats.front()->t();
    EXPECT_NEAR(eat - built, 5.6, kWithinAFrame);
    auto words = plays(mark, kWordSound);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_NEAR(words.front()->t(), eat, 0.002);
    // With 11 to 16 all present, a touch on sweet 18 would play number 6; its own glide must not.
    EXPECT_TRUE(plays(mark, countingSound(6)).empty()) << "the demonstration does not count";
    for (const Seen& v : lionSeen) {
        // Stops a little short of the 0.7 s when the waiting pictures return, so a frame at the
        // very edge cannot spoil the check.
        if (v.t < eat - 0.001 || v.t > eat + 0.6)
            continue;
        EXPECT_TRUE(v.frame.rfind("s33lioneat", 0) == 0) << v.t - eat << " " << v.frame;
        EXPECT_TRUE(near(v.at, {1025, 386})) << v.t - eat;
    }
    auto waitingAgain = std::find_if(lionSeen.begin(), lionSeen.end(), [&](const Seen& v) {
        return v.t > eat && v.frame == "s33lionwait1.png";
    });
    ASSERT_NE(waitingAgain, lionSeen.end());
    EXPECT_NEAR(waitingAgain->t - eat, 0.7, kWithinAFrame);
    // The lion does not go back to x = 1000 after eating; it keeps the place of the eating lion.
    EXPECT_TRUE(near(waitingAgain->at, {1025, 386}));

    // The sweet glides into the mouth from 0.1 s and is gone at 0.2 s.
    auto gone = std::find_if(sweetSeen.begin(), sweetSeen.end(), [](const Seen& v) { return !v.there; });
    ASSERT_NE(gone, sweetSeen.end());
    EXPECT_NEAR(gone->t - eat, 0.2, kWithinAFrame);
    // The record just before the sweet vanished. It must have covered more than 0.6 of the way
    // from 970 to 776, so its x is below 970 - 116.4 = 853.6 but has not reached the mouth.
    const Seen& last = *(gone - 1);
    EXPECT_LT(last.at.x, kDemoStop.x - 0.6f * (kDemoStop.x - kMouth.x)) << "on its way to the mouth";
    EXPECT_GT(last.at.x, kMouth.x);

    // The word picture: shown at the eat, for a second, then faded over half a second; it stays.
    auto wordShown = std::find_if(wordSeen.begin(), wordSeen.end(), [](const Seen& v) { return v.there; });
    ASSERT_NE(wordShown, wordSeen.end());
    EXPECT_NEAR(wordShown->t, eat, kWithinAFrame);
    EXPECT_TRUE(near(wordShown->at, {696, 553}));
    EXPECT_EQ(wordShown->frame, kWordFrame);
    auto fading = std::find_if(wordSeen.begin(), wordSeen.end(),
                               [](const Seen& v) { return v.there && v.opacity < 255; });
    ASSERT_NE(fading, wordSeen.end());
    // The first frame below full opacity is one frame into the fade, so that frame is taken off
    // again.
    EXPECT_NEAR(fading->t - kFrame - eat, 1.0, kWithinAFrame);
    auto faded = std::find_if(wordSeen.begin(), wordSeen.end(),
                              [](const Seen& v) { return v.there && v.opacity == 0; });
    ASSERT_NE(faded, wordSeen.end());
    EXPECT_NEAR(faded->t - eat, 1.5, kWithinAFrame);
    // The faded picture is not removed but remains as a node of opacity 0. The next test counts on
    // this when it looks for one node for each word said.
    EXPECT_TRUE(wordSeen.back().there);
    const SeenNode* word = layer()->childByTag(kWordTag);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->z, 10);

    // Touches are refused while the sweet glides, and work again once the lion has eaten it.
    ASSERT_TRUE(triedDuringGlide && triedAfterEat);
    size_t countsDuringGlide = 0;
    // Only sounds before the eat count against the refused tap, because the second tap plays the
    // same file after it.
    for (const TraceEvent* e : s.eventsSince(refusedMark))
        if (e->ev() == "effect" && e->str("file") == countingSound(1) && e->t() < eat)
            ++countsDuringGlide;
    EXPECT_EQ(countsDuringGlide, 0u);
    EXPECT_EQ(plays(acceptedMark, countingSound(1)).size(), 1u);
}

// One long game: the order of feeding sets up the busy lion, the counting and the three words, and
// the eighth sweet leads to the win screen and its replay. Moving a sweet to another place in the
// order changes the counts expected afterwards.
TEST_F(LionNumbers, FedByTheChildParkedSentHomeCountedAndWonAtTheEighthThenReplayed) {
    size_t mark = s.send("wait 0.5");
    // Fed by hand after half a second, before the demonstration at 5 s can start.
    carry(11, kOnTheLion);
    ASSERT_EQ(plays(mark, countingSound(1)).size(), 1u);
    ASSERT_EQ(plays(mark, kEatSound).size(), 1u);

    // The lion is busy: the next sweet is parked just below it, the one after goes home.
    carry(12, kOnTheLion);
    ASSERT_NE(sweet(12), nullptr);
    EXPECT_TRUE(near({sweet(12)->x, sweet(12)->y}, kParked));
    // Taken after the first eat, so that any eating sound from here on could come only from the
    // sweets let go on the busy lion.
    size_t homeMark = s.events().size();
    carry(13, kOnTheLion);
    // The up command has already advanced the clock by a frame when it returns, so the moment of
    // letting go is one frame back.
    double letGo = s.now() - kFrame;
    auto home = frameUntil([&] { return sweet(13) && near({sweet(13)->x, sweet(13)->y}, {510, 170}); }, 1);
    ASSERT_TRUE(home.has_value());
    EXPECT_NEAR(*home - letGo, 0.2, kWithinAFrame);
    EXPECT_EQ(plays(homeMark, kEatSound).size(), 0u);
    // Lets the lion finish sweet 11, so that it is waiting again before the feeding goes on.
    s.wait(0.8);

    // Let go more than 500 points from home, a sweet counts again; at 500 it does not.
    size_t farMark = s.events().size();
    // The two drops differ by one point in x and hold the limit from both sides. Here the sweet
    // counts on pick-up and again on letting go; from 190 it counts on pick-up alone.
    carry(14, {189, 600});
    s.wait(0.3);
    EXPECT_EQ(plays(farMark, countingSound(4)).size(), 2u);
    farMark = s.events().size();
    carry(14, {190, 600});
    s.wait(0.3);
    EXPECT_EQ(plays(farMark, countingSound(4)).size(), 1u);

    // Sweet 12 is taken up from its parking place. With 11, 12 and 16 eaten the three words have
    // been said, and 15 is the highest left, so sweet 18 plays number 5 below.
    feed(12);
    feed(16);
    // Sweet 18 counts like the highest of 11 to 16 still there.
    ASSERT_NE(sweet(kLastSweet), nullptr);
    size_t eighteenMark = s.send(tapOn(kLastSweet));
    s.wait(0.3);
    EXPECT_EQ(plays(eighteenMark, countingSound(5)).size(), 1u);
    // Eats four to seven, none of which says the word. Sweet 18 is kept for last, to be counted
    // with none of 11 to 16 left.
    for (int tag : {13, 14, 15, 17}) feed(tag);
    size_t lastMark = s.events().size();
    carry(18, kOnTheLion);
    EXPECT_EQ(plays(lastMark, countingSound(1)).size(), 1u) << "none of 11 to 16 is left";
    auto lastEat = plays(lastMark, kEatSound);
    ASSERT_EQ(lastEat.size(), 1u);
    const double eighth = lastEat.front()->t();
    // Kept to recognise this one play later: eight eats share a file name but not an id.
    const int eighthId = static_cast<int>(lastEat.front()->num("id"));
    EXPECT_EQ(plays(0, kWordSound).size(), 3u) << "only the first three eats say the word";
    EXPECT_EQ(layer()->all([](const SeenNode& n) { return n.tag == kWordTag; }).size(), 3u);

    // The victory: the winning lion from 0.7 s, six pictures 0.3 s each, the win screen 1.9 s later.
    std::vector<Seen> lionSeen;
    auto win = frameUntil(
        [&] {
            // The condition also does the recording, once a frame, so the lion's pictures up to
            // the win screen are caught without a second loop.
            lionSeen.push_back(seen(lion()));
            return s.tree().byClass("SKWinLayer") != nullptr;
        },
        4);
    ASSERT_TRUE(win.has_value());
    auto winning = std::find_if(lionSeen.begin(), lionSeen.end(),
                                [](const Seen& v) { return v.frame == "s33lionwin1.png"; });
    ASSERT_NE(winning, lionSeen.end());
    EXPECT_NEAR(winning->t - eighth, 0.7, kWithinAFrame);
    EXPECT_TRUE(near(winning->at, {1025, 386}));
    auto sixth = std::find_if(lionSeen.begin(), lionSeen.end(),
                              [](const Seen& v) { return v.frame == "s33lionwin6.png"; });
    ASSERT_NE(sixth, lionSeen.end());
    // The sixth picture starts after five steps of 0.3 s.
    EXPECT_NEAR(sixth->t - winning->t, 1.5, kWithinAFrame);
    auto winSound = plays(lastMark, kWinSound);
    ASSERT_EQ(winSound.size(), 1u);
    const double shown = winSound.front()->t();
    // 0.7 s of eating plus the 1.9 s from the first winning picture to the win screen.
    EXPECT_NEAR(shown - eighth, 2.6, kWithinAFrame);
    ASSERT_NE(lion(), nullptr);
    EXPECT_EQ(lion()->frame, "s33lionwait1.png") << "the lion waits again under the win screen";
    ASSERT_EQ(s.tree().children.size(), 2u);
    EXPECT_EQ(s.tree().children[1].cls, "SKWinLayer");
    EXPECT_EQ(s.tree().children[1].z, 999);

    // The win screen's pictures.
    auto winLayer = [&] { return s.tree().byClass("SKWinLayer"); };
    const SeenNode* backdrop = winLayer()->childByTag(101);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->sx, 1.3f);
    EXPECT_TRUE(near({backdrop->x, backdrop->y}, {640, 384}));
    for (int tag : {103, 104, 105}) {
        ASSERT_NE(winLayer()->childByTag(tag), nullptr) << tag;
        EXPECT_TRUE(near({winLayer()->childByTag(tag)->x, winLayer()->childByTag(tag)->y}, {640, 384}));
    }
    for (int tag : {106, 107}) {
        ASSERT_NE(winLayer()->childByTag(tag), nullptr) << tag;
        EXPECT_TRUE(near({winLayer()->childByTag(tag)->x, winLayer()->childByTag(tag)->y}, {628, 384}));
    }

    struct Ray {
        int tag;
        float degreesPerSecond;
    };
    std::vector<std::pair<double, std::string>> winLion;
    std::optional<double> opaque, buttons;
    bool particleSeen = false;
    // Taken before the frames are advanced, so the cut at 3 s falls into the searched events.
    size_t cutMark = s.events().size();
    // Runs past the cut at 3 s and the buttons at 3.5 s, so one pass gathers the material for all
    // the checks below.
    while (s.now() < shown + 3.7) {
        s.send("frames 1");
        const SeenNode* w = winLayer();
        ASSERT_NE(w, nullptr);
        if (!opaque && w->childByTag(101)->opacity == 255)
            opaque = s.now();
        // The particle need not be present in each frame; its place is checked while it is, and
        // the flag proves that it showed at least once.
        if (const SeenNode* p = w->childByTag(102)) {
            particleSeen = true;
            EXPECT_EQ(p->z, 6);
            EXPECT_TRUE(near({p->x, p->y}, {640, 384}));
        }
        if (!buttons && w->first([](const SeenNode& n) { return n.cls == "Menu"; }))
            buttons = s.now();
        const std::string& frame = w->childByTag(107)->frame;
        if (winLion.empty() || winLion.back().second != frame)
            winLion.push_back({s.now(), frame});
        // The turn is read as a running angle, not brought back to a single circle: -80 degrees a
        // second makes -296 at 3.7 s. The slack is what each node turns in the allowed time, about
        // 1.5 degrees for -80 and 0.4 for -20.
        for (const Ray& ray : {Ray{103, -20}, Ray{104, 40}, Ray{105, -80}, Ray{106, 60}})
            EXPECT_NEAR(w->childByTag(ray.tag)->rot, ray.degreesPerSecond * (s.now() - shown),
                        std::fabs(ray.degreesPerSecond) * kWithinAFrame)
                << ray.tag;
    }
    ASSERT_TRUE(opaque.has_value());
    EXPECT_NEAR(*opaque - shown, 1.0, kWithinAFrame) << "the backdrop fades in over a second";
    EXPECT_TRUE(particleSeen);
    ASSERT_TRUE(buttons.has_value());
    EXPECT_NEAR(*buttons - shown, 3.5, kWithinAFrame);
    ASSERT_GE(winLion.size(), 8u);
    EXPECT_EQ(winLion[0].second, "winlion1.png");
    for (size_t i = 1; i < 8; ++i) {
        // The list starts at picture 1, so entry 3 is picture 4, entry 4 is picture 1 again and
        // entry 7 is picture 4.
        EXPECT_EQ(winLion[i].second, "winlion" + std::to_string(i % 4 + 1) + ".png") << i;
        // The first entry carries the time the watching began, not the time its picture came on,
        // so the gap after it is not measured.
        if (i > 1) {
            EXPECT_NEAR(winLion[i].first - winLion[i - 1].first, 0.1, 0.002) << i;
        }
    }

    // 3 s after the win screen the effect recorded last (the eighth eat) is cut, nothing else.
    std::vector<const TraceEvent*> stops;
    for (const TraceEvent* e : s.eventsSince(cutMark))
        if (e->ev() == "effect" && (e->str("op") == "stop" || e->str("op") == "stopAll"))
            stops.push_back(e);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops.front()->str("op"), "stop");
    EXPECT_EQ(static_cast<int>(stops.front()->num("id")), eighthId);
    EXPECT_NEAR(stops.front()->t() - shown, 3.0, kWithinAFrame);

    // The buttons: half size, above and left of the centre, grey when pressed.
    const SeenNode* menu = winLayer()->first([](const SeenNode& n) { return n.cls == "Menu"; });
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->z, 2000);
    EXPECT_TRUE(near({menu->x, menu->y}, {640, 384}));
    ASSERT_EQ(menu->children.size(), 2u);
    struct Button {
        const char* picture;
        const char* pressed;
        // Counted from the menu, which stands at (640, 384): -408 and 323.52 put the replay button
        // at (232, 707.52) on the screen.
        engine::Vec2 offset;
    };
    const Button wanted[] = {{kReplayPicture, kReplayPressed, {-408, 323.52f}},
                             {kHomePicture, kHomePressed, {-538, 323.52f}}};
    for (size_t i = 0; i < 2; ++i) {
        const SeenNode& item = menu->children[i];
        EXPECT_EQ(item.frame, wanted[i].picture);
        EXPECT_TRUE(near({item.x, item.y}, wanted[i].offset)) << item.x << "," << item.y;
        EXPECT_FLOAT_EQ(item.sx, 0.5f);
        // The pressed picture is already in the item's own tree before a touch; the replay below
        // checks that it becomes visible under the finger.
        const SeenNode* pressed = item.showing(wanted[i].pressed);
        ASSERT_NE(pressed, nullptr) << wanted[i].pressed;
        EXPECT_EQ(pressed->r, 166);
        EXPECT_EQ(pressed->g, 166);
        EXPECT_EQ(pressed->b, 166);
    }

    // Replay: the click, then at once (no cross-fade) the loader for the lion.
    engine::Vec2 replay = menu->children[0].centre();
    EXPECT_TRUE(near(replay, {232, 707.52f}, 0.05f));
    // Down and up are sent separately so that the tree can be read while the finger is still on
    // the button. The mark covers both.
    size_t replayMark = s.send("down " + std::to_string(replay.x) + " " + std::to_string(replay.y));
    const SeenNode* down = winLayer()->first([](const SeenNode& n) { return n.frame == kReplayPressed; });
    ASSERT_NE(down, nullptr);
    EXPECT_TRUE(down->visible) << "the pressed picture shows while the finger is down";
    s.send("up " + std::to_string(replay.x) + " " + std::to_string(replay.y));
    s.wait(0.8);
    EXPECT_EQ(plays(replayMark, kClickSound).size(), 1u);
    auto scenes = s.eventsSince(replayMark);
    std::vector<std::string> entered;
    for (const TraceEvent* e : scenes)
        if (e->ev() == "scene")
            entered.push_back(e->str("scene") + (e->has("fade") ? " fade" : ""));
    EXPECT_EQ(entered, (std::vector<std::string>{"LoadingLayer", "Scene"}));
    // One from the opening in the fixture, one from the replay.
    EXPECT_EQ(s.events("host", "arg", "liongame").size(), 2u);
    ASSERT_NE(lion(), nullptr);
    // At x = 1000 again, where a lion that has eaten would be at 1025, so the game was really
    // built anew.
    EXPECT_TRUE(near({lion()->x, lion()->y}, {1000, 386})) << "a fresh game";
}

// Leaves three times in one session: before any sound, after a counting sound, and from the win
// screen. Each time it goes back in from the main screen, so the earlier leave must have brought
// that screen up properly.
TEST_F(LionNumbers, TheBackButtonAndTheWinScreensHomeButtonLeaveOnceForTheMainScreen) {
    struct Leave {
        size_t clicks, stopAlls, scenes;
        double fade;
    };
    // Taps the same place twice, then counts from the first tap's mark what the trace tells. One
    // scene from two taps means that the second was ignored. The point is passed by value, so it
    // holds although the first tap changes the tree.
    auto leaveBy = [&](engine::Vec2 at) {
        size_t mark = s.send("tap " + std::to_string(at.x) + " " + std::to_string(at.y));
        s.send("tap " + std::to_string(at.x) + " " + std::to_string(at.y));
        s.wait(0.5);
        Leave out{plays(mark, kClickSound).size(), 0, 0, 0};
        for (const TraceEvent* e : s.eventsSince(mark)) {
            if (e->ev() == "effect" && e->str("op") == "stopAll")
                ++out.stopAlls;
            if (e->ev() == "scene") {
                ++out.scenes;
                EXPECT_EQ(e->str("layer"), "MainLayer");
                // Keeps the fade of the latest scene; it stays 0 if none was entered.
                out.fade = e->num("fade");
            }
        }
        return out;
    };
    MainScreenRoute route(s);

    // Nothing played yet: no sound is stopped.
    Leave fresh = leaveBy({64, 691.2f});
    EXPECT_EQ(fresh.clicks, 1u);
    EXPECT_EQ(fresh.stopAlls, 0u);
    EXPECT_EQ(fresh.scenes, 1u);
    EXPECT_DOUBLE_EQ(fresh.fade, 0.3);

    // After a counting sound: every effect is stopped, once.
    ASSERT_TRUE(route.openAnimal(kLionPicture, kLionLayer)) << s.traceText();
    // Any sound would do; the count played by this touch is what leaves the back button something
    // to stop.
    s.send(tapOn(kFirstSweet));
    Leave counted = leaveBy({64, 691.2f});
    EXPECT_EQ(counted.clicks, 1u);
    EXPECT_EQ(counted.stopAlls, 1u);
    EXPECT_EQ(counted.scenes, 1u);

    // Won: the home button cross-fades to the main screen, with no click and no sound stopped, once;
    // the lion is still in front.
    ASSERT_TRUE(route.openAnimal(kLionPicture, kLionLayer)) << s.traceText();
    s.wait(0.5);
    for (int tag = kFirstSweet; tag <= kLastSweet; ++tag) feed(tag);
    // The buttons are due 2.6 + 3.5 = 6.1 s after the eighth eat, and the last feed has used 0.8 s
    // of that, so 8 s leaves room.
    ASSERT_TRUE(s.waitUntil([](const SeenNode& t) { return t.showing(kHomePicture) != nullptr; }, 8));
    Leave home = leaveBy(s.tree().showing(kHomePicture)->centre());
    EXPECT_EQ(home.clicks, 0u);
    EXPECT_EQ(home.stopAlls, 0u);
    EXPECT_EQ(home.scenes, 1u);
    EXPECT_DOUBLE_EQ(home.fade, 0.3);
    auto animals = s.tree().all([](const SeenNode& n) {
        // Accepts just "main/1.png" to "main/8.png": the length rules out longer names and the
        // sixth character must be a digit from 1 to 8.
        return n.frame.size() == std::string("main/1.png").size() && n.frame.rfind("main/", 0) == 0 &&
               n.frame[5] >= '1' && n.frame[5] <= '8';
    });
    ASSERT_FALSE(animals.empty());
    // The animal in front is drawn largest, so the greatest width scale finds it without knowing
    // its place.
    const SeenNode* front = *std::max_element(
        animals.begin(), animals.end(), [](const SeenNode* a, const SeenNode* b) { return a->sx < b->sx; });
    EXPECT_EQ(front->frame, kLionPicture);
}
