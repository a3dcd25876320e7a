// The maze on its generated map, opened through the loader: the route, the questions, Pomby, the
// win and every way out.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "MazePlay.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TMXTiledMap.h"
#include "engine/TextureCache.h"

using namespace engine;
using namespace mazetest;

namespace {

// Each test begins with the maze already opened and its panel still untapped: a test that needs
// the lion to walk calls start() first, and one that looks at the opening state simply leaves that
// out.
class MazeGame : public MazePlay {
  protected:
    void SetUp() override { openMaze(); }
};

// Where each right plate stands beside its distractor, per figure: left for the dog and the sheep.
struct PlateSide {
    // Index from 0 to 4 in the order the lion meets the figures; added to kFirstRightPlateTag it
    // gives the tag of that figure's right plate.
    int figure;
    // True when the right plate is the first of plates(), which is also the one further left:
    // figure 0 has its right plate at x 310 and its distractor at 483, figure 1 has them at 1137
    // and 924.
    bool rightPlateLeft;
    Vec2 rightAt;
    Vec2 distractorAt;
};
// The rows must stay in meeting order. The test that walks them answers each question before it
// waits for the next, so a row out of place would wait for plates that cannot have come yet.
const std::vector<PlateSide> kPlateSides{
    {0, true, {310, 344}, {483, 334}},        {1, false, {1137, 393}, {924, 393}},
    {2, false, {798, 614.4f}, {630, 614.4f}}, {3, false, {1372, 614.4f}, {1202, 614.4f}},
    {4, true, {1522, 478}, {1671, 480}},
};

}  // namespace

namespace {

// Who stands at which map object. The elephant stands at the map's "cat" and the cat at its
// "elephant"; an idle loop of none frames is a figure standing still on its picture.
struct Standing {
    int tag;
    const char* mapObject;
    // Compared only when idle is null; a figure with an idle loop is checked against its numbered
    // frames instead.
    const char* picture;
    const char* idle;
    int idleFrames;
};
const Standing kStandings[] = {
    {11, "dog", "t1dogstand1.png", "t1dogstand", 2},
    {12, "cat", "t1elephantstand1.png", "t1elephantstand", 2},
    {13, "elephant", "t1catstand.png", nullptr, 0},
    {14, "croc", "t1crocstand1.png", nullptr, 0},
    {15, "sheep", "t1sheepstand.png", nullptr, 0},
    {16, "pomby", "t1pomby1.png", "t1pomby", 2},
};

// Frame numbers start at 1, so "t1dogstand" with 2 gives t1dogstand1.png and t1dogstand2.png.
std::set<std::string> numberedFrames(const std::string& base, int count) {
    std::set<std::string> out;
    for (int i = 1; i <= count; ++i) out.insert(base + std::to_string(i) + ".png");
    return out;
}

}  // namespace

