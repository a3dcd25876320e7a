// The maze's animals watched through the real runner as they answer the child: frame by frame from
// each wrong tap (the refusal or the shake) and each right tap (the happy frames, the star, the
// spin-fade-shrink and the new tag that keeps the animal out of the lion's way).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kPanelPicture = "iPad/MazeLayer/image/t1introduce.png";
constexpr const char* kPlatePictures = "iPad/MazeLayer/image/t1ask";
constexpr const char* kRightClick = "t1clickright.wav";
constexpr const char* kWrongClick = "t1clickwrong.wav";
constexpr double kFrame = 1.0 / 60;
// A touch is stamped at the frame before it and a frame's own steps at its end.
constexpr double kWithinAFrame = kFrame + 0.002;
constexpr int kFirstFigureTag = 11;
constexpr int kAnsweredTagOffset = 200;
constexpr int kDistractorTag = 100;
constexpr double kVanishSeconds = 0.8;

std::vector<std::string> numbered(const std::string& base, int count, int times) {
    std::vector<std::string> out;
    for (int t = 0; t < times; ++t)
        for (int i = 1; i <= count; ++i) out.push_back(base + std::to_string(i) + ".png");
    return out;
}

std::vector<std::string> plus(std::vector<std::string> frames, const std::string& last) {
    frames.push_back(last);
    return frames;
}

// What each animal shows, frame change by frame change, after a wrong and after a right tap; how
// long each lasts (the happy frames before the vanish); whether it idled before it was asked.
struct Reaction {
    const char* animal;
    std::vector<std::string> refusal;
    double refusalSeconds;
    std::vector<std::string> happy;
    double happySeconds;
    bool idles;
};
const Reaction kReactions[] = {
    {"dog", plus(numbered("t1dogno", 5, 2), "t1dogstand1.png"), 2.2,
     plus(numbered("t1dogyes", 5, 2), "t1star.png"), 2.2, true},
    {"elephant",
     {"t1elephantstand1.png", "t1elephantno.png", "t1elephantstand1.png"},
     1.0,
     plus(numbered("t1elephantyes", 4, 2), "t1star.png"),
     1.8,
     true},
    {"cat",
     plus(numbered("t1catno", 2, 2), "t1catstand.png"),
     1.0,
     {"t1catyes.png", "t1catstand.png", "t1catyes.png", "t1catstand.png"},
     0.8,
     false},
    {"crocodile", plus(numbered("t1crocno", 5, 2), "t1crocstand1.png"), 2.2,
     plus(numbered("t1crocyes", 16, 1), "t1star.png"), 1.7, false},
    {"sheep",
     {"t1sheepstand.png", "t1sheepno.png", "t1sheepstand.png"},
     1.0,
     plus(numbered("t1sheepyes", 3, 2), "t1star.png"),
     1.4,
     false},
};

const SeenNode& mazeLayer(const SeenNode& tree) {
    return tree.children.front();
}

std::vector<const SeenNode*> plates(const SeenNode& tree) {
    std::vector<const SeenNode*> out;
    for (const SeenNode& c : mazeLayer(tree).children)
        if (c.cls == "Menu" && !c.children.empty() && c.children.front().frame.rfind(kPlatePictures, 0) == 0)
            out.push_back(&c.children.front());
    return out;
}

const SeenNode* plateTagged(const SeenNode& tree, bool distractor) {
    for (const SeenNode* p : plates(tree))
        if ((p->tag == kDistractorTag) == distractor)
            return p;
    return nullptr;
}

