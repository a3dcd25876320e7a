// The loading scene every game is entered through, watched through the real runner as a child opens
// the games from the main screen: its flipped picture and yellow label for 0.6 s, then the game, with
// the game's own analytics event sent once on the way (none for the maze and the castle).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr double kLoadingSeconds = 0.6;
// Scene times are written with three decimals.
constexpr double kTraceTime = 2e-3;
constexpr float kNear = 1e-3f;
constexpr const char* kAnalytics = "sendMSG_UmengEvent";
constexpr const char* kLoadingPicture = "iPad/LoadingLayer/loading.png";

struct AnimalOpening {
    const char* picture;  // the animal on the carousel
    const char* layer;
    const char* event;
};

constexpr AnimalOpening kAnimals[] = {
    {"main/1.png", "MouseLayer", "mousegame"},     {"main/2.png", "TuffleLionlayer", "liongame"},
    {"main/3.png", "DogLayer", "doggame"},         {"main/4.png", "CatLayer", "catgame"},
    {"main/5.png", "TuffleWormlayer", "wormgame"}, {"main/6.png", "ElephantLayer", "elegame"},
    {"main/7.png", "CrocodileLayer", "crocgame"},  {"main/8.png", "AlpacaLayer", "alpacagame"},
};

// The time of the only scene event naming that class (as scene or as its layer); -1 when there is not
// exactly one.
double sceneTime(const RunnerSession& s, const std::string& cls) {
    std::vector<double> times;
    for (const TraceEvent* e : s.events("scene"))
        if (e->str("scene") == cls || e->str("layer") == cls)
            times.push_back(e->t());
    return times.size() == 1 ? times.front() : -1;
}

// The loading scene ran from one scene event to the next, 0.6 s, and nothing but the expected
// analytics events were sent in between.
void expectLoadingThen(const RunnerSession& s, const std::string& gameLayer, const char* event) {
    double loading = sceneTime(s, "LoadingLayer");
    double game = sceneTime(s, gameLayer);
    ASSERT_GE(loading, 0) << s.traceText();
    ASSERT_GE(game, 0) << s.traceText();
    EXPECT_NEAR(game - loading, kLoadingSeconds, kTraceTime);
    auto sent = s.events("host", "call", kAnalytics);
    if (!event) {
        EXPECT_TRUE(sent.empty()) << s.traceText();
        return;
    }
    ASSERT_EQ(sent.size(), 1u) << s.traceText();
    EXPECT_EQ(sent[0]->str("arg"), event);
    EXPECT_GT(sent[0]->t(), loading);
    EXPECT_LT(sent[0]->t(), game);
}

}  // namespace

TEST(LoadingScenePlaythrough, TheLionTappedOnTheMainScreenShowsTheFlippedPictureAndTheLabel) {
    RunnerSession s;
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    const SeenNode* lion = s.tree().showing("main/2.png");
    ASSERT_TRUE(lion);
    s.tap(lion->centre());
    ASSERT_TRUE(s.waitUntil([](const SeenNode& t) { return t.cls == "LoadingLayer"; }, 1, 1.0 / 60))
        << s.traceText();

    const SeenNode* picture = s.tree().showing(kLoadingPicture);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->x, 640, kNear);
    EXPECT_NEAR(picture->y, 384, kNear);
    EXPECT_TRUE(picture->flipX);
    EXPECT_EQ(picture->z, 0);
    const SeenNode* label = s.tree().showing("loading...");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->cls, "Label");
    EXPECT_NEAR(label->x, 806.4f, kNear);
    EXPECT_NEAR(label->y, 414.72f, kNear);
    EXPECT_EQ(label->r, 255);
    EXPECT_EQ(label->g, 204);
    EXPECT_EQ(label->b, 0);
    EXPECT_EQ(label->z, 0);
    // The back key does not leave the loading scene: the game follows all the same.
    s.send("back");

    ASSERT_TRUE(route.waitForLayer("TuffleLionlayer")) << s.traceText();
    expectLoadingThen(s, "TuffleLionlayer", "liongame");
}

TEST(LoadingScenePlaythrough, EachAnimalOpensItsGameWithItsOwnEvent) {
    for (const AnimalOpening& animal : kAnimals) {
        SCOPED_TRACE(animal.layer);
        RunnerSession s;
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        ASSERT_TRUE(route.openAnimal(animal.picture, animal.layer)) << s.traceText();
        expectLoadingThen(s, animal.layer, animal.event);
    }
}

TEST(LoadingScenePlaythrough, TheCaveAndTheCastleOpenTheirGamesWithoutAnEvent) {
    {
        RunnerSession s;
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        ASSERT_TRUE(route.openCave("MazeLayer")) << s.traceText();
        expectLoadingThen(s, "MazeLayer", nullptr);
    }
    {
        RunnerSession s;
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive()) << s.traceText();
        ASSERT_TRUE(route.openCastle("ZVCastleLayer")) << s.traceText();
        expectLoadingThen(s, "ZVCastleLayer", nullptr);
    }
}