TEST_F(MazeGame, EachFigureStandsAtItsMapObjectIdlingAndTheLionIdlesLongerWhenItMeetsOne) {
    auto map = TMXTiledMap::create(MazeLayer::kTileMapFile);
    ASSERT_NE(map, nullptr);
    const TmxObjectGroup* animals = map->objectGroupNamed("animals");
    ASSERT_NE(animals, nullptr);
    // The map's coordinates are cut to whole points before the exact comparison with a figure's
    // position. A name the group lacks gives (-1, -1), so the comparison fails there instead of
    // reading through a null object.
    auto objectAt = [&](const char* name) {
        const TmxObject* object = animals->object(name);
        return object ? Vec2(std::trunc(object->x), std::trunc(object->y)) : Vec2(-1, -1);
    };

    // Collects the distinct pictures each node shows over 180 frames. Comparing whole sets later
    // checks two things at once: that every frame of the loop came up, and that no other picture
    // slipped in.
    std::map<Node*, std::set<std::string>> shown;
    for (int frame = 0; frame < 180; ++frame) {
        for (const Standing& s : kStandings)
            shown[maze()->getChildByTag(s.tag)].insert(frameOf(maze()->getChildByTag(s.tag)));
        shown[lion()].insert(frameOf(lion()));
        h.frame();
    }
    for (const Standing& s : kStandings) {
        Node* figure = maze()->getChildByTag(s.tag);
        ASSERT_NE(figure, nullptr) << s.mapObject;
        EXPECT_EQ(figure->getPosition(), objectAt(s.mapObject)) << "tag " << s.tag;
        EXPECT_EQ(figure->getZOrder(), 10);
        EXPECT_EQ(shown[figure],
                  s.idle ? numberedFrames(s.idle, s.idleFrames) : std::set<std::string>{s.picture})
            << "tag " << s.tag;
    }
    ASSERT_NE(lion(), nullptr);
    EXPECT_EQ(lion()->getPosition(), objectAt("lion"));
    EXPECT_EQ(lion()->getZOrder(), 10);
    EXPECT_EQ(shown[lion()], numberedFrames("t1lionstand", 2));

    start();
    ASSERT_TRUE(waitFor([&] { return !encounters().empty(); }, 10));
    // Sampling starts at the first encounter, so a walking frame shown after the stop would make
    // the set differ. Before the start the same lion used only frames 1 and 2; here all five must
    // appear.
    std::set<std::string> meeting;
    for (int frame = 0; frame < 180; ++frame) {
        meeting.insert(frameOf(lion()));
        h.frame();
    }
    EXPECT_EQ(meeting, numberedFrames("t1lionstand", 5));
}

// start() is left out on purpose. The ten seconds reach past the 8.5 at which the music begins, so
// the unchanged position also shows that the music does not set the lion off.
TEST_F(MazeGame, NothingMovesBeforeThePanelIsTappedEvenOnceTheMusicHasStarted) {
    Vec2 before = lionAt();
    h.advance(10);
    EXPECT_EQ(lionAt(), before);
    EXPECT_EQ(h.count("music", "file", kMazeMusic), 1u) << "the maze music starts 8.5 s after entering";
    auto music = h.events("music", "file", kMazeMusic);
    EXPECT_NEAR(music.front()->t(), openedAt + 8.5, 2 * kFrame);
    EXPECT_TRUE(music.front()->flag("loop"));
    // An answered figure has its tag raised by 200, so finding the first one under its own tag
    // means that no question has been answered.
    EXPECT_NE(maze()->getChildByTag(kFirstFigureTag), nullptr);
}

TEST_F(MazeGame, TheLionMeetsTheFiguresInOrderAndEachRightAnswerSendsItOn) {
    start();
    for (int figure = 0; figure < 5; ++figure) {
        answer(figure);
        // A fatal assertion inside answer() returns only from that helper. Without this check the
        // loop would go on with a question that was never answered and bury the first failure
        // under later ones.
        ASSERT_FALSE(HasFatalFailure());
        double tapped = h.now();
        EXPECT_TRUE(plates().empty()) << "the plates go at once";
        // Taken after the answer, while the lion still stands, so the first difference from it
        // marks the moment the lion sets off, about 2.5 s after the tap.
        Vec2 standing = lionAt();
        ASSERT_TRUE(waitFor([&] { return lionAt() != standing; }, 5)) << "figure " << figure;
        EXPECT_NEAR(h.now() - tapped, 2.5, 3 * kFrame) << "figure " << figure;
        EXPECT_EQ(maze()->getChildByTag(kFirstFigureTag + figure), nullptr)
            << "the answered figure is re-tagged";
        EXPECT_NE(maze()->getChildByTag(kFirstFigureTag + figure + 200), nullptr);
    }
    // Five answers lead to six encounters: the last is Pomby, who is met like the others but asks
    // nothing.
    ASSERT_TRUE(waitFor([&] { return encounters().size() == 6; }, 30));
    EXPECT_EQ(encounters(), (std::vector<std::string>{"currentTag:0", "currentTag:1", "currentTag:2",
                                                      "currentTag:3", "currentTag:4", "currentTag:5"}));
    EXPECT_EQ(plays(kRightClick), 5u);
    EXPECT_EQ(plays(kWrongClick), 0u);
}