class MazeReactions : public ::testing::Test {
  protected:
    void SetUp() override {
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        ASSERT_TRUE(route.openCave("MazeLayer")) << s.traceText();
        const SeenNode* panel = s.tree().showing(kPanelPicture);
        ASSERT_NE(panel, nullptr);
        s.tap(panel->centre());
    }
    // Waits until both plates of the question rest at their size after the pulse.
    bool platesResting() {
        return s.waitUntil(
            [](const SeenNode& t) {
                auto ps = plates(t);
                return ps.size() == 2 && ps[0]->sx == 2.0f && ps[1]->sx == 2.0f;
            },
            30, kFrame);
    }
    // Taps a plate; answers the trace time of the tap's click.
    double tapPlate(bool distractor, const char* click) {
        const SeenNode* p = plateTagged(s.tree(), distractor);
        if (!p) {
            ADD_FAILURE() << "no plate";
            return -1;
        }
        size_t mark = s.send("tap " + std::to_string(p->centre().x) + " " + std::to_string(p->centre().y));
        for (const TraceEvent* e : s.eventsSince(mark))
            if (e->ev() == "effect" && e->str("file") == click)
                return e->t();
        ADD_FAILURE() << "no " << click;
        return -1;
    }
    // The frames the node with the tag shows, each change once, over the seconds from now on.
    std::vector<std::string> framesOf(int tag, double seconds) {
        std::vector<std::string> seen;
        const double until = s.now() + seconds;
        while (s.now() < until) {
            if (const SeenNode* n = mazeLayer(s.tree()).childByTag(tag))
                if (seen.empty() || seen.back() != n->frame)
                    seen.push_back(n->frame);
            s.send("frames 1");
        }
        return seen;
    }

    RunnerSession s{{"--seed", "5"}};
};

}  // namespace

TEST_F(MazeReactions, EachAnimalRefusesTheOtherFoodThenRejoicesTurnsToAStarAndVanishes) {
    for (int kind = 0; kind < 5; ++kind) {
        const Reaction& r = kReactions[kind];
        SCOPED_TRACE(r.animal);
        const int tag = kFirstFigureTag + kind;
        ASSERT_TRUE(platesResting()) << s.traceText();

        tapPlate(true, kWrongClick);
        EXPECT_EQ(framesOf(tag, r.refusalSeconds + 0.1), r.refusal);
        const std::string standing = r.refusal.back();
        s.wait(1);
        ASSERT_NE(mazeLayer(s.tree()).childByTag(tag), nullptr);
        EXPECT_EQ(mazeLayer(s.tree()).childByTag(tag)->frame, standing)
            << (r.idles ? "the idle loop is gone after a refusal" : "it stands on its picture");

        const double tapped = tapPlate(false, kRightClick);
        EXPECT_EQ(mazeLayer(s.tree()).childByTag(tag), nullptr) << "taken out of the lion's way at once";
        const int answeredTag = tag + kAnsweredTagOffset;
        ASSERT_NE(mazeLayer(s.tree()).childByTag(answeredTag), nullptr);
        std::vector<std::string> happy;
        double vanishFrom = -1;
        while (s.now() < tapped + r.happySeconds + kVanishSeconds + 0.2) {
            const SeenNode* n = mazeLayer(s.tree()).childByTag(answeredTag);
            ASSERT_NE(n, nullptr) << "it stays a child of the maze";
            if (vanishFrom < 0 && n->rot != 0)
                vanishFrom = s.now();
            else if (vanishFrom < 0 && (happy.empty() || happy.back() != n->frame))
                happy.push_back(n->frame);
            s.send("frames 1");
        }
        EXPECT_EQ(happy, r.happy);
        EXPECT_NEAR(vanishFrom - tapped, r.happySeconds + kFrame, kWithinAFrame)
            << "the vanish follows the frames";
        const SeenNode* gone = mazeLayer(s.tree()).childByTag(answeredTag);
        ASSERT_NE(gone, nullptr);
        EXPECT_EQ(gone->frame, r.happy.back());
        EXPECT_FLOAT_EQ(gone->rot, 180);
        EXPECT_FLOAT_EQ(gone->sx, 0);
        EXPECT_FLOAT_EQ(gone->sy, 0);
        EXPECT_EQ(gone->opacity, 0);
    }
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}
