// The runner's `screenshot NAME` writes the current frame as a PNG of the design size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "Harness.h"
#include "HeadlessRunner.h"
#include "RenderFixture.h"
#include "RunOnce.h"
#include "Script.h"
#include "WindowPlayer.h"
#include "XSession.h"
#include "engine/Layer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace tuffles::testing {
namespace {

// Follows the `screenshot` command from script to PNG at three depths: single commands on a scene
// the test built, the runner started with its own arguments, and the complete tour. The pictures
// are read back with readPng and checked for size, for colours or for both. The host here does
// nothing, because the scripts given to runScript need none of its answers. Traces and frame
// counts confirm that taking a picture leaves the game's course unchanged.
class QuietHost : public Host {
  public:
    void launch() override {}
    void movieEnd() override {}
    void quitConfirm() override {}
    void quitCancel() override {}
    void background() override {}
    void foreground() override {}
    void surfaceLost() override {}
    void setNetwork(bool) override {}
};

// A file that cannot be opened yields no bytes and raises no error here, so callers must check the
// result before using it. The decoder's reason is dropped.
std::optional<Image> readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    return decodeImage(bytes, why);
}

// Works on whatever scene the Director is running. The script is checked for errors before any
// command runs, so a misspelt one fails the test instead of running in part.
void runScript(const std::string& text, const Options& options) {
    ParsedScript script = parseScript(text);
    ASSERT_FALSE(script.error);
    QuietHost host;
    runCommands(script.commands, host, options, screenshotFunction());
}

TEST(Screenshot, WritesTheCurrentFrameAsAPngOfTheDesignSize) {
    Harness harness;
    TempDir dir;
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(40, 120, 200, 255)));
    auto corner = LayerColor::create(Color4B(250, 200, 0, 255), 100, 100);
    scene->addChild(corner);  // bottom-left corner of the design area
    Director::getInstance()->runWithScene(scene);
    harness.frame();
    uint64_t framesBefore = Director::getInstance()->getTotalFrames();

    Options options;
    // Nothing here creates this folder; the screenshot has to do so.
    options.screenshots = (fs::path(dir.path()) / "shots").string();
    runScript("screenshot first\n", options);

    EXPECT_EQ(Director::getInstance()->getTotalFrames(), framesBefore) << "a screenshot takes no frame";
    auto image = readPng(options.screenshots + "/first.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 768);
    EXPECT_TRUE(colorNear(pixelColor(*image, 640, 300), Color4B(40, 120, 200, 255)));
    // Design y counts up from the bottom; the picture's rows go down from the top.
    EXPECT_TRUE(colorNear(pixelColor(*image, 50, 767 - 50), Color4B(250, 200, 0, 255)));
    // Row 50 from the top is about design y 717, above the 100-point corner square, so a picture
    // written upside down would fail here.
    EXPECT_TRUE(colorNear(pixelColor(*image, 50, 50), Color4B(40, 120, 200, 255)));
    // colorNear ignores alpha, so opacity needs a check of its own.
    EXPECT_EQ(pixelColor(*image, 640, 300).a, 255);
}

TEST(Screenshot, WithoutAFolderItIsSkippedAndSaysSo) {
    Harness harness;
    Director::getInstance()->runWithScene(Scene::create());
    harness.frame();
    // Default options name no folder. The command must leave exactly one log line.
    runScript("screenshot nowhere\n", Options{});
    EXPECT_EQ(harness.count("log", "text", "screenshot nowhere skipped: no --screenshots folder"), 1u)
        << harness.traceText();
}

// The runner as shipped, from the launch: the host is asked for the intro movie at once.
void runLaunch(const std::string& script, const std::string& dir, const std::string& name) {
    const std::string scriptFile = (fs::path(dir) / (name + ".txt")).string();
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the runner opens it. Seed, script and output names are fixed by the arguments, which
    // lets two runs be compared byte by byte.
    std::ofstream(scriptFile) << script;
    std::string errors;
    ASSERT_EQ(runTuffles({"--headless", "--seed", "3", "--script", scriptFile, "--writable",
                          dir + "/" + name + "-writable", "--trace", dir + "/" + name + ".jsonl",
                          "--screenshots", dir + "/shots"},
                         &errors),
              0)
        << errors;
}

TEST(Screenshot, WhileTheHostPlaysTheIntroMovieACardSaysSoAndTheTraceStaysAsItIs) {
    TempDir dir;
    // The wrapper is needed because a failed ASSERT in runLaunch leaves only that helper; without
    // it the test would go on to read files that may not exist. The second script is the first
    // without its screenshots.
    ASSERT_NO_FATAL_FAILURE(
        runLaunch("screenshot during\nmovie-end\nframes 2\nscreenshot after\n", dir.path(), "shot"));
    ASSERT_NO_FATAL_FAILURE(runLaunch("movie-end\nframes 2\n", dir.path(), "plain"));
    // A screenshot takes no frame, so the runs differ in nothing the trace could show.
    EXPECT_EQ(readFile(dir.path() + "/shot.jsonl"), readFile(dir.path() + "/plain.jsonl"));

    const auto during = readPng(dir.path() + "/shots/during.png");
    const auto after = readPng(dir.path() + "/shots/after.png");
    ASSERT_TRUE(during && after);
    const Color4B card(24, 24, 32, 255);
    // Two opposite corners and a point below the words must show the plain card, so it has to fill
    // the whole picture.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{1274, 762}, std::pair{640, 700}})
        EXPECT_TRUE(colorNear(pixelColor(*during, x, y), card)) << x << "," << y;
    // Its words in light letters across the middle.
    int light = 0;
    // The band holds 680 by 120 pixels. The card's red is 24, so a red above 200 can only come
    // from the lettering, and the loose minimum of 1000 does not depend on exact glyph shapes.
    for (int x = 300; x < 980; ++x)
        for (int y = 320; y < 440; ++y) light += pixelColor(*during, x, y).r > 200 ? 1 : 0;
    EXPECT_GT(light, 1000);
    EXPECT_FALSE(colorNear(pixelColor(*after, 5, 5), card)) << "the movie has ended: the game shows";
}

TEST(Screenshot, TheTourRunsHeadlessAndLeavesItsPictures) {
    TempDir dir;
    std::string shots = (fs::path(dir.path()) / "tour").string();
    // The writable folder is the run's own, never the user's data folder.
    RunOutcome run = runOnce({"--screenshots", shots}, readFile(TUFFLES_TOUR));
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    // The expected names come from the tour script itself, so a stop added there is checked
    // without a change here. Blank lines, lines of one word and other commands are passed over.
    std::ifstream tour(TUFFLES_TOUR);
    std::string line;
    int pictures = 0;
    while (std::getline(tour, line)) {
        std::istringstream words(line);
        std::string verb, name;
        if (!(words >> verb >> name) || verb != "screenshot")
            continue;
        auto image = readPng(shots + "/" + name + ".png");
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->width, 1280) << name;
        EXPECT_EQ(image->height, 768) << name;
        ++pictures;
    }
    // Keeps the test from passing on a tour that names no screenshots at all.
    EXPECT_GT(pictures, 0);
}

}  // namespace
}  // namespace tuffles::testing