TEST_F(MazeGame, PlatesStandOnTheAnimalsSideAndNeverShowTheSamePicture) {
    start();
    for (const PlateSide& side : kPlateSides) {
        // The limit is generous because from the second row on it covers the lion's walk from the
        // previous figure as well as the pause before the plates.
        ASSERT_TRUE(waitFor([&] { return plate(kFirstRightPlateTag + side.figure) != nullptr; }, 30));
        auto shown = plates();
        ASSERT_EQ(shown.size(), 2u) << "figure " << side.figure;
        MenuItem* right = plate(kFirstRightPlateTag + side.figure);
        MenuItem* distractor = plate(kDistractorTag);
        ASSERT_NE(right, nullptr);
        ASSERT_NE(distractor, nullptr);
        EXPECT_EQ(shown.front() == right, side.rightPlateLeft) << "foodMenu1 is added first";
        EXPECT_EQ(right->getParent()->getPosition(), side.rightAt);
        EXPECT_EQ(distractor->getParent()->getPosition(), side.distractorAt);
        EXPECT_NE(pictureOf(right), pictureOf(distractor));
        h.advance(2.6);
        EXPECT_FLOAT_EQ(right->getScale(), 2.0f) << "the plates rest at twice their size after the pulse";
        // The right plate is tapped to send the lion on to the next row's figure; a distractor
        // would leave it standing here.
        tapNode(right);
    }
}

TEST_F(MazeGame, ThePlatesComeTwoSecondsAfterTheStopAndTheLionStandsWhileTheQuestionIsOpen) {
    start();
    // waitFor yields the time at which the condition first held, or nothing when the limit passed,
    // so two results can be subtracted to measure the delay between them.
    auto met = waitFor([&] { return !encounters().empty(); }, 10);
    ASSERT_TRUE(met);
    auto shown = waitFor([&] { return !plates().empty(); }, 5);
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown - *met, 2.0, 2 * kFrame);
    Vec2 standing = lionAt();
    h.advance(20);
    EXPECT_EQ(lionAt(), standing);
    // rfind with position 0 can match only at the very start, so this asks whether the name begins
    // with the prefix, whatever frame number follows.
    EXPECT_EQ(frameOf(lion()).rfind("t1lionstand", 0), 0u) << "the lion stands, idling, while it waits";
}

TEST_F(MazeGame, AWrongTapRefusesAndLeavesTheQuestionOpenUntilTheRightOne) {
    start();
    ASSERT_TRUE(waitFor([&] { return plate(kDistractorTag) != nullptr; }, 10));
    h.advance(2.6);
    Node* dog = maze()->getChildByTag(kFirstFigureTag);
    ASSERT_NE(dog, nullptr);
    // The sound may have been played earlier in the run, so the test compares with this count and
    // not with zero.
    size_t goBefore = plays(kAnimalGo);
    tapNode(plate(kDistractorTag));
    EXPECT_EQ(plays(kWrongClick), 1u);
    EXPECT_EQ(plays(kAnimalGo), goBefore) << "the dog refuses silently";
    EXPECT_EQ(plates().size(), 2u);
    h.advance(2.2);
    EXPECT_EQ(frameOf(dog), "t1dogstand1.png") << "the refusal ends on the standing frame";
    h.advance(2);
    EXPECT_EQ(frameOf(dog), "t1dogstand1.png") << "no idle loop after a refusal";
    tapNode(plate(kDistractorTag));
    EXPECT_EQ(plays(kWrongClick), 2u);
    // No new question is awaited here: after two wrong taps the same right plate must still be
    // there and still count.
    tapNode(plate(kFirstRightPlateTag));
    EXPECT_EQ(plays(kRightClick), 1u);
    EXPECT_EQ(plays("iPad/TUFlashCard/mp3/hotdog.mp3"), 1u);
    EXPECT_TRUE(plates().empty());
}

TEST_F(MazeGame, TheElephantAlsoSaysGoWhenItRefuses) {
    start();
    answer(0);
    // The distractor has the same tag for every figure, so its presence alone does not tell whose
    // question is open. The right plate's tag, here the first plus 1, shows that it is the
    // elephant's.
    ASSERT_TRUE(waitFor(
        [&] { return plate(kDistractorTag) != nullptr && plate(kFirstRightPlateTag + 1) != nullptr; }, 30));
    h.advance(2.6);
    size_t goBefore = plays(kAnimalGo);
    tapNode(plate(kDistractorTag));
    EXPECT_EQ(plays(kAnimalGo), goBefore + 1);
    EXPECT_EQ(plays(kWrongClick), 1u);
}

