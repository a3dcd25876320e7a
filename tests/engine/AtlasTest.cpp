/*
 * Loads sprite atlases and pictures from a temporary folder and checks what reaches the frame and
 * texture caches, including when the input is absent or broken. An atlas test writes a plist built
 * from a string beside a small generated PNG, loads it by its relative path and then asks the
 * frame cache for frames by name. Failures are judged twice: by the null or false result, and by
 * the "missing" events that the Harness collected. The texture tests go on to who keeps a picture
 * alive once the cache lets go of it.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;
using tuffles::testing::Harness;
using tuffles::testing::TempDir;

namespace {

// Every byte, alpha included, is 200, since the tests look at sizes and names and not at colours.
// The cast makes the product a size_t before it is multiplied out: 64 by 64 gives 16384 bytes.
std::string png(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(size_t(w) * h * 4, 200);
    auto bytes = encodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

// The two frames differ in what they prove: plain.png is trimmed, 30 by 20 cut from 34 by 26 with
// an offset, while turned.png is there for its rotation flag. The picture name has no folder, so
// it has to be resolved against the plist's own.
const char* kFormat2Frames = R"(
<key>frames</key><dict>
  <key>plain.png</key><dict>
    <key>frame</key><string>{{2,4},{30,20}}</string>
    <key>offset</key><string>{1,-2}</string>
    <key>rotated</key><false/>
    <key>sourceSize</key><string>{34,26}</string>
  </dict>
  <key>turned.png</key><dict>
    <key>frame</key><string>{{40,0},{16,24}}</string>
    <key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/>
    <key>sourceSize</key><string>{16,24}</string>
  </dict>
</dict>
<key>metadata</key><dict>
  <key>format</key><integer>2</integer>
  <key>textureFileName</key><string>sheet.png</string>
  <key>size</key><string>{64,64}</string>
</dict>)";

// The two texture names are a trap: the fixture writes sheet.png but no other.png, so a loader
// that took textureFileName would find no picture and the load would fail.
const char* kFormat3Frames = R"(
<key>frames</key><dict>
  <key>three.png</key><dict>
    <key>spriteOffset</key><string>{3,4}</string>
    <key>spriteSize</key><string>{10,12}</string>
    <key>spriteSourceSize</key><string>{20,22}</string>
    <key>textureRect</key><string>{{5,6},{10,12}}</string>
    <key>textureRotated</key><true/>
  </dict>
</dict>
<key>metadata</key><dict>
  <key>format</key><integer>3</integer>
  <key>realTextureFileName</key><string>sheet.png</string>
  <key>textureFileName</key><string>other.png</string>
</dict>)";

struct AtlasFixture {
    TempDir dir;
    // Built from the folder's path, so dir has to stay declared above it; members are initialised
    // in order of declaration.
    Harness h{{dir.path()}};
    AtlasFixture() { dir.write("atlas/sheet.png", png(64, 64)); }
};

}  // namespace

TEST(Atlas, Format2FramesCarryRectOffsetRotationAndSourceSize) {
    AtlasFixture f;
    f.dir.write("atlas/two.plist", plist(kFormat2Frames));
    auto& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas/two.plist"));
    SpriteFrame* plain = cache.spriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), Rect(2, 4, 30, 20));
    EXPECT_EQ(plain->getOffset(), Vec2(1, -2));
    EXPECT_EQ(plain->getOriginalSize(), Size(34, 26));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_EQ(plain->getTexture()->key(), "atlas/sheet.png") << "the picture is found beside the plist";
    SpriteFrame* turned = cache.spriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());

    auto sprite = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(34, 26)) << "a trimmed frame keeps its untrimmed size";
    EXPECT_EQ(sprite->displayName(), "plain.png");
    EXPECT_TRUE(f.h.events("missing").empty()) << f.h.traceText();
}

TEST(Atlas, Format3ReadsItsOwnKeysAndPrefersTheRealTextureName) {
    AtlasFixture f;
    f.dir.write("atlas/three.plist", plist(kFormat3Frames));
    auto& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas/three.plist"));
    SpriteFrame* frame = cache.spriteFrameByName("three.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRect(), Rect(5, 6, 10, 12));
    EXPECT_EQ(frame->getOffset(), Vec2(3, 4));
    EXPECT_EQ(frame->getOriginalSize(), Size(20, 22));
    EXPECT_TRUE(frame->isRotated());
}

// Both atlases name the same sheet.png, so removal has to go by the plist a frame came from. Going
// by the shared picture would take three.png away as well.
TEST(Atlas, UnloadingRemovesOnlyThatAtlasFrames) {
    AtlasFixture f;
    f.dir.write("atlas/two.plist", plist(kFormat2Frames));
    f.dir.write("atlas/three.plist", plist(kFormat3Frames));
    auto& cache = SpriteFrameCache::instance();
    cache.addSpriteFramesWithFile("atlas/two.plist");
    cache.addSpriteFramesWithFile("atlas/three.plist");
    cache.removeSpriteFramesFromFile("atlas/two.plist");
    EXPECT_FALSE(cache.isAtlasLoaded("atlas/two.plist"));
    EXPECT_EQ(cache.spriteFrameByName("plain.png"), nullptr);
    EXPECT_NE(cache.spriteFrameByName("three.png"), nullptr);
}

TEST(Atlas, BrokenAtlasesAreReportedByNameAndAddNothing) {
    struct Case {
        const char* name;
        std::string contents;  // empty: no file at all
        bool writePicture;
    };
    const Case cases[] = {
        {"absent.plist", "", true},
        {"badxml.plist", "<plist><dict><key>frames</key>", true},
        {"noframes.plist", plist("<key>metadata</key><dict><key>format</key><integer>2</integer></dict>"),
         true},
        {"framesarray.plist", plist("<key>frames</key><array/>"), true},
        {"nopicture.plist",
         plist(
             R"(<key>frames</key><dict><key>x.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict></dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>gone.png</string></dict>)"),
         true},
        {"badformat.plist",
         plist(
             "<key>frames</key><dict/><key>metadata</key><dict><key>format</key><integer>9</integer></dict>"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and harness for each case, so that a file or report left by one case cannot
        // decide the next.
        AtlasFixture f;
        std::string file = std::string("atlas/") + c.name;
        if (!c.contents.empty())
            f.dir.write(file, c.contents);
        EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(file));
        EXPECT_EQ(SpriteFrameCache::instance().size(), 0u);
        auto missing = f.h.events("missing");
        ASSERT_FALSE(missing.empty());
        bool named = false;
        // One matching event is enough. A case may report more than one file, as nopicture.plist
        // could for its absent picture, but the atlas itself must be among them.
        for (auto* m : missing) named = named || m->str("file") == file;
        EXPECT_TRUE(named) << f.h.traceText();
    }
}

// One bad entry does not fail the load: the call still returns true, and the single report carries
// the plist's name rather than the frame's. good.png also shows that offset, rotation and source
// size may be left out of a frame.
TEST(Atlas, AMalformedFrameIsSkippedAndTheRestLoad) {
    AtlasFixture f;
    f.dir.write("atlas/partly.plist", plist(R"(<key>frames</key><dict>
  <key>good.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>
  <key>bad.png</key><dict><key>frame</key><string>not a rect</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string></dict>)"));
    EXPECT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("atlas/partly.plist"));
    EXPECT_NE(SpriteFrameCache::instance().spriteFrameByName("good.png"), nullptr);
    EXPECT_EQ(f.h.count("missing", "file", "atlas/partly.plist"), 1u);
}

// A frame name that is not in the cache is reported under the same "file" field as a picture path,
// so both lookups can be counted the same way.
TEST(Sprites, MissingPicturesAndFramesGiveNothingAndAreReported) {
    Harness h;
    EXPECT_FALSE(Sprite::create("nowhere/none.png"));
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("nothing.png"));
    EXPECT_EQ(h.count("missing", "file", "nowhere/none.png"), 1u);
    EXPECT_EQ(h.count("missing", "file", "nothing.png"), 1u);
}

TEST(Textures, DroppingUnusedKeepsWhatSpritesStillShow) {
    TempDir dir;
    Harness h{{dir.path()}};
    dir.write("a.png", png(4, 4));
    dir.write("b.png", png(4, 4));
    auto& cache = TextureCache::instance();
    auto kept = Sprite::create("a.png");
    ASSERT_TRUE(kept);
    // The pointer is compared and dropped, so nothing but the cache holds b.png, while a.png is
    // also held by the sprite. That difference is what removeUnusedTextures goes by.
    ASSERT_NE(cache.addImage("b.png"), nullptr);
    cache.removeUnusedTextures();
    EXPECT_NE(cache.textureForKey("a.png"), nullptr);
    EXPECT_EQ(cache.textureForKey("b.png"), nullptr);
    // Unlike the call above, this empties the cache even of pictures in use. The sprite's own
    // reference then has to keep the 4-pixel texture valid.
    cache.removeAllTextures();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(kept->getTexture()->getPixelsWide(), 4) << "a sprite keeps its own texture alive";
}

TEST(Textures, AMalformedPictureIsReportedAndGivesNoTexture) {
    TempDir dir;
    Harness h{{dir.path()}};
    // The data opens with the PNG signature and then turns into text, so a check of the first
    // bytes alone would accept it and decoding has to be what fails.
    dir.write("broken.png", "\x89PNG\r\n\x1a\nnot really");
    EXPECT_EQ(TextureCache::instance().addImage("broken.png"), nullptr);
    EXPECT_EQ(h.count("missing", "file", "broken.png"), 1u);
}
