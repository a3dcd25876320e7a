// The runner's `screenshot NAME` writes the current frame as a PNG of the design size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Harness.h"
#include "RunOnce.h"
#include "HeadlessRunner.h"
#include "RenderFixture.h"
#include "Script.h"
#include "WindowPlayer.h"
#include "engine/Layer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace tuffles::testing {
namespace {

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

std::optional<Image> readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    return decodeImage(bytes, why);
}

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
    EXPECT_TRUE(colorNear(pixelColor(*image, 50, 50), Color4B(40, 120, 200, 255)));
    EXPECT_EQ(pixelColor(*image, 640, 300).a, 255);
}

TEST(Screenshot, WithoutAFolderItIsSkippedAndSaysSo) {
    Harness harness;
    Director::getInstance()->runWithScene(Scene::create());
    harness.frame();
    runScript("screenshot nowhere\n", Options{});
    EXPECT_EQ(harness.count("log", "text", "screenshot nowhere skipped: no --screenshots folder"), 1u)
        << harness.traceText();
}

TEST(Screenshot, TheTourRunsHeadlessAndLeavesItsPictures) {
    TempDir dir;
    std::string shots = (fs::path(dir.path()) / "tour").string();
    // The writable folder is the run's own, never the user's data folder.
    RunOutcome run = runOnce({"--screenshots", shots}, readFile(TUFFLES_TOUR));
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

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
    EXPECT_GT(pictures, 0);
}

}  // namespace
}  // namespace tuffles::testing
