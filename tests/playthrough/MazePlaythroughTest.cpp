// The maze played through the real runner as a child plays it: the cave tapped on the main screen,
// the panel tapped, each pair of plates tried one after the other until the animal takes one,
// Pomby reached, replayed with the food each animal refused offered first, and the way out by every
// button. Every touch is aimed at what the dump shows.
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

    // Waits until the lion stands at the next animal and its two plates have settled.
    void waitForPlates(int question) {
        ASSERT_TRUE(s->waitUntil([](const SeenNode& t) { return shownPlates(t).size() == 2; }, 40, 0.5))
            << "question " << question << "\n"
            << s->traceText();
        s->wait(2.6);  // the plates settle
        ASSERT_EQ(shownPlates(s->tree()).size(), 2u) << "question " << question;
    }

    // A child new to the maze: tries the plate on the given side and, if the plates stay, the other.
    // Keeps the picture each animal took, in the order the animals were met.
    void answerEveryQuestion(FirstTry first) {
        taken.clear();
        for (int question = 0; question < kQuestions; ++question) {
            waitForPlates(question);
            ASSERT_FALSE(HasFatalFailure());
            auto plates = shownPlates(s->tree());
            const SeenNode tried = *(first == FirstTry::LeftPlate ? plates.front() : plates.back());
            const SeenNode other = *(first == FirstTry::LeftPlate ? plates.back() : plates.front());
            s->tap(tried.centre());
            if (shownPlates(s->tree()).empty()) {
                taken.push_back(tried.frame);
                continue;
            }
            s->wait(1.0);
            s->tap(other.centre());
            ASSERT_TRUE(shownPlates(s->tree()).empty()) << "question " << question;
            taken.push_back(other.frame);
        }
    }

    // A child who has played before and remembers what each animal took: offers the other plate
    // first, sees it refused, then gives the remembered one.
    void answerEachWrongFirst() {
        ASSERT_EQ(taken.size(), static_cast<size_t>(kQuestions));
        for (int question = 0; question < kQuestions; ++question) {
            waitForPlates(question);
            ASSERT_FALSE(HasFatalFailure());
            auto plates = shownPlates(s->tree());
            const bool leftIsLiked = plates.front()->frame == taken[static_cast<size_t>(question)];
            const SeenNode liked = *(leftIsLiked ? plates.front() : plates.back());
            const SeenNode other = *(leftIsLiked ? plates.back() : plates.front());
            ASSERT_EQ(liked.frame, taken[static_cast<size_t>(question)]) << "question " << question;
            s->tap(other.centre());
            EXPECT_EQ(shownPlates(s->tree()).size(), 2u)
                << "question " << question << ": refused, still asked";
            s->wait(1.0);
            s->tap(liked.centre());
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
    // Once won, two main-screen pictures show: the win's button beside the replay button, and the
    // back button where the walk's last scroll left it.
    enum class Home { WinsButton, BackButton };
    const SeenNode* homeButton(Home which) {
        auto homes = shownPictures(s->tree(), kHomePicture);
        const SeenNode* replay = s->tree().showing(kReplayPicture);
        EXPECT_EQ(homes.size(), 2u);
        if (homes.size() != 2 || !replay)
            return nullptr;
        auto byDistance = [&](const SeenNode* a, const SeenNode* b) {
            return a->centre().distance(replay->centre()) < b->centre().distance(replay->centre());
        };
        std::sort(homes.begin(), homes.end(), byDistance);
        return which == Home::WinsButton ? homes.front() : homes.back();
    }
    void finish() {
        EXPECT_EQ(s->finish(), 0);
        EXPECT_TRUE(s->events("missing").empty()) << s->traceText();
    }

    std::unique_ptr<RunnerSession> s;
    std::unique_ptr<MainScreenRoute> route;
    // The picture each animal took, in the order they were met: what the child remembers.
    std::vector<std::string> taken;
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

TEST_P(MazeWon, EveryQuestionTriedPombyReachedReplayedAnsweredWrongFirstAndLeftByTheBackButton) {
    open(GetParam().seed);
    tapPanel();
    answerEveryQuestion(GetParam().first);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(s->effectPlays(kRightClick), 5u);
    // The right plate stands left of the other for two animals and right of it for three.
    const size_t firstWrong = GetParam().first == FirstTry::LeftPlate ? 3u : 2u;
    EXPECT_EQ(s->effectPlays(kWrongClick), firstWrong);
    reachTheWin();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(route->replay("MazeLayer")) << s->traceText();
    EXPECT_EQ(s->events("scene", "scene", "LoadingLayer").size(), 2u) << "the replay goes through the loader";

    // The second time round every animal is first offered the food it does not take.
    ASSERT_TRUE(s->waitUntil([](const SeenNode& t) { return t.showing(kPanelPicture) != nullptr; }, 2));
    tapPanel();
    answerEachWrongFirst();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(s->effectPlays(kWrongClick), firstWrong + 5);
    EXPECT_EQ(s->effectPlays(kRightClick), 10u);
    reachTheWin();
    ASSERT_FALSE(HasFatalFailure());

    const SeenNode* back = homeButton(Home::BackButton);
    ASSERT_NE(back, nullptr);
    size_t since = s->events("scene").size();
    s->tap(back->centre());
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
        const SeenNode* home = homeButton(byWinButton ? Home::WinsButton : Home::BackButton);
        ASSERT_NE(home, nullptr);
        size_t since = s->events("scene").size();
        s->tap(home->centre());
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
