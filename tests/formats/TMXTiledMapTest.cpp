/*
 * Loads a small tile map from a temporary folder and checks what it turns into: layers as child
 * nodes, object groups as data, and quads in a recorded draw. The expected numbers are worked out
 * from the map text and the picture that writeMap stores. Tile coordinates count rows from the top
 * while node positions count y from the bottom, so rows flip between the two. Tests that care how
 * the picture is loaded clear the shared texture cache first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "engine/Codec.h"
#include "engine/Image.h"
#include "engine/TMXTiledMap.h"
#include "engine/TextureCache.h"

using namespace engine;
using formats_test::AssetFolder;
using formats_test::MissingEvents;
using formats_test::RecordingRenderer;

namespace {

// A 3 x 2 map of 16 x 8 tiles. The tileset picture holds 2 x 2 tiles of 16 x 8 with 1 pixel
// margin and 2 pixels spacing: 1 + 16 + 2 + 16 + 1 = 36 wide, 1 + 8 + 2 + 8 + 1 = 20 high.
constexpr const char* kMap =
    R"(<map orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="8">
 <properties><property name="music" value="maze.mp3"/></properties>
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="8" spacing="2" margin="1">
  <image source="tiles.png" width="36" height="20"/>
 </tileset>
 <layer name="Background" width="3" height="2">
  <properties><property name="kind" value="floor"/></properties>
  <data encoding="csv">1,2,0,
3,2147483652,1</data>
 </layer>
 <layer name="Meta" width="3" height="2" visible="0"><data encoding="csv">0,0,1,1,0,0</data></layer>
 <objectgroup name="animals"><object name="lion" x="16" y="0" width="16" height="8"/></objectgroup>
</map>)";

// The picture is stored beside the map because the map names it relative to its own folder. Its
// size must match the one in the map text, as the expected texture coordinates are fractions of 36
// and 20.
void writeMap(const AssetFolder& folder) {
    Image tiles;
    tiles.width = 36;
    tiles.height = 20;
    tiles.rgba.assign(36 * 20 * 4, 255);
    folder.write("maze/map.tmx", kMap);
    folder.write("maze/tiles.png", encodePng(tiles));
}

TEST(TMXTiledMap, LayersObjectsAndSizes) {
    AssetFolder folder;
    writeMap(folder);
    TextureCache::instance().removeAllTextures();
    MissingEvents missing;
    auto map = TMXTiledMap::create("maze/map.tmx");
    ASSERT_TRUE(map);
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(missing.lines().empty()) << missing.lines().front();
    EXPECT_EQ(map->getMapSize(), Size(3, 2));
    EXPECT_EQ(map->getTileSize(), Size(16, 8));
    EXPECT_EQ(map->getContentSize(), Size(48, 16));
    EXPECT_EQ(map->getProperty("music"), "maze.mp3");
    EXPECT_EQ(map->getChildrenCount(), 2u);
    TMXLayer* meta = map->layerNamed("Meta");
    TMXLayer* background = map->layerNamed("Background");
    ASSERT_TRUE(meta && background);
    EXPECT_EQ(map->layerNamed("Roof"), nullptr);
    EXPECT_EQ(background->getZOrder(), 0);
    EXPECT_EQ(meta->getZOrder(), 1);
    EXPECT_EQ(meta->getTag(), 1);
    EXPECT_FALSE(meta->isVisible());
    EXPECT_EQ(background->getLayerSize(), Size(3, 2));
    EXPECT_EQ(background->getMapTileSize(), Size(16, 8));
    EXPECT_EQ(background->getProperty("kind"), "floor");
    EXPECT_EQ(meta->tileGIDAt(Vec2(2, 0)), 1u);
    EXPECT_EQ(meta->tileGIDAt(Vec2(1, 0)), 0u);
    // The map text holds 2147483652 in this cell, which is 2^31 + 4: the top bit is the horizontal
    // flip and is split off, leaving gid 4.
    EXPECT_EQ(background->tileGIDAt(Vec2(1, 1)), 4u);
    EXPECT_EQ(background->tileFlagsAt(Vec2(1, 1)), kTmxFlipHorizontal);
    // Cells outside the layer read as 0, the same as an empty cell, even for a coordinate as large
    // as 1e9.
    for (Vec2 outside : {Vec2(-1, -1), Vec2(3, 0), Vec2(0, 2), Vec2(1e9f, 0)})
        EXPECT_EQ(meta->tileGIDAt(outside), 0u) << outside.x << "," << outside.y;
    // The bottom-left corner of a cell is (column * 16, (2 - 1 - row) * 8), so the top row sits at
    // y 8 and the bottom row at 0.
    EXPECT_EQ(background->positionAt(Vec2(0, 0)), Vec2(0, 8));
    EXPECT_EQ(background->positionAt(Vec2(2, 1)), Vec2(32, 0));
    const TmxObjectGroup* animals = map->objectGroupNamed("animals");
    ASSERT_NE(animals, nullptr);
    const TmxObject* lion = animals->object("lion");
    ASSERT_NE(lion, nullptr);
    EXPECT_FLOAT_EQ(lion->x, 16);
    EXPECT_FLOAT_EQ(lion->y, 8);  // 16 - 0 - 8
    EXPECT_EQ(map->objectGroupNamed("food"), nullptr);
}

TEST(TMXTiledMap, SetTileChangesOnlyInside) {
    AssetFolder folder;
    writeMap(folder);
    auto map = TMXTiledMap::create("maze/map.tmx");
    ASSERT_TRUE(map);
    TMXLayer* meta = map->layerNamed("Meta");
    // The first two cells hold 1 in the map text, so both changes show. The write at (5, 5) falls
    // outside the 3 x 2 layer and must be ignored.
    meta->setTileGID(3, Vec2(0, 1));
    meta->removeTileAt(Vec2(2, 0));
    meta->setTileGID(3, Vec2(5, 5));
    EXPECT_EQ(meta->tileGIDAt(Vec2(0, 1)), 3u);
    EXPECT_EQ(meta->tileGIDAt(Vec2(2, 0)), 0u);
}

TEST(TMXTiledMap, DrawsEachTileFromItsTilesetCell) {
    AssetFolder folder;
    writeMap(folder);
    TextureCache::instance().removeAllTextures();
    auto map = TMXTiledMap::create("maze/map.tmx");
    ASSERT_TRUE(map);
    map->setPosition(100, 50);
    RecordingRenderer renderer;
    map->visit(renderer, AffineTransform::identity(), 255);
    // Background has 5 tiles; Meta is hidden.
    ASSERT_EQ(renderer.draws.size(), 5u);
    // The tiles share one picture, so the whole layer goes out in a single call.
    EXPECT_EQ(renderer.calls, 1u);
    Texture2D* texture = TextureCache::instance().textureForKey("maze/tiles.png");
    ASSERT_NE(texture, nullptr);
    for (const auto& d : renderer.draws) EXPECT_EQ(d.texture, texture);
    // Gid 1 at (0, 0) (top row): cell bottom-left at (0, 8) in the map, so (100, 58) on screen;
    // its picture cell starts at the margin.
    const Quad& first = renderer.draws[0].quad;
    EXPECT_FLOAT_EQ(first.bl.x, 100);
    EXPECT_FLOAT_EQ(first.bl.y, 58);
    EXPECT_FLOAT_EQ(first.tr.x, 116);
    EXPECT_FLOAT_EQ(first.tr.y, 66);
    EXPECT_FLOAT_EQ(first.tl.u, 1.f / 36);
    EXPECT_FLOAT_EQ(first.tl.v, 1.f / 20);
    EXPECT_FLOAT_EQ(first.br.u, 17.f / 36);
    EXPECT_FLOAT_EQ(first.br.v, 9.f / 20);
    // Gid 4 flipped horizontally at (1, 1): second column and row of the picture, u mirrored.
    auto flipped = std::find_if(renderer.draws.begin(), renderer.draws.end(),
                                [](const auto& d) { return d.quad.bl.x == 116 && d.quad.bl.y == 50; });
    ASSERT_NE(flipped, renderer.draws.end());
    // The second column spans 1 + 16 + 2 = 19 to 35 and the second row starts at 1 + 8 + 2 = 11.
    // The flip swaps the left and right u, so the left edge gets 35.
    EXPECT_FLOAT_EQ(flipped->quad.bl.u, 35.f / 36);
    EXPECT_FLOAT_EQ(flipped->quad.br.u, 19.f / 36);
    EXPECT_FLOAT_EQ(flipped->quad.tl.v, 11.f / 20);
}

TEST(TMXTiledMap, MissingTilesetPictureKeepsTheData) {
    AssetFolder folder;
    folder.write("maze/map.tmx", kMap);
    // Other tests load a picture under the same key, and a cached texture would hide that this one
    // is absent.
    TextureCache::instance().removeAllTextures();
    MissingEvents missing;
    auto map = TMXTiledMap::create("maze/map.tmx");
    ASSERT_TRUE(map);
    EXPECT_TRUE(missing.reported("maze/tiles.png"));
    EXPECT_EQ(map->layerNamed("Meta")->tileGIDAt(Vec2(3 - 1, 0)), 1u);
    RecordingRenderer renderer;
    map->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_TRUE(renderer.draws.empty());
}

TEST(TMXTiledMap, BrokenMapGivesNull) {
    AssetFolder folder;
    folder.write("maze/bad.tmx", std::string("<map width=\"3\""));
    MissingEvents missing;
    EXPECT_FALSE(TMXTiledMap::create("maze/bad.tmx"));
    EXPECT_TRUE(missing.reported("maze/bad.tmx", "bad XML"));
    // A second recorder is needed because the first already holds an event and reported accepts
    // exactly one.
    MissingEvents again;
    EXPECT_FALSE(TMXTiledMap::create("maze/none.tmx"));
    EXPECT_TRUE(again.reported("maze/none.tmx", "not found"));
}

}  // namespace
