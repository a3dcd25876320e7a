// The alpaca game's numbers checked through the real runner, as an outside tester checks them:
// opened from the main screen under seeds that meet each level, the layout read from the dump, the
// row popping up and counting, the hint left to come, then every other place tried first with a
// wrong candy and then with the right one, and the end and the win read back frame by frame.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kAlpacaPicture = "main/8.png";
constexpr const char* kFirstBackground = "iPad/Tuffle/AlpacaLayer/images/s41bg1.png";
constexpr const char* kDesk = "iPad/Tuffle/AlpacaLayer/images/s41desk.png";
constexpr const char* kFinalBackground = "iPad/Tuffle/AlpacaLayer/images/s41bg2.png";
constexpr const char* kAlpacaFrames = "s41alpha";
constexpr const char* kShadowFrame = "s41shadow.png";
constexpr const char* kWordFrame = "s41word1.png";
constexpr const char* kWordSound = "iPad/Tuffle/AlpacaLayer/audio/s41chocalate.mp3";
constexpr const char* kAlpacaSound = "iPad/Tuffle/AlpacaLayer/audio/s41alpacatouch.wav";
constexpr const char* kDeskCount = "iPad/Tuffle/AlpacaLayer/audio/s33sweetnum";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr double kFrame = 1.0 / 60;
constexpr double kWithinAFrame = kFrame + 0.002;

struct Point {
    float x, y;
};
constexpr std::array<Point, 7> kHomes{
    {{991, 300}, {937, 300}, {964, 269}, {889, 286}, {1017, 267}, {934, 254}, {868, 262}}};
constexpr std::array<Point, 7> kPlaces{
    {{395, 174}, {444, 169}, {494, 167}, {544, 165}, {594, 166}, {645, 172}, {696, 180}}};
constexpr std::array<Point, 5> kRow{{{179, 258}, {218, 237}, {260, 215}, {309, 198}, {354, 183}}};

// A level as the screen shows it: candy kinds by frame number.
struct Level {
    int seed;  // a seed under which the loader draws this level
    const char* row;
    int evenHomeKind, oddHomeKind;
    int hintTag;
    const char* finished;
};
constexpr std::array<Level, 4> kLevels{{{3, "12121", 2, 1, 5, "2121212"},
                                        {11, "21212", 1, 2, 5, "1212121"},
                                        {2, "11211", 1, 2, 2, "2112112"},
                                        {1, "22122", 2, 1, 2, "1221221"}}};

void PrintTo(const Level& level, std::ostream* out) {
    *out << "row " << level.row << ", seed " << level.seed;
}

std::string candyFrame(int kind) {
    return "s41candy" + std::to_string(kind) + ".png";
}

int kindOf(const SeenNode& candy) {
    return candy.frame == candyFrame(1) ? 1 : candy.frame == candyFrame(2) ? 2 : 0;
}

int alpacaFrame(const SeenNode& layer) {
    for (const SeenNode& c : layer.children)
        if (c.frame.rfind(kAlpacaFrames, 0) == 0)
            return std::stoi(c.frame.substr(std::string(kAlpacaFrames).size()));
    return 0;
}

std::vector<const TraceEvent*> plays(const std::vector<const TraceEvent*>& events, const std::string& file) {
    std::vector<const TraceEvent*> out;
    for (const TraceEvent* e : events)
        if (e->ev() == "effect" && e->str("op") == "play" && e->str("file") == file)
            out.push_back(e);
    return out;
}

bool at(const SeenNode* n, Point p) {
    return n && n->x == p.x && n->y == p.y;
}