TEST_F(MazeGame, TheDistractorIsDrawnFromTheOtherList) {
    std::set<std::string> seen;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // The seed is set before the loader is created, so whatever the new maze draws comes from
        // it. Each round then opens a fresh maze and looks at the first figure's question only.
        Random::instance().seed(seed);
        Director::getInstance()->replaceScene(LoadingLayer::initWithTargetLayer(MazeScene, 0));
        h.advance(1);
        start();
        ASSERT_TRUE(waitFor([&] { return plate(kDistractorTag) != nullptr; }, 10));
        seen.insert(pictureOf(plate(kDistractorTag)));
    }
    for (const std::string& picture : seen)
        EXPECT_TRUE(picture == "iPad/MazeLayer/image/t1ask1.png" ||
                    picture == "iPad/MazeLayer/image/t1ask3.png" ||
                    picture == "iPad/MazeLayer/image/t1ask5.png")
            << picture;
    // With one picture for all eight seeds the check above would pass even if nothing were drawn
    // at random; this one asks for at least two.
    EXPECT_GT(seen.size(), 1u) << "only the distractor's picture is left to chance";
}

TEST_F(MazeGame, PombySetsOffThreeBurstsAndTheWinComesAtThreePointThreeSeconds) {
    auto met = playToPomby();
    ASSERT_TRUE(met) << h.traceText();
    ASSERT_EQ(encounters().size(), 6u);
    // A burst is a new particle system at z-order 8 (an earlier one may still be glowing).
    std::vector<double> bursts;
    // Starting from zero lets a burst set off in the very frame of the encounter count as new,
    // which gives the first time its difference of about 0.
    size_t glowing = 0;
    // Stops at 3.2 s, just short of the win at 3.3, so that the check for a silent win sound below
    // still falls before the win.
    while (h.now() < *met + 3.2) {
        size_t now = 0;
        for (const auto& child : maze()->getChildren())
            if (dynamic_cast<ParticleSystem*>(child.get()) && child->getZOrder() == 8)
                ++now;
        // Only a rise in the number of systems marks a burst: counts of 0, 1, 1, 2 give two times,
        // the second and the fourth frame. A system that burns out lowers the count and adds
        // nothing.
        if (now > glowing)
            bursts.push_back(h.now());
        glowing = now;
        h.frame();
    }
    ASSERT_EQ(bursts.size(), 3u);
    EXPECT_NEAR(bursts[0] - *met, 0, 2 * kFrame);
    EXPECT_NEAR(bursts[1] - *met, 1, 2 * kFrame);
    EXPECT_NEAR(bursts[2] - *met, 2, 2 * kFrame);
    EXPECT_EQ(plays(kWinSound), 0u);
    auto won = waitFor([&] { return plays(kWinSound) == 1; }, 1);
    ASSERT_TRUE(won);
    EXPECT_NEAR(*won - *met, 3.3, 2 * kFrame);
    EXPECT_EQ(maze()->getPosition(), Vec2(0, 0)) << "the layer is back at the origin for the win";
    EXPECT_TRUE(plates().empty()) << "Pomby asks no question";
    EXPECT_EQ(frameOf(lion()).rfind("t1lionwing", 0), 0u);
}

