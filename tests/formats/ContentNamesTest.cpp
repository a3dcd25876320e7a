// File names written inside content files name files of the asset pack only: an absolute name, a
// ".." above the pack's root or a link out of it is refused with one log line, and what the file
// names outside is never read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "PreloadList.h"
#include "TestSupport.h"
#include "engine/Armature.h"
#include "engine/Image.h"
#include "engine/PackName.h"
#include "engine/ParticleSystem.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TMXTiledMap.h"
#include "engine/TextureCache.h"

using namespace engine;
using formats_test::AssetFolder;
namespace fs = std::filesystem;

namespace {

// One name as a content file would write it: folder is where that file sits in the pack, name is
// what it asks for, inside is whether the two joined stay under the root.
struct NameCase {
    const char* folder;
    const char* name;
    bool inside;
};

// Only the depth reached on the way matters. From "maze/" the name "../main/bg.png" goes from
// depth 1 to 0 and down again, so it stays inside. From "a/b/" the name "../c/../../../x.png" goes
// 2, 1, 2, 1, 0, -1 and leaves.
const NameCase kNames[] = {
    {"", "main/bg.png", true},         {"maze/", "tiles.png", true},
    {"maze/", "../main/bg.png", true}, {"", "main/./../main/bg.png", true},
    {"", "/etc/shadow", false},        {"maze/", "/proc/self/mem", false},
    {"", "../x.png", false},           {"maze/", "../../x.png", false},
    {"", "main/../../x.png", false},   {"a/b/", "../c/../../../x.png", false},
};

TEST(ContentNames, RelativeNamesStayInsideThePackAndOthersAreRefused) {
    for (const NameCase& c : kNames)
        EXPECT_EQ(isInsidePack(c.folder, c.name), c.inside) << c.folder << " + " << c.name;
}

TEST(ContentNames, AFolderGivenInFullCountsFromItsSearchPath) {
    AssetFolder folder;
    // The folder is one level below the search path, so the first ".." lands on the pack's root
    // and the second leaves it. The test writes no files, so the answers are about names and not
    // about what exists.
    const std::string maze = folder.path().string() + "/maze/";
    EXPECT_TRUE(isInsidePack(maze, "../main/bg.png"));
    EXPECT_FALSE(isInsidePack(maze, "../../x.png"));
    // A file opened from outside every search path is its own root.
    EXPECT_FALSE(isInsidePack("/somewhere/else/", "../x.png"));
}

// Counts the log lines of refused names while alive.
class Refusals {
  public:
    // The sink captures this, so the object has to stay where it was built until the destructor
    // takes the sink off. The check for a log event keeps other trace lines that quote the same
    // words out of the count, and a line holding both phrases still counts once.
    Refusals() {
        setLogEcho(false);
        id_ = Trace::instance().addSink([this](const std::string& line) {
            if (line.find("\"ev\":\"log\"") != std::string::npos &&
                (line.find("outside the asset pack") != std::string::npos ||
                 line.find("leads out of the asset folder") != std::string::npos))
                ++count_;
        });
    }
    // The sink goes first, so no later line can reach the dead counter. Echo is switched on
    // whatever it was before.
    ~Refusals() {
        Trace::instance().removeSink(id_);
        setLogEcho(true);
    }
    int count() const { return count_; }

  private:
    int id_ = 0;
    int count_ = 0;
};

// Opaque white, 32 by 32: large enough for the 8 by 8 atlas frame and for the 16-point tiles 1 and
// 2 of the map below.
Image picture() {
    Image image;
    image.width = 32;
    image.height = 32;
    image.rgba.assign(32 * 32 * 4, 255);
    return image;
}

// A small but complete atlas, so that the texture name is the one thing in it to be refused.
std::string atlasNaming(const std::string& texture) {
    PlistValue frame = PlistValue::dict();
    frame.set("frame", PlistValue::string("{{0,0},{8,8}}"));
    frame.set("sourceSize", PlistValue::string("{8,8}"));
    PlistValue frames = PlistValue::dict();
    frames.set("dot.png", frame);
    PlistValue meta = PlistValue::dict();
    meta.set("format", PlistValue::integer(2));
    meta.set("textureFileName", PlistValue::string(texture));
    PlistValue root = PlistValue::dict();
    root.set("frames", frames);
    root.set("metadata", meta);
    return writePlist(root);
}

std::string particleNaming(const std::string& texture) {
    PlistValue root = PlistValue::dict();
    root.set("maxParticles", PlistValue::integer(4));
    root.set("particleLifespan", PlistValue::real(1));
    root.set("textureFileName", PlistValue::string(texture));
    return writePlist(root);
}

// A non-empty image gives a tileset written in the map and ignores tilesetAttributes; an empty one
// gives a bare tileset element carrying those attributes, such as source="x" for a tileset file.
// Both texts go in unescaped, so a name must not hold a quote.
std::string mapNaming(const std::string& tilesetAttributes, const std::string& image) {
    std::string tileset = image.empty()
                              ? "<tileset firstgid=\"1\" " + tilesetAttributes + "/>"
                              : "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\">"
                                "<image source=\"" +
                                    image + "\" width=\"32\" height=\"32\"/></tileset>";
    return R"(<map orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">)" + tileset +
           R"(<layer name="l" width="2" height="1"><data encoding="csv">1,2</data></layer></map>)";
}

