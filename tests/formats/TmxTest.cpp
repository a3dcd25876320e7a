/*
 * Checks the engine's TMX map reader, first on map text held in memory and then on files loaded by
 * name. Small builders write one 4 by 3 tile grid in five encodings and set it inside a complete
 * map, so the tests share the same expected numbers. The failure tests expect an empty result
 * together with a report that names the file and the reason.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/Codec.h"
#include "engine/TmxMap.h"

using namespace engine;
using formats_test::AssetFolder;
using formats_test::MissingEvents;

namespace {

// These sizes are also written out as plain text in the XML of mapWith, layer and the malformed
// cases, so a change here must be made there too.
constexpr int kWidth = 4;
constexpr int kHeight = 3;
constexpr int kTileW = 32;
constexpr int kTileH = 16;

// Row by row from the top; one tile carries a horizontal flip, one all three flips.
const std::vector<uint32_t> kTiles = {1,
                                      2,
                                      3,
                                      4,  //
                                      0,
                                      5 | kTmxFlipHorizontal,
                                      0,
                                      6,  //
                                      7,
                                      7,
                                      8 | kTmxFlipHorizontal | kTmxFlipVertical | kTmxFlipDiagonal,
                                      12};
// What gidAt must answer for kTiles once the flip bits are stripped: 5 with a horizontal flip
// becomes 5. The index is y * 4 + x, and 0 is an empty cell.
const std::vector<uint32_t> kGids = {1, 2, 3, 4, 0, 5, 0, 6, 7, 7, 8, 12};

// Packs each value into four bytes, lowest first, as binary TMX layers need whatever the host's
// byte order. Tile 12 becomes 12, 0, 0, 0, the flip bits land in the fourth byte, and the 12 tiles
// make 48 bytes.
std::vector<uint8_t> tileBytes(const std::vector<uint32_t>& tiles) {
    std::vector<uint8_t> out;
    for (uint32_t t : tiles)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t >> (8 * i)));
    return out;
}

// Flipped tiles are written as the whole 32-bit number in decimal, so the reader has to split off
// the flags itself. The line breaks around the rows make it cope with white space between values
// too.
std::string csv(const std::vector<uint32_t>& tiles) {
    std::string out = "\n";
    for (size_t i = 0; i < tiles.size(); ++i) {
        out += std::to_string(tiles[i]);
        if (i + 1 < tiles.size())
            out += ",";
        if ((i + 1) % kWidth == 0)
            out += "\n";
    }
    return out;
}

std::string xmlTiles(const std::vector<uint32_t>& tiles) {
    std::string out;
    for (uint32_t t : tiles) out += "<tile gid=\"" + std::to_string(t) + "\"/>";
    return out;
}

std::string layerData(const std::string& encoding) {
    if (encoding == "csv")
        return "<data encoding=\"csv\">" + csv(kTiles) + "</data>";
    if (encoding == "xml")
        return "<data>" + xmlTiles(kTiles) + "</data>";
    if (encoding == "base64")
        return "<data encoding=\"base64\">\n   " + base64Encode(tileBytes(kTiles)) + "\n  </data>";
    // Whatever was not handled above is taken for a compression name and copied into the attribute
    // as it stands. Any name but gzip is packed as zlib, so a new encoding needs its own branch
    // above this line.
    DeflateWrapper wrapper = encoding == "gzip" ? DeflateWrapper::Gzip : DeflateWrapper::Zlib;
    return "<data encoding=\"base64\" compression=\"" + encoding + "\">" +
           base64Encode(deflateBytes(tileBytes(kTiles), wrapper)) + "</data>";
}

// The layers follow the two tilesets and extra follows the layers, so a test can add a tileset or
// leave the layers out. The first tileset owns gids 1 to 10. The second starts at 11, and its 64
// by 16 picture holds two 32 by 16 tiles, which covers 12, the highest gid in kTiles.
std::string mapWith(const std::string& layers, const std::string& extra = {}) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" renderorder="right-down" width="4" height="3" tilewidth="32" tileheight="16">
 <properties><property name="level" value="2"/></properties>
 <tileset firstgid="1" name="ground" tilewidth="32" tileheight="16" spacing="2" margin="1" tilecount="10" columns="5">
  <image source="maze/ground.png" width="172" height="36"/>
 </tileset>
 <tileset firstgid="11" name="walls" tilewidth="32" tileheight="16">
  <image source="maze/walls.png" width="64" height="16"/>
 </tileset>
)" + layers +
           extra +
           R"(
 <objectgroup name="animals">
  <object id="1" name="lion" x="40" y="10" width="20" height="6">
   <properties>
    <property name="food" value="cakepop"/>
    <property name="order" type="int" value="1"/>
   </properties>
  </object>
  <object id="2" name="cat" type="stop" x="64.5" y="0"/>
 </objectgroup>
</map>
)";
}

std::string layer(const std::string& name, const std::string& encoding) {
    return "<layer name=\"" + name + "\" width=\"4\" height=\"3\">" + layerData(encoding) + "</layer>\n";
}

TEST(Tmx, EveryEncodingGivesTheSameGids) {
    for (const char* encoding : {"csv", "xml", "base64", "zlib", "gzip"}) {
        auto map = parseTmx(mapWith(layer("walls", encoding)), "maze.tmx");
        ASSERT_TRUE(map) << encoding;
        const TmxLayer* walls = map->layer("walls");
        ASSERT_NE(walls, nullptr) << encoding;
        ASSERT_EQ(walls->width, kWidth);
        ASSERT_EQ(walls->height, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                EXPECT_EQ(walls->gidAt(x, y), kGids[y * kWidth + x]) << encoding << " at " << x << "," << y;
        // Cell (1, 1) is index 1 * 4 + 1 = 5, the tile with one flip, and cell (2, 2) is index 10,
        // the tile with all three.
        EXPECT_EQ(walls->flagsAt(1, 1), kTmxFlipHorizontal) << encoding;
        EXPECT_EQ(walls->flagsAt(2, 2), kTmxFlipHorizontal | kTmxFlipVertical | kTmxFlipDiagonal) << encoding;
        EXPECT_EQ(walls->flagsAt(0, 0), 0u) << encoding;
    }
}

// Probes one step past each edge and far outside, where an unchecked index could read another row
// or leave the array: (0, 3) gives 3 * 4 + 0 = 12, one past the last tile.
TEST(Tmx, LookupOutsideTheLayerIsZero) {
    auto map = parseTmx(mapWith(layer("walls", "csv")), "maze.tmx");
    ASSERT_TRUE(map);
    const TmxLayer* walls = map->layer("walls");
    ASSERT_NE(walls, nullptr);
    for (auto [x, y] :
         std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {100, 100}, {-5, -5}})
        EXPECT_EQ(walls->gidAt(x, y), 0u) << x << "," << y;
    EXPECT_EQ(walls->gidAt(3, 2), 12u);
}

TEST(Tmx, MapTilesetsAndLayersByName) {
    auto map = parseTmx(mapWith(layer("floor", "zlib") + layer("walls", "csv")), "puzzles/maze.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->width, kWidth);
    EXPECT_EQ(map->height, kHeight);
    EXPECT_EQ(map->tileWidth, kTileW);
    EXPECT_EQ(map->tileHeight, kTileH);
    EXPECT_EQ(map->folder, "puzzles/");
    EXPECT_EQ(map->properties.at("level"), "2");
    ASSERT_EQ(map->tilesets.size(), 2u);
    const TmxTileset& ground = map->tilesets[0];
    EXPECT_EQ(ground.name, "ground");
    EXPECT_EQ(ground.firstGid, 1u);
    EXPECT_EQ(ground.spacing, 2);
    EXPECT_EQ(ground.margin, 1);
    EXPECT_EQ(ground.imageSource, "maze/ground.png");
    EXPECT_EQ(ground.imageWidth, 172);
    EXPECT_EQ(ground.imageHeight, 36);
    // A tileset reaches up to the next one's first gid, so 10 is the last of ground and 11 the
    // first of walls. A flipped 12 still belongs to walls, and 0, the empty cell, has no tileset.
    EXPECT_EQ(map->tilesetFor(10)->name, "ground");
    EXPECT_EQ(map->tilesetFor(11)->name, "walls");
    EXPECT_EQ(map->tilesetFor(12 | kTmxFlipHorizontal)->name, "walls");
    EXPECT_EQ(map->tilesetFor(0), nullptr);
    ASSERT_EQ(map->layers.size(), 2u);
    EXPECT_EQ(map->layers[0].name, "floor");
    EXPECT_NE(map->layer("floor"), nullptr);
    EXPECT_EQ(map->layer("roof"), nullptr);
}

// TMX measures y down from the top of the map to an object's top edge, while the reader gives the
// height of its bottom edge above the bottom of the map. For the lion that is 48 - 10 - 6 = 32.
TEST(Tmx, ObjectsUseBottomLeftOrigin) {
    auto map = parseTmx(mapWith(layer("walls", "csv")), "maze.tmx");
    ASSERT_TRUE(map);
    const TmxObjectGroup* animals = map->objectGroup("animals");
    ASSERT_NE(animals, nullptr);
    EXPECT_EQ(map->objectGroup("food"), nullptr);
    const float mapHeightPixels = kHeight * kTileH;  // 48
    struct Case {
        const char* name;
        float x, y, width, height;
    } cases[] = {
        {"lion", 40, mapHeightPixels - 10 - 6, 20, 6},
        {"cat", 64.5f, mapHeightPixels - 0 - 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TmxObject* o = animals->object(c.name);
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_FLOAT_EQ(o->x, c.x) << c.name;
        EXPECT_FLOAT_EQ(o->y, c.y) << c.name;
        EXPECT_FLOAT_EQ(o->width, c.width) << c.name;
        EXPECT_FLOAT_EQ(o->height, c.height) << c.name;
    }
    const TmxObject* lion = animals->object("lion");
    // property also answers the position as text, after y has been turned over: the lion's y is 10
    // in the file but 32 here. Whole numbers come without decimals, and an unknown name gives an
    // empty string.
    EXPECT_EQ(lion->property("food"), "cakepop");
    EXPECT_EQ(lion->property("order"), "1");
    EXPECT_EQ(lion->property("x"), "40");
    EXPECT_EQ(lion->property("y"), "32");
    EXPECT_EQ(lion->property("absent"), "");
    EXPECT_EQ(animals->object("cat")->type, "stop");
    EXPECT_EQ(animals->object("cat")->property("x"), "64.5");
    EXPECT_EQ(animals->object("dog"), nullptr);
}

// The map names the tileset relative to its own folder, and the tileset names its picture relative
// to the .tsx file. The reader must join the two, so stone.png inside sets/stone.tsx becomes
// sets/stone.png, still relative to puzzles/.
TEST(Tmx, ExternalTilesetRelativeToTheMap) {
    AssetFolder folder;
    folder.write("puzzles/maze.tmx",
                 R"(<map orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" source="sets/stone.tsx"/>
 <layer name="l" width="2" height="1"><data encoding="csv">1,2</data></layer>
</map>)");
    folder.write("puzzles/sets/stone.tsx",
                 R"(<tileset name="stone" tilewidth="8" tileheight="8" tilecount="2" columns="2">
 <image source="stone.png" width="16" height="8"/>
</tileset>)");
    MissingEvents missing;
    auto map = loadTmx("puzzles/maze.tmx");
    ASSERT_TRUE(map);
    ASSERT_EQ(map->tilesets.size(), 1u);
    EXPECT_EQ(map->tilesets[0].name, "stone");
    EXPECT_EQ(map->tilesets[0].imageSource, "sets/stone.png");
    EXPECT_EQ(map->layer("l")->gidAt(1, 0), 2u);
    EXPECT_TRUE(missing.lines().empty());
}

TEST(Tmx, MalformedMapsAreReported) {
    // Dropping the last tile leaves 11 values, or 11 * 4 = 44 bytes, the figures that the expected
    // reports quote.
    std::vector<uint32_t> shortTiles(kTiles.begin(), kTiles.end() - 1);
    auto zlibData = deflateBytes(tileBytes(kTiles));
    // The first half of a zlib stream keeps its header and then ends, so the reader must notice
    // the missing rest and not hand out partial tiles.
    auto cutZlib = std::vector<uint8_t>(zlibData.begin(), zlibData.begin() + zlibData.size() / 2);
    // Declares a 4 by 3 layer whatever the data holds, so the reader expects 12 values or 48
    // bytes.
    auto wrap = [](const std::string& data) {
        return mapWith("<layer name=\"walls\" width=\"4\" height=\"3\">" + data + "</layer>");
    };
    // why is the part of the report that must be found. In the two cases past int, each number
    // fits but the product does not: 60000 tiles of 60000 pixels make 3,600,000,000, above the
    // limit of 2,147,483,647.
    struct Case {
        const char* label;
        std::string text;
        const char* why;
    } cases[] = {
        {"bad XML", "<map width=\"4\"><layer></map>", "bad XML"},
        {"no map", "<plist/>", "no <map>"},
        {"no size", "<map orientation=\"orthogonal\"/>", "size"},
        {"isometric",
         "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"/>",
         "isometric"},
        {"too few CSV values", wrap("<data encoding=\"csv\">" + csv(shortTiles) + "</data>"),
         "11 CSV values"},
        {"too many CSV values", wrap("<data encoding=\"csv\">" + csv(kTiles) + ",9</data>"),
         "more CSV values"},
        {"bad CSV value", wrap("<data encoding=\"csv\">1,2,x,4,5,6,7,8,9,10,11,12</data>"), "bad CSV"},
        {"bad base64", wrap("<data encoding=\"base64\">@@@@</data>"), "base64"},
        {"short base64", wrap("<data encoding=\"base64\">" + base64Encode(tileBytes(shortTiles)) + "</data>"),
         "44 bytes"},
        {"zlib cut short",
         wrap("<data encoding=\"base64\" compression=\"zlib\">" + base64Encode(cutZlib) + "</data>"),
         "cut short"},
        {"not compressed",
         wrap("<data encoding=\"base64\" compression=\"gzip\">" + base64Encode(tileBytes(kTiles)) +
              "</data>"),
         "corrupt"},
        {"zstd", wrap("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"), "zstd"},
        {"no data", wrap(""), "no <data>"},
        {"missing tsx", mapWith("", "<tileset firstgid=\"20\" source=\"gone.tsx\"/>"), "gone.tsx"},
        {"huge layer",
         "<map width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"><layer name=\"x\" "
         "width=\"100000\" height=\"100000\"><data encoding=\"csv\">1</data></layer></map>",
         "bad size"},
        // Tile counts that fit, but pixel sizes that overflow an int.
        {"map pixels past int",
         "<map orientation=\"orthogonal\" width=\"60000\" height=\"1\" tilewidth=\"60000\" "
         "tileheight=\"1\"/>",
         "pixels"},
        {"layer pixels past int",
         "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"4000\" tileheight=\"4000\">"
         "<layer name=\"x\" width=\"1000000\" height=\"1\"><data encoding=\"csv\">1</data></layer></map>",
         "bad size"},
        {"tile side absurd",
         "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"2000000000\" "
         "tileheight=\"1\"/>",
         "pixels"},
        {"tileset spacing absurd",
         mapWith("",
                 "<tileset firstgid=\"30\" name=\"odd\" tilewidth=\"32\" "
                 "tileheight=\"16\" spacing=\"2147483000\"/>"),
         "absurd"},
        {"tileset columns negative",
         mapWith("",
                 "<tileset firstgid=\"30\" name=\"odd\" tilewidth=\"32\" "
                 "tileheight=\"16\" columns=\"-3\"/>"),
         "absurd"},
    };
    AssetFolder folder;
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "broken" + std::to_string(n++) + ".tmx";
        folder.write(name, c.text);
        MissingEvents missing;
        EXPECT_FALSE(loadTmx(name)) << c.label;
        // The report must come under the map's name even when the trouble lies in another file, as
        // with gone.tsx.
        EXPECT_TRUE(missing.reported(name, c.why)) << c.label;
    }
}

TEST(Tmx, MissingFileIsReported) {
    AssetFolder folder;
    MissingEvents missing;
    EXPECT_FALSE(loadTmx("maze/absent.tmx"));
    EXPECT_TRUE(missing.reported("maze/absent.tmx", "not found"));
}

}  // namespace