TEST_F(MazeGame, TheWinPicturesStandByTheirPlaceInTheListAndTheButtonsComeAfterThreeAndAHalfSeconds) {
    ASSERT_TRUE(playToPomby());
    auto won = waitFor([&] { return plays(kWinSound) == 1; }, 4);
    ASSERT_TRUE(won);
    h.frame();
    MazeLayer* layer = maze();
    // The pictures are found by the tag their list gives them, and their z-order is that tag plus
    // 1000: the backdrop 101 lies at 1101, the node with tag 0 at 1000.
    Node* backdrop = layer->getChildByTag(101);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->getScaleX(), 1.3f);
    EXPECT_EQ(backdrop->getZOrder(), 1101);
    EXPECT_EQ(backdrop->getOpacity(), 255) << "no fade";
    EXPECT_EQ(backdrop->getPosition(), Vec2(640, 384));
    // Entries 3 and 4 of the list (the fourth ray and the win lion) stand 12 points left.
    EXPECT_EQ(layer->getChildByTag(106)->getPositionX(), 628);
    EXPECT_EQ(layer->getChildByTag(107)->getPositionX(), 628);
    EXPECT_EQ(layer->getChildByTag(105)->getPositionX(), 640) << "the fifth entry, though a ray, is centred";
    EXPECT_EQ(layer->getChildByTag(0)->getPosition(), Vec2(640, 640));
    EXPECT_EQ(layer->getChildByTag(0)->getZOrder(), 1000);
    bool burst = false;
    for (const auto& child : layer->getChildren())
        burst = burst || (dynamic_cast<ParticleSystem*>(child.get()) && child->getZOrder() == 1102);
    EXPECT_TRUE(burst);
    // The ray is already turning by now, so its speed is read as a difference over one second:
    // about -20 degrees.
    float turned = layer->getChildByTag(103)->getRotation();
    h.advance(1);
    EXPECT_NEAR(layer->getChildByTag(103)->getRotation() - turned, -20, 1);
    EXPECT_EQ(frameOf(layer->getChildByTag(107)).rfind("winlion", 0), 0u);

    auto buttons = waitFor([&] { return mazeWinButtons() != nullptr; }, 4);
    ASSERT_TRUE(buttons);
    // Both values are moments on the harness's clock, so the frame and the second spent on the
    // checks in between are part of the 3.5 and do not disturb it.
    EXPECT_NEAR(*buttons - *won, 3.5, 2 * kFrame);
    auto* replay = dynamic_cast<MenuItemSprite*>(mazeWinButtons()->getChildren().front().get());
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->getSelectedImage()->getColor(), (Color3B{255, 255, 255})) << "no grey tint";
}

TEST_F(MazeGame, ReplayGoesThroughTheLoaderAtOnceWithoutAClickAndHasNoGuard) {
    ASSERT_TRUE(playToPomby());
    // Counted from the meeting with Pomby, the buttons are due after 3.3 s to the win and 3.5
    // more, 6.8 in all, so a limit of 8 leaves room.
    ASSERT_TRUE(waitFor([&] { return mazeWinButtons() != nullptr; }, 8));
    size_t changes = sceneChanges();
    h.tap(kReplayButton.x, kReplayButton.y);
    auto scenes = h.events("scene");
    ASSERT_EQ(scenes.size(), changes + 1);
    EXPECT_EQ(scenes.back()->str("scene"), "LoadingLayer");
    // A scene change made through a cross-fade carries its length in the trace, as the back
    // button's 0.3 does; its absence means that the scene was replaced directly.
    EXPECT_FALSE(scenes.back()->has("fade"));
    EXPECT_EQ(plays(kClickSound), 0u);
    EXPECT_EQ(h.count("log", "text", "in GameBaseLayer::retry()--b--whichLayerWin:103--"), 1u);
    EXPECT_TRUE(waitFor([&] { return maze() != nullptr; }, 2));
}

TEST_F(MazeGame, TheMainScreenButtonGoesHomeAtOnce) {
    ASSERT_TRUE(playToPomby());
    ASSERT_TRUE(waitFor([&] { return mazeWinButtons() != nullptr; }, 8));
    h.tap(kHomeButton.x, kHomeButton.y);
    auto scenes = h.events("scene");
    EXPECT_EQ(scenes.back()->str("layer"), "MainLayer");
    EXPECT_FALSE(scenes.back()->has("fade"));
}