class AlpacaNumbers : public ::testing::TestWithParam<Level> {
  protected:
    void SetUp() override {
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        auto told = route.openAnimalGame(kAlpacaPicture, "AlpacaLayer", "alpacagame");
        ASSERT_TRUE(told) << s.traceText();
        built = *told;
    }
    const SeenNode& layer() const { return *s.tree().byClass("AlpacaLayer"); }
    const SeenNode* tagged(int tag) const { return layer().childByTag(tag); }
    std::vector<const SeenNode*> words() const {
        return layer().all([](const SeenNode& n) { return n.frame == kWordFrame; });
    }
    // A frame at a time until the condition holds; answers the time, or -1 after the limit.
    double frameUntil(const std::function<bool()>& condition, double limit) {
        for (int frame = 0; frame < static_cast<int>(limit / kFrame) + 1; ++frame) {
            s.send("frames 1");
            if (condition())
                return s.now();
        }
        return -1;
    }
    // Drags the loose candy over the place and lets go a little above it; answers whether it stayed
    // there, with what the drag played.
    bool tryPlace(int tag, Point place, std::vector<const TraceEvent*>& heard) {
        // Where the candy is, read before the first touch replaces the tree it was read from.
        const Point from{tagged(tag)->x, tagged(tag)->y};
        const size_t mark = s.events().size();
        s.send("down " + std::to_string(from.x) + " " + std::to_string(from.y));
        EXPECT_FALSE(tagged(tag + 100)->visible) << "the shadow hides while the candy is held";
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i) {
            const float f = static_cast<float>(i) / kSteps;
            s.send("move " + std::to_string(from.x + (place.x - from.x) * f) + " " +
                   std::to_string(from.y + (place.y - from.y) * f));
        }
        s.send("move " + std::to_string(place.x) + " " + std::to_string(place.y + 80));
        s.send("up " + std::to_string(place.x) + " " + std::to_string(place.y + 80));
        heard = s.eventsSince(mark);
        return at(tagged(tag), place);
    }

    RunnerSession s{{"--seed", std::to_string(GetParam().seed)}};
    double built = 0;
};

}  // namespace