// One reader of content files: writes a file naming `name` into the pack and reads it.
struct Reader {
    const char* what;
    // Results of the load are mostly dropped: the test judges a reader by its log lines and by the
    // texture cache.
    std::function<void(const AssetFolder&, const std::string&)> read;
};

// The files named here sit one folder below the root, so a single ".." is still inside for them.
// Each run writes over the file of the run before.
const Reader kReaders[] = {
    {"an atlas's texture",
     [](const AssetFolder& pack, const std::string& name) {
         pack.write("atlas/a.plist", atlasNaming(name));
         SpriteFrameCache::instance().addSpriteFramesWithFile("atlas/a.plist");
     }},
    {"a particle system's texture",
     [](const AssetFolder& pack, const std::string& name) {
         pack.write("fx/p.plist", particleNaming(name));
         ParticleSystem::create("fx/p.plist");
     }},
    {"an armature's atlas",
     [](const AssetFolder& pack, const std::string& name) {
         pack.write("anim/a.ExportJson",
                    R"({"armature_data": [], "animation_data": [], "config_file_path": [")" + name +
                        R"("], "config_png_path": ["a.png"]})");
         ArmatureDataManager::instance().addArmatureFileInfo("anim/a.ExportJson");
     }},
    {"a tileset's picture",
     [](const AssetFolder& pack, const std::string& name) {
         pack.write("maze/m.tmx", mapNaming({}, name));
         TMXTiledMap::create("maze/m.tmx");
     }},
    {"a tileset file",
     [](const AssetFolder& pack, const std::string& name) {
         pack.write("maze/m.tmx", mapNaming("source=\"" + name + "\"", {}));
         TMXTiledMap::create("maze/m.tmx");
     }},
    {"the preload list",
     [](const AssetFolder&, const std::string& name) {
         // This reader takes its text directly, with no file in between, so its names count from
         // the root. A refused name is dropped from its list while the list itself is still
         // returned.
         auto list = readPreloadList(R"({"loader": [")" + name + R"("]})");
         ASSERT_TRUE(list);
         EXPECT_TRUE(list->at("loader").empty());
     }},
};

class ContentNamesFromReaders : public ::testing::Test {
  protected:
    ContentNamesFromReaders() {
        // The process id keeps test runs side by side from sharing the file. The word "outside" in
        // the name is what readOutside() looks for.
        outside_ = fs::temp_directory_path() / ("tuffles-outside-" + std::to_string(::getpid()) + ".png");
        pack_.write("main/bg.png", encodePng(picture()));
        // A real picture, so a reader that did follow a bad name would end up with a texture and
        // be caught.
        std::vector<uint8_t> png = encodePng(picture());
        std::ofstream(outside_, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        fs::create_directories(pack_.path() / "links");
        fs::create_symlink(outside_, pack_.path() / "links" / "out.png");
    }
    ~ContentNamesFromReaders() override {
        // The error code form of remove does not throw for a file system error, which matters in a
        // destructor.
        std::error_code ec;
        fs::remove(outside_, ec);
        // These caches are shared by the whole process and would carry this test's entries into
        // the next.
        TextureCache::instance().removeAllTextures();
        SpriteFrameCache::instance().removeSpriteFrames();
        ArmatureDataManager::instance().clear();
    }
    // Whether any picture of the texture cache came from outside the pack.
    static bool readOutside() {
        auto keys = TextureCache::instance().keys();
        // Two marks are needed because the link is known by its name in the pack, "out.png", and
        // not by its target.
        return std::any_of(keys.begin(), keys.end(), [](const std::string& key) {
            return key.find("outside") != std::string::npos || key.find("out.png") != std::string::npos;
        });
    }

    AssetFolder pack_;
    fs::path outside_;
};

TEST_F(ContentNamesFromReaders, EveryReaderRefusesNamesOutOfThePackOnceEach) {
    const std::string file = outside_.filename().string();
    // From the pack's root; the readers' files sit one folder down.
    const std::string names[] = {outside_.string(), "../../" + file, "../x/../../" + file};
    // From "atlas/" the name "../../file" goes 1, 0, -1, and "../x/../../file" goes 1, 0, 1, 0,
    // -1: stepping into x does not hide the climb.
    for (const Reader& reader : kReaders) {
        for (const std::string& name : names) {
            // Emptied before each read, so nothing cached stands in for a read and the keys
            // checked afterwards come from this one.
            TextureCache::instance().removeAllTextures();
            SpriteFrameCache::instance().removeSpriteFrames();
            ArmatureDataManager::instance().clear();
            Refusals refusals;
            reader.read(pack_, name);
            // Zero would mean a silent refusal, two that the same name was reported at two stages.
            EXPECT_EQ(refusals.count(), 1) << reader.what << " naming " << name;
            EXPECT_FALSE(readOutside()) << reader.what << " naming " << name;
        }
    }
}

TEST_F(ContentNamesFromReaders, ALinkInThePackToAPictureOutsideIsNotFollowed) {
    Refusals refusals;
    // The name has no ".." and passes as text, so the refusal has to come from where the link
    // leads.
    EXPECT_EQ(TextureCache::instance().addImage("links/out.png"), nullptr);
    EXPECT_EQ(refusals.count(), 1);
    EXPECT_FALSE(readOutside());
    // Shows that the null above is about the link and not about loading pictures in general.
    EXPECT_NE(TextureCache::instance().addImage("main/bg.png"), nullptr) << "a picture in the pack is read";
}

}  // namespace