TEST_F(MazeGame, TheBackButtonStaysOnTheScreenWhileTheCameraScrollsAndStillAnswersAfterTheWin) {
    ASSERT_TRUE(playToPomby());
    Node* backMenu = maze()->getChildByTag(1);
    ASSERT_NE(backMenu, nullptr);
    Node* back = backMenu->getChildByTag(1);
    ASSERT_NE(back, nullptr) << "the item keeps its tag in the menu";
    EXPECT_LT(maze()->getPositionX(), -700) << "the camera followed the lion";
    // The layer has moved more than 700 points left, yet the button is where it was on the screen,
    // so its place within the layer must have shifted right by as much.
    EXPECT_NEAR(onScreen(back).x, kBackButton.x, 1);
    ASSERT_TRUE(waitFor([&] { return mazeWinButtons() != nullptr; }, 8));
    // At the win the layer returns to x 0 while the button keeps its shifted place, so it now
    // appears over 700 points across. The tap has to go there and not to kBackButton.
    Vec2 shown = onScreen(back);
    EXPECT_GT(shown.x, 700) << "after the jump back, the button stands where the scroll left it in the layer";
    size_t changes = sceneChanges();
    h.tap(shown.x, shown.y);
    auto scenes = h.events("scene");
    ASSERT_EQ(scenes.size(), changes + 1);
    EXPECT_EQ(scenes.back()->str("layer"), "MainLayer");
    EXPECT_DOUBLE_EQ(scenes.back()->num("fade"), 0.3);
}

