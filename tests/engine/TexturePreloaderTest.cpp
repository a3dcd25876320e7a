// Pictures decoded ahead on the preloader's worker: taken by the texture cache in place of a decode,
// reported exactly as without the preloader when they do not decode, one batch at a time.
#include <gtest/gtest.h>

#include <fstream>

#include "Harness.h"
#include "engine/Image.h"
#include "engine/TextureCache.h"
#include "engine/TexturePreloader.h"

using namespace engine;
using tuffles::testing::Harness;
using tuffles::testing::TempDir;

namespace {

std::string pngOf(uint8_t red, int side = 8) {
    Image image;
    image.width = image.height = side;
    image.rgba.assign(size_t(side) * side * 4, 255);
    for (size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = red;
    auto png = encodePng(image);
    return std::string(png.begin(), png.end());
}

// Until the worker has decoded n pictures; false when it has not within the worker's limit.
[[nodiscard]] bool waitForReady(size_t n) {
    return tuffles::testing::waitForWorker([n] { return TexturePreloader::instance().readyCount() >= n; });
}

class Preloader : public ::testing::Test {
  protected:
    TempDir dir;
    Harness h{{dir.path()}};
    TexturePreloader& preloader = TexturePreloader::instance();
};

TEST_F(Preloader, TheCacheTakesTheDecodedPictureInsteadOfReadingTheFile) {
    std::string path = dir.write("pics/red.png", pngOf(200));
    preloader.preload({"pics/red.png"});
    ASSERT_TRUE(waitForReady(1)) << "the worker decoded nothing";
    // What is on disk now is never read: the picture decoded ahead is the one used.
    std::ofstream(path, std::ios::trunc) << "not a picture any more";
    Texture2D* texture = TextureCache::instance().addImage("pics/red.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->image().pixel(3, 3) >> 24, 200u);
    EXPECT_EQ(texture->key(), "pics/red.png");
    EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
    EXPECT_EQ(preloader.readyCount(), 0u);
}

TEST_F(Preloader, APictureThatDoesNotDecodeIsReportedAsWithoutPreloading) {
    dir.write("pics/bad.png", "\x89PNG garbage");
    TextureCache::instance().addImage("pics/bad.png");
    std::string without = h.traceText();
    TextureCache::instance().removeAllTextures();
    h.clearTrace();

    preloader.preload({"pics/bad.png", "pics/absent.png"});
    EXPECT_EQ(TextureCache::instance().addImage("pics/bad.png"), nullptr);
    EXPECT_EQ(h.traceText(), without);
    EXPECT_EQ(TextureCache::instance().addImage("pics/absent.png"), nullptr);
    EXPECT_EQ(h.count("missing", "file", "pics/absent.png"), 1u);
}

TEST_F(Preloader, CachedPicturesAreNotDecodedAgainAndANewBatchDropsTheLast) {
    dir.write("a.png", pngOf(10));
    dir.write("b.png", pngOf(20));
    dir.write("c.png", pngOf(30));
    ASSERT_NE(TextureCache::instance().addImage("a.png"), nullptr);
    preloader.preload({"a.png", "b.png"});
    ASSERT_TRUE(waitForReady(1)) << "the worker decoded nothing";
    preloader.preload({"c.png"});
    ASSERT_TRUE(waitForReady(1)) << "the worker decoded nothing";
    EXPECT_EQ(preloader.readyCount(), 1u) << "only c.png is left";
    ASSERT_NE(TextureCache::instance().addImage("b.png"), nullptr);
    EXPECT_EQ(preloader.readyCount(), 1u);
    ASSERT_NE(TextureCache::instance().addImage("c.png"), nullptr);
    EXPECT_EQ(preloader.readyCount(), 0u);
}

TEST_F(Preloader, ACachedPictureDroppedBeforeTheSceneAsksIsTheSameTextureAgain) {
    std::string path = dir.write("pics/kept.png", pngOf(40));
    Texture2D* cached = TextureCache::instance().addImage("pics/kept.png");
    ASSERT_NE(cached, nullptr);
    const uint64_t id = cached->id();
    preloader.preload({"pics/kept.png"});
    // A game's cleanup on its way out drops the picture from the cache; the file changes meanwhile.
    TextureCache::instance().removeTextureForKey("pics/kept.png");
    std::ofstream(path, std::ios::trunc) << "not a picture any more";
    Texture2D* again = TextureCache::instance().addImage("pics/kept.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->id(), id) << "neither decoded nor uploaded again";
    EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
    // Taken: the next purge frees it as before.
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().textureForKey("pics/kept.png"), nullptr);
}

TEST_F(Preloader, AskingBeforeTheWorkerGotToItDecodesOnTheSpot) {
    for (int i = 0; i < 20; ++i) dir.write("many/" + std::to_string(i) + ".png", pngOf(uint8_t(i), 256));
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) names.push_back("many/" + std::to_string(i) + ".png");
    preloader.preload(names);
    // Whatever the worker has done by now, each picture comes out right, once.
    for (int i = 19; i >= 0; --i) {
        Texture2D* texture = TextureCache::instance().addImage(names[size_t(i)]);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->image().pixel(0, 0) >> 24, uint32_t(i));
    }
    EXPECT_EQ(preloader.readyCount(), 0u);
    EXPECT_TRUE(h.events("missing").empty());
}

}  // namespace
