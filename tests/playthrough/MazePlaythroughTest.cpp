// The maze played through the real runner as a child plays it: the cave tapped on the main screen,
// the panel tapped, each pair of plates tried one after the other until the animal takes one,
// Pomby reached, and the way out by every button. Every touch is aimed at what the dump shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kPanelPicture = "iPad/MazeLayer/image/t1introduce.png";
constexpr const char* kPlatePictures = "iPad/MazeLayer/image/t1ask";
constexpr const char* kWinBackdrop = "winBg.png";
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
constexpr const char* kHomePicture = "iPad/PublicLayer/image/niou_0002.png";
constexpr const char* kWrongClick = "t1clickwrong.wav";
constexpr const char* kRightClick = "t1clickright.wav";
constexpr int kQuestions = 5;

enum class FirstTry { LeftPlate, RightPlate };

// The pictures the screen shows (a button names its picture too; the picture is what is seen).
std::vector<const SeenNode*> shownPlates(const SeenNode& tree) {
    std::vector<const SeenNode*> out;
    for (const SeenNode* n : tree.showingPrefix(kPlatePictures))
        if (n->shown && n->cls == "Sprite")
            out.push_back(n);
    std::sort(out.begin(), out.end(),
              [](const SeenNode* a, const SeenNode* b) { return a->box.getMidX() < b->box.getMidX(); });
    return out;
}

std::vector<const SeenNode*> shownPictures(const SeenNode& tree, const std::string& picture) {
    std::vector<const SeenNode*> out;
    for (const SeenNode* n : tree.all([&](const SeenNode& node) {
             return node.frame == picture && node.shown && node.cls == "Sprite";
         }))
        out.push_back(n);
    return out;
}

size_t fadesTo(const RunnerSession& s, const std::string& layer, size_t since) {
    size_t n = 0;
    auto scenes = s.events("scene");
    for (size_t i = 0; i < scenes.size(); ++i)
        if (i >= since && scenes[i]->str("layer") == layer && scenes[i]->has("fade"))
            ++n;
    return n;
}

class MazePlaythrough : public ::testing::Test {
  protected:
    void open(const std::string& seed) {
        s = std::make_unique<RunnerSession>(std::vector<std::string>{"--seed", seed});
        route = std::make_unique<MainScreenRoute>(*s);
        ASSERT_TRUE(route->arrive()) << s->traceText();
        ASSERT_TRUE(route->openCave("MazeLayer")) << s->traceText();
        ASSERT_TRUE(s->waitUntil([](const SeenNode& t) { return t.showing(kPanelPicture) != nullptr; }, 2));
    }
    void tapPanel() { s->tap(s->tree().showing(kPanelPicture)->centre()); }

    // Walks to each animal and tries its plates, the first try on the given side, until the plates go.
    void answerEveryQuestion(FirstTry first) {
        for (int question = 0; question < kQuestions; ++question) {
            ASSERT_TRUE(s->waitUntil([](const SeenNode& t) { return shownPlates(t).size() == 2; }, 40, 0.5))
                << "question " << question << "\n"
                << s->traceText();
            s->wait(2.6);  // the plates settle
            auto plates = shownPlates(s->tree());
            ASSERT_EQ(plates.size(), 2u);
            const SeenNode* tried = first == FirstTry::LeftPlate ? plates.front() : plates.back();
            const SeenNode* other = first == FirstTry::LeftPlate ? plates.back() : plates.front();
            engine::Vec2 otherAt = other->centre();
            s->tap(tried->centre());
            if (!shownPlates(s->tree()).empty()) {
                s->wait(1.0);
                s->tap(otherAt);
            }
            ASSERT_TRUE(shownPlates(s->tree()).empty()) << "question " << question;
        }
    }
    void reachTheWin() {
        ASSERT_TRUE(
            s->waitUntil([](const SeenNode& t) { return t.showing(kWinBackdrop) != nullptr; }, 40, 0.5))
            << s->traceText();
        ASSERT_TRUE(s->waitUntil([](const SeenNode& t) { return t.showing(kReplayPicture) != nullptr; }, 4))
            << s->traceText();
    }
    void finish() {
        EXPECT_EQ(s->finish(), 0);
        EXPECT_TRUE(s->events("missing").empty()) << s->traceText();
    }