TEST_F(MazeGame, TheCameraStopsOnceTheLionIsPastItsLastColumn) {
    start();
    // Four answers, for figures 0 to 3, set the lion walking towards the fifth, the stretch on
    // which it crosses x 1408.
    for (int figure = 0; figure < 4; ++figure) {
        answer(figure);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(waitFor([&] { return lionAt().x >= 1408; }, 30));
    // Read only after the lion has passed 1408. Half a second later the lion must have gone
    // further while this value is unchanged; checking the camera alone would also pass with a lion
    // that had stopped.
    float camera = maze()->getPositionX();
    h.advance(0.5);
    EXPECT_GT(lionAt().x, 1410);
    EXPECT_EQ(maze()->getPositionX(), camera);
    EXPECT_EQ(maze()->getPositionY(), 0);
}

// Ways out ------------------------------------------------------------------------------------------

struct BackPress {
    const char* name;
    std::function<void(MazePlay&, tuffles::testing::Harness&)> first;
    std::function<void(MazePlay&, tuffles::testing::Harness&)> second;
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BackPress.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BackPress& press, std::ostream* out) {
    *out << press.name;
}

// WithParamInterface adds the parameter to a fixture that already derives from Test, so the cases
// keep MazeGame's SetUp and start in an opened maze.
class MazeBack : public MazeGame, public ::testing::WithParamInterface<BackPress> {};

TEST_P(MazeBack, LeavesOnceByOneCrossFadeAndReleasesTheMazeAtlas) {
    size_t changes = sceneChanges();
    GetParam().first(*this, h);
    GetParam().second(*this, h);
    // Longer than the 0.3 s fade, so the maze scene has been left for good by the time its atlas
    // is looked up.
    h.advance(0.5);
    auto scenes = h.events("scene");
    ASSERT_EQ(scenes.size(), changes + 1) << h.traceText();
    EXPECT_EQ(scenes.back()->str("layer"), "MainLayer");
    EXPECT_DOUBLE_EQ(scenes.back()->num("fade"), 0.3);
    EXPECT_FALSE(SpriteFrameCache::instance().isAtlasLoaded(kMazeAtlas));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, MazeBack,
    ::testing::Values(
        BackPress{"ButtonTwice", [](MazePlay&, auto& h) { h.tap(kBackButton.x, kBackButton.y); },
                  [](MazePlay&, auto& h) { h.tap(kBackButton.x, kBackButton.y); }},
        BackPress{"ButtonThenKey", [](MazePlay&, auto& h) { h.tap(kBackButton.x, kBackButton.y); },
                  [](MazePlay&, auto& h) { h.back(); }},
        BackPress{"KeyTwice", [](MazePlay&, auto& h) { h.back(); }, [](MazePlay&, auto& h) { h.back(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MazeGame, BackWithoutMusicLeavesTheEffectsPlaying) {
    AudioEngine::instance().stopBackgroundMusic();
    AudioEngine::instance().playEffect(kAnimalGo);
    // Counted after the test's own stop, so that only a stop made by the back key could raise it.
    // The effect started just before gives that key something it could silence.
    size_t musicStops = h.events("music", "op", "stop").size();
    h.back();
    EXPECT_EQ(h.events("effect", "op", "stopAll").size(), 0u);
    EXPECT_EQ(h.events("music", "op", "stop").size(), musicStops);
}

TEST_F(MazeGame, BackWhileMusicPlaysStopsItAndEveryEffect) {
    h.back();
    EXPECT_EQ(h.events("effect", "op", "stopAll").size(), 1u);
}

TEST_F(MazeGame, EffectsArePreloadedWithTheMazeAndUnloadedWhenItGoes) {
    EXPECT_EQ(h.events("effect", "op", "preload").size(), 17u);
    h.back();
    // The effects are unloaded when the maze goes, which is not before the cross-fade has ended,
    // so the test waits a full second.
    h.advance(1);
    EXPECT_EQ(h.events("effect", "op", "unload").size(), 17u);
}

namespace {

constexpr const char* kWinPictureList = "iPad/PublicLayer/image/gamebaseimagelist.plist";

// A win picture list whose first two tags lie beyond what a picture's z-order (its tag + 1000) can
// hold: one past the int range, one just under its top.
class MazeWinListWithWildTags : public MazePlay {
  protected:
    // The list is written before the maze opens, and its folder comes first in the search paths,
    // so it is found ahead of the one in the test assets, which still serve every other file. By
    // the tag plus 1000 rule, 2147483000 would become 2147484000, above the int maximum of
    // 2147483647, while 107 becomes 1107 and fits.
    void SetUp() override {
        fixture.write(kWinPictureList, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>baseList</key><array>
<dict><key>tag</key><integer>1099511627776</integer><key>y</key><real>384</real><key>name</key><string>winBg.png</string></dict>
<dict><key>tag</key><integer>2147483000</integer><key>y</key><real>384</real><key>name</key><string>winRay1.png</string></dict>
<dict><key>tag</key><integer>107</integer><key>y</key><real>384</real><key>name</key><string>winlion1.png</string></dict>
</array></dict></plist>)");
        FileUtils::instance().setSearchPaths({fixture.path(), tuffles::testing::testAssetDir()});
        openMaze();
    }
    // Only the damaged list may be reported missing.
    void TearDown() override {
        // This takes the place of the inherited TearDown and does not call it, since two reports
        // of a missing picture list are expected here; a report on any other file still fails.
        for (const auto* e : h.events("missing")) EXPECT_EQ(e->str("file"), kWinPictureList) << e->line;
    }
    // A member, so that the folder lasts as long as the fixture and the list can be read at any
    // point of the test.
    tuffles::testing::TempDir fixture;
};

}  // namespace

TEST_F(MazeWinListWithWildTags, LeavesOutThePicturesWhoseTagNoZOrderCanHoldAndShowsTheRest) {
    ASSERT_TRUE(playToPomby());
    ASSERT_TRUE(waitFor([&] { return plays(kWinSound) == 1; }, 4)) << h.traceText();
    h.frame();
    EXPECT_EQ(h.events("missing", "file", kWinPictureList).size(), 2u) << h.traceText();
    // Looks for the left-out pictures by what a node shows and not by tag: 1099511627776 is 2 to
    // the 40th, whose low 32 bits are 0, so a picture added with a cut-down tag would not be found
    // under the number in the list.
    for (const auto& child : maze()->getChildren()) {
        EXPECT_NE(frameOf(child.get()), "winBg.png")
            << "tag " << child->getTag() << " z " << child->getZOrder();
        EXPECT_NE(frameOf(child.get()), "winRay1.png")
            << "tag " << child->getTag() << " z " << child->getZOrder();
    }
    Node* lion = maze()->getChildByTag(107);
    ASSERT_NE(lion, nullptr);
    EXPECT_EQ(lion->getZOrder(), 1107);
    EXPECT_EQ(lion->getPosition(), Vec2(640, 384)) << "the third entry is centred";
}
