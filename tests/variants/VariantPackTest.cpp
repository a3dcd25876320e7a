// Art written the other ways artists' tools write it must look the same: every screenshot of the
// tour with the variant pack against the same screenshot with the default pack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Image.h"

namespace fs = std::filesystem;

namespace {

// One step at 4 bits a channel (255 / 15): what RGBA4444 and RGB565 pages may lose.
constexpr int kFourBitStep = 17;
// Lossless pages still differ this much where a frame turned in its atlas is drawn turned or
// scaled: the GPU interpolates the turned texture coordinates with other rounding.
constexpr int kTurnedRounding = 2;
constexpr const char* kSeed = "7";
constexpr const char* kClock = "1766550000";

// The screenshots whose scenes show a page stored in a 4- or 5-bit pixel format.
constexpr const char* kLossyScenes[] = {"05-lion-game",     "06-lion-fed",       "07-win-screen",
                                        "08-win-buttons",   "11-cat-game",       "12-worm-game",
                                        "13-elephant-game", "14-crocodile-game", "15-alpaca-game"};

std::optional<engine::Image> readPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    return engine::decodeImage(bytes, why);
}

void runTour(const fs::path& assets, const fs::path& screenshots) {
    fs::remove_all(screenshots);
    fs::create_directories(screenshots);
    const std::string command = std::string("\"") + TUFFLES_BINARY + "\" --headless --script \"" +
                                TUFFLES_TOUR + "\" --assets \"" + assets.string() + "\" --screenshots \"" +
                                screenshots.string() + "\" --seed " + kSeed + " --clock " + kClock +
                                " --trace " + (screenshots / "trace.jsonl").string() + " --writable \"" +
                                screenshots.string() + "-writable" + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

int allowedDifference(const std::string& scene) {
    const bool lossy = std::any_of(std::begin(kLossyScenes), std::end(kLossyScenes),
                                   [&](const char* name) { return scene == name; });
    return lossy ? kFourBitStep : kTurnedRounding;
}

// Red where a channel differs by more than allowed, blue where it differs within it, the default
// picture dimmed elsewhere.
engine::Image differenceImage(const engine::Image& a, const engine::Image& b, int allowed) {
    engine::Image out{a.width, a.height, std::vector<uint8_t>(a.rgba.size())};
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = i; c < i + 4; ++c) worst = std::max(worst, std::abs(a.rgba[c] - b.rgba[c]));
        const uint8_t dim[4] = {static_cast<uint8_t>(a.rgba[i] / 3), static_cast<uint8_t>(a.rgba[i + 1] / 3),
                                static_cast<uint8_t>(a.rgba[i + 2] / 3), 255};
        const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
        const uint8_t* colour = worst > allowed ? red : worst > 0 ? blue : dim;
        std::copy(colour, colour + 4, &out.rgba[i]);
    }
    return out;
}

TEST(VariantPack, EveryTourScreenshotMatchesTheDefaultPack) {
    const fs::path work = fs::temp_directory_path() / ("tuffles-variants-" + std::to_string(::getpid()));
    runTour(TUFFLES_ASSET_DIR, work / "default");
    runTour(TUFFLES_VARIANT_ASSET_DIR, work / "variants");
    int compared = 0;
    bool allPassed = true;
    for (const auto& entry : fs::directory_iterator(work / "default")) {
        if (entry.path().extension() != ".png")
            continue;
        const std::string scene = entry.path().stem().string();
        const auto expected = readPng(entry.path());
        const auto actual = readPng(work / "variants" / entry.path().filename());
        ASSERT_TRUE(expected && actual) << scene;
        ASSERT_EQ(expected->width, actual->width) << scene;
        ASSERT_EQ(expected->height, actual->height) << scene;
        int worst = 0;
        for (size_t i = 0; i < expected->rgba.size(); ++i)
            worst = std::max(worst, std::abs(expected->rgba[i] - actual->rgba[i]));
        const int allowed = allowedDifference(scene);
        ++compared;
        if (worst <= allowed)
            continue;
        allPassed = false;
        const fs::path difference = work / (scene + "-difference.png");
        const auto png = engine::encodePng(differenceImage(*expected, *actual, allowed));
        std::ofstream(difference, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        ADD_FAILURE() << scene << ": a channel differs by " << worst << " (at most " << allowed
                      << " allowed); the difference is in " << difference;
    }
    EXPECT_GT(compared, 0) << "the tour took no screenshots";
    if (allPassed)
        fs::remove_all(work);
}

}  // namespace