    std::unique_ptr<RunnerSession> s;
    std::unique_ptr<MainScreenRoute> route;
};

struct Play {
    const char* seed;
    FirstTry first;
};
void PrintTo(const Play& play, std::ostream* out) {
    *out << "seed " << play.seed;
}

class MazeWon : public MazePlaythrough, public ::testing::WithParamInterface<Play> {};

}  // namespace

TEST_P(MazeWon, EveryQuestionTriedUntilTakenPombyReachedReplayedAndLeftByTheBackButton) {
    open(GetParam().seed);
    tapPanel();
    answerEveryQuestion(GetParam().first);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(s->effectPlays(kRightClick), 5u);
    // The right plate stands left of the other for two animals and right of it for three.
    EXPECT_EQ(s->effectPlays(kWrongClick), GetParam().first == FirstTry::LeftPlate ? 3u : 2u);
    reachTheWin();
    ASSERT_FALSE(HasFatalFailure());
    s->tap(s->tree().showing(kReplayPicture)->centre());
    ASSERT_TRUE(route->waitForLayer("MazeLayer")) << s->traceText();
    EXPECT_EQ(s->events("scene", "scene", "LoadingLayer").size(), 2u) << "the replay goes through the loader";

    auto back = shownPictures(s->tree(), kHomePicture);
    ASSERT_EQ(back.size(), 1u);
    size_t since = s->events("scene").size();
    s->tap(back.front()->centre());
    ASSERT_TRUE(route->waitForLayer("MainLayer")) << s->traceText();
    EXPECT_EQ(fadesTo(*s, "MainLayer", since), 1u);
    finish();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MazeWon,
                         ::testing::Values(Play{"3", FirstTry::LeftPlate}, Play{"11", FirstTry::RightPlate}),
                         [](const auto& info) { return std::string("seed") + info.param.seed; });

TEST_F(MazePlaythrough, WonAndLeftByTheWinsMainScreenButtonAndThenByTheBackButton) {
    for (const bool byWinButton : {true, false}) {
        open(byWinButton ? "5" : "8");
        tapPanel();
        answerEveryQuestion(FirstTry::LeftPlate);
        ASSERT_FALSE(HasFatalFailure());
        reachTheWin();
        ASSERT_FALSE(HasFatalFailure());
        // Two main-screen pictures show: the win's button beside the replay button, and the back
        // button where the walk's last scroll left it.
        auto homes = shownPictures(s->tree(), kHomePicture);
        ASSERT_EQ(homes.size(), 2u);
        engine::Vec2 replay = s->tree().showing(kReplayPicture)->centre();
        auto byDistance = [&](const SeenNode* a, const SeenNode* b) {
            return a->centre().distance(replay) < b->centre().distance(replay);
        };
        std::sort(homes.begin(), homes.end(), byDistance);
        size_t since = s->events("scene").size();
        s->tap((byWinButton ? homes.front() : homes.back())->centre());
        ASSERT_TRUE(route->waitForLayer("MainLayer")) << s->traceText();
        EXPECT_EQ(fadesTo(*s, "MainLayer", since), byWinButton ? 0u : 1u);
        finish();
    }
}

TEST_F(MazePlaythrough, TheBackButtonThenTheKeyOrTheKeyTwiceLeaveByOneCrossFade) {
    for (const bool buttonFirst : {true, false}) {
        open("2");
        size_t since = s->events("scene").size();
        if (buttonFirst)
            s->tap(shownPictures(s->tree(), kHomePicture).front()->centre());
        else
            s->send("back");
        s->send("back");
        ASSERT_TRUE(route->waitForLayer("MainLayer")) << s->traceText();
        s->wait(1);
        EXPECT_EQ(s->events("scene").size(), since + 1) << s->traceText();
        EXPECT_EQ(fadesTo(*s, "MainLayer", since), 1u);
        finish();
    }
}