TEST_P(AlpacaNumbers, LaysOutTheLevelHintsPlacesOnlyTheRightCandiesAndWinsOnTime) {
    const Level& level = GetParam();
    const SeenNode* background = tagged(201);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->frame, kFirstBackground);
    EXPECT_FLOAT_EQ(background->x, 640);
    EXPECT_FLOAT_EQ(background->y, 384);
    EXPECT_FLOAT_EQ(background->sx, 1.25f);
    EXPECT_FLOAT_EQ(background->sy, 1.25f);
    EXPECT_EQ(background->z, 1);
    const SeenNode* alpaca = layer().showing("s41alpha1.png");
    ASSERT_NE(alpaca, nullptr);
    EXPECT_FLOAT_EQ(alpaca->x, 428);
    EXPECT_FLOAT_EQ(alpaca->y, 464);
    EXPECT_EQ(alpaca->z, 2);
    const SeenNode* desk = tagged(202);
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->frame, kDesk);
    EXPECT_FLOAT_EQ(desk->x, 640);
    EXPECT_FLOAT_EQ(desk->y, 161);
    EXPECT_EQ(desk->z, 3);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const SeenNode* c = tagged(11 + i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->frame, candyFrame(level.row[i] - '0'));
        EXPECT_TRUE(at(c, kRow[static_cast<size_t>(i)]));
        EXPECT_EQ(c->z, 3);
    }
    for (int j = 0; j < 7; ++j) {
        SCOPED_TRACE("home " + std::to_string(j));
        const SeenNode* candy = tagged(j + 1);
        const SeenNode* shadow = tagged(j + 101);
        ASSERT_NE(candy, nullptr);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(candy->cls, "AlpacaSprite");
        EXPECT_EQ(candy->frame, candyFrame(j % 2 ? level.oddHomeKind : level.evenHomeKind));
        EXPECT_TRUE(at(candy, kHomes[static_cast<size_t>(j)]));
        EXPECT_FLOAT_EQ(candy->sx, 1.2f);
        EXPECT_EQ(candy->z, 3);
        EXPECT_EQ(shadow->frame, kShadowFrame);
        EXPECT_TRUE(at(shadow, {kHomes[static_cast<size_t>(j)].x, kHomes[static_cast<size_t>(j)].y - 20}));
        EXPECT_EQ(shadow->z, 3);
    }

    // Left alone: the row grows one candy each 0.4 s from 0.5 s, each counted by its bare name when
    // grown; the alpaca waits through frames 1 to 4, 0.2 s each.
    std::vector<std::pair<double, int>> waiting;
    double grown[5] = {-1, -1, -1, -1, -1};
    while (s.now() < built + 4.9) {
        s.send("frames 1");
        const int f = alpacaFrame(layer());
        if (waiting.empty() || waiting.back().second != f)
            waiting.push_back({s.now(), f});
        for (int i = 0; i < 5; ++i)
            if (grown[i] < 0 && tagged(11 + i)->sx == 1.265f)
                grown[i] = s.now();
    }
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        auto count = s.events("effect", "file", "s33sweetnum" + std::to_string(i + 1) + ".wav");
        ASSERT_EQ(count.size(), 1u);
        EXPECT_NEAR(count.front()->t() - built, 0.5 + 0.4 * i + 0.2, kWithinAFrame);
        EXPECT_NEAR(grown[i] - built, 0.5 + 0.4 * i + 0.2, kWithinAFrame);
    }
    ASSERT_GE(waiting.size(), 10u);
    for (size_t i = 1; i < waiting.size(); ++i) {
        EXPECT_EQ(waiting[i].second, waiting[i - 1].second % 4 + 1);
        EXPECT_NEAR(waiting[i].first - built, 0.2 * static_cast<double>(i), kWithinAFrame);
    }

    // The hint at 5 s: its candy's shadow hides and the candy lands on place 0 a second later, with
    // the word and no count; the alpaca takes no touch meanwhile.
    const size_t beforeHint = s.events().size();
    const double hidden = frameUntil([&] { return !tagged(level.hintTag + 100)->visible; }, 0.3);
    EXPECT_NEAR(hidden - built, 5.0, kWithinAFrame);
    s.tap({428, 464});
    const double landed = frameUntil([&] { return at(tagged(level.hintTag), kPlaces[0]); }, 1.2);
    EXPECT_NEAR(landed - built, 6.0, kWithinAFrame);
    EXPECT_TRUE(at(tagged(level.hintTag + 100), {kPlaces[0].x, kPlaces[0].y - 20}));
    EXPECT_FALSE(tagged(level.hintTag + 100)->visible);
    auto hintEvents = s.eventsSince(beforeHint);
    EXPECT_TRUE(plays(hintEvents, kAlpacaSound).empty()) << "touches are off during the hint";
    auto word = plays(hintEvents, kWordSound);
    ASSERT_EQ(word.size(), 1u);
    EXPECT_NEAR(word.front()->t() - built, 6.0, kWithinAFrame);
    EXPECT_TRUE(plays(hintEvents, kDeskCount + std::string("1.wav")).empty());
    ASSERT_EQ(words().size(), 1u);
    EXPECT_FLOAT_EQ(words().front()->x, 611);
    EXPECT_FLOAT_EQ(words().front()->y, 653);
    EXPECT_EQ(words().front()->z, 10);
    s.wait(0.2);

    // Every other place: a wrong candy first (if one is left), then a right one.
    std::string finished(1, level.finished[0]);
    double lastPlaced = 0;
    for (int k = 1; k < 7; ++k) {
        SCOPED_TRACE("place " + std::to_string(k));
        const int want = level.finished[k] - '0';
        int right = 0, wrong = 0;
        for (int tag = 1; tag <= 7; ++tag) {
            const SeenNode* c = tagged(tag);
            if (!at(c, kHomes[static_cast<size_t>(tag - 1)]))
                continue;
            int& pick = kindOf(*c) == want ? right : wrong;
            if (pick == 0)
                pick = tag;
        }
        ASSERT_NE(right, 0);
        std::vector<const TraceEvent*> heard;
        if (wrong) {
            EXPECT_FALSE(tryPlace(wrong, kPlaces[static_cast<size_t>(k)], heard));
            EXPECT_TRUE(at(tagged(wrong), kHomes[static_cast<size_t>(wrong - 1)])) << "sent home";
            EXPECT_TRUE(tagged(wrong + 100)->visible) << "its shadow shown again";
            EXPECT_TRUE(plays(heard, kDeskCount + std::to_string(k + 1) + ".wav").empty());
        }
        ASSERT_TRUE(tryPlace(right, kPlaces[static_cast<size_t>(k)], heard));
        finished += static_cast<char>('0' + kindOf(*tagged(right)));
        const SeenNode* shadow = tagged(right + 100);
        EXPECT_TRUE(at(shadow, {kPlaces[static_cast<size_t>(k)].x, kPlaces[static_cast<size_t>(k)].y - 20}));
        EXPECT_FALSE(shadow->visible);
        auto count = plays(heard, kDeskCount + std::to_string(k + 1) + ".wav");
        ASSERT_EQ(count.size(), 1u);
        lastPlaced = count.front()->t();
        EXPECT_EQ(plays(heard, kWordSound).size(), k < 3 ? 1u : 0u) << "the word with the first three";
        s.wait(0.1);
    }
    EXPECT_EQ(finished, level.finished);
    EXPECT_EQ(words().size(), 3u);

    // The end: 0.5 s after the seventh the table is cleared for the final scene; 0.5 s later the
    // alpaca sounds and plays frames 8 to 13, 0.2 s each; 0.5 s after those the win screen.
    const double cleared = frameUntil([&] { return layer().showing(kFinalBackground) != nullptr; }, 1);
    EXPECT_NEAR(cleared - lastPlaced, 0.5, kWithinAFrame);
    const SeenNode* finalBackground = layer().showing(kFinalBackground);
    EXPECT_FLOAT_EQ(finalBackground->x, 640);
    EXPECT_FLOAT_EQ(finalBackground->y, 384);
    EXPECT_FLOAT_EQ(finalBackground->sx, 1.25f);
    EXPECT_FLOAT_EQ(finalBackground->sy, 1);
    EXPECT_EQ(finalBackground->z, 1);
    const SeenNode* last = layer().showing("s41alpha8.png");
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->x, 517);
    EXPECT_FLOAT_EQ(last->y, 435);
    EXPECT_EQ(last->z, 2);
    for (int tag : {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 101, 102, 103, 104, 105, 106, 107, 201, 202})
        if (const SeenNode* left = tagged(tag)) {
            EXPECT_EQ(left->cls, "Menu") << "tag " << tag << " is cleared";
        }
    const size_t beforeEnd = s.events().size();
    std::vector<std::pair<double, int>> final;
    while (!s.tree().byClass("SKWinLayer") && s.now() < cleared + 3) {
        if (s.now() > cleared + 0.1 && s.now() < cleared + 0.15)
            s.tap({517, 435});
        else
            s.send("frames 1");
        const int f = alpacaFrame(layer());
        if (final.empty() || final.back().second != f)
            final.push_back({s.now(), f});
    }
    auto endEvents = s.eventsSince(beforeEnd);
    auto sound = plays(endEvents, kAlpacaSound);
    ASSERT_EQ(sound.size(), 1u) << "touches are off: only the final animation sounds";
    EXPECT_NEAR(sound.front()->t() - lastPlaced, 1.0, kWithinAFrame);
    ASSERT_EQ(final.size(), 6u);
    for (size_t i = 0; i < final.size(); ++i) EXPECT_EQ(final[i].second, 8 + static_cast<int>(i));
    for (size_t i = 1; i < final.size(); ++i)
        EXPECT_NEAR(final[i].first - lastPlaced, 1.0 + 0.2 * static_cast<double>(i), kWithinAFrame);
    auto win = plays(endEvents, kWinSound);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_NEAR(win.front()->t() - lastPlaced, 2.7, kWithinAFrame);

    // The alpaca's sound was the last one recorded: it is cut 3 s after the win screen.
    s.wait(3.1);
    const TraceEvent* cut = nullptr;
    for (const TraceEvent* e : s.eventsSince(beforeEnd))
        if (e->ev() == "effect" && e->str("op") == "stop" && e->num("id") == sound.front()->num("id"))
            cut = e;
    ASSERT_NE(cut, nullptr);
    EXPECT_NEAR(cut->t() - win.front()->t(), 3.0, kWithinAFrame);
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}

INSTANTIATE_TEST_SUITE_P(Levels, AlpacaNumbers, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<Level>& level) {
                             return "level" + std::to_string(level.index);
                         });
