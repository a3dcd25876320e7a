// A layer draws only the tiles that reach into the screen, whatever the map's place, scale and
// rotation, and keeps its quads from frame to frame until the map moves or a tile changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/TMXTiledMap.h"
#include "engine/TextureCache.h"

using namespace engine;
using formats_test::AssetFolder;
using formats_test::RecordingRenderer;

namespace {

// 300 x 200 cells of 16 points, every cell filled, with tiles 16 wide and 40 high: each rises past
// the two rows above its own, so cells below the screen can still reach into it.
constexpr int kColumns = 300;
constexpr int kRows = 200;
constexpr float kCell = 16;
constexpr float kTileHigh = 40;

std::string bigMap() {
    std::string csv;
    for (int i = 0; i < kColumns * kRows; ++i) csv += (i ? "," : "") + std::to_string(1 + i % 2);
    return R"(<map orientation="orthogonal" width=")" + std::to_string(kColumns) + R"(" height=")" +
           std::to_string(kRows) + R"(" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="40"><image source="tall.png" width="32" height="40"/></tileset>
 <layer name="ground" width=")" +
           std::to_string(kColumns) + R"(" height=")" + std::to_string(kRows) + R"("><data encoding="csv">)" +
           csv + "</data></layer>\n</map>";
}

RefPtr<TMXTiledMap> loadBigMap(const AssetFolder& folder) {
    Image tiles;
    tiles.width = 32;
    tiles.height = 40;
    tiles.rgba.assign(32 * 40 * 4, 255);
    folder.write("big/tiles.tmx", bigMap());
    folder.write("big/tall.png", encodePng(tiles));
    TextureCache::instance().removeAllTextures();
    return TMXTiledMap::create("big/tiles.tmx");
}

struct Placement {
    const char* what;
    Vec2 position;
    float scale;
    float rotation;
};

const Placement kPlacements[] = {
    {"at the origin", {0, 0}, 1, 0},
    {"scrolled into the middle", {-1234.5f, -987.25f}, 1, 0},
    {"scrolled to the far corner", {-(kColumns * kCell) + 600, -(kRows* kCell) + 300}, 1, 0},
    {"shrunk to fit", {10, 10}, 0.2f, 0},
    {"enlarged", {-3000, -2000}, 2.5f, 0},
    {"turned", {-800, -700}, 1, 30},
    {"partly off the left and bottom", {700, 500}, 1, 0},
    {"wholly off the screen", {5000, 5000}, 1, 0},
};

// Corners of a drawn quad's box.
struct Box {
    float minX, minY, maxX, maxY;
};

Box boxOf(const Quad& q) {
    Box b{q.bl.x, q.bl.y, q.bl.x, q.bl.y};
    for (const Vertex* v : {&q.br, &q.tl, &q.tr}) {
        b.minX = std::min(b.minX, v->x);
        b.minY = std::min(b.minY, v->y);
        b.maxX = std::max(b.maxX, v->x);
        b.maxY = std::max(b.maxY, v->y);
    }
    return b;
}

bool meetsScreen(const Box& b, float margin) {
    const Size screen = Director::getInstance()->getWinSize();
    return b.maxX > -margin && b.minX < screen.width + margin && b.maxY > -margin &&
           b.minY < screen.height + margin;
}

// Whether a corner of the quad lies on the screen: then the tile shows, however the map is turned.
bool cornerOnScreen(const Quad& q) {
    const Size screen = Director::getInstance()->getWinSize();
    for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
        if (v->x > 0 && v->x < screen.width && v->y > 0 && v->y < screen.height)
            return true;
    return false;
}

// The cell a drawn quad stands for, told by its bottom-left corner taken back into the map.
std::pair<int, int> cellOf(const Quad& q, const AffineTransform& toMap) {
    Vec2 corner = toMap.apply(Vec2(q.bl.x, q.bl.y));
    return {int(std::lround(corner.x / kCell)), int(std::lround(corner.y / kCell))};
}

TEST(TMXCulling, EveryTileReachingIntoTheScreenIsDrawnAndFewOthers) {
    AssetFolder folder;
    auto map = loadBigMap(folder);
    ASSERT_TRUE(map);
    TMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    for (const Placement& p : kPlacements) {
        map->setPosition(p.position);
        map->setScale(p.scale);
        map->setRotation(p.rotation);
        const AffineTransform world = map->nodeToWorldTransform();
        // Every cell's tile as the whole layer would draw it, then the ones seen on the screen.
        std::set<std::pair<int, int>> expected;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x) {
                Vec2 corner = layer->positionAt(Vec2(float(x), float(y)));
                Quad q;
                q.bl = {corner.x, corner.y, 0, 0, {}};
                q.br = {corner.x + kCell, corner.y, 0, 0, {}};
                q.tl = {corner.x, corner.y + kTileHigh, 0, 0, {}};
                q.tr = {corner.x + kCell, corner.y + kTileHigh, 0, 0, {}};
                for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                    Vec2 s = world.apply(Vec2(v->x, v->y));
                    v->x = s.x;
                    v->y = s.y;
                }
                if (cornerOnScreen(q))
                    expected.insert(cellOf(q, world.inverse()));
            }
        RecordingRenderer renderer;
        map->visit(renderer, AffineTransform::identity(), 255);
        std::set<std::pair<int, int>> drawn;
        // One cell's size on the screen, for the few tiles drawn at the edges.
        const float edge = 2 * kTileHigh * p.scale;
        for (const auto& d : renderer.draws) {
            drawn.insert(cellOf(d.quad, world.inverse()));
            // A turned map is culled by the box around the screen's place on it: its corners show.
            if (p.rotation == 0) {
                EXPECT_TRUE(meetsScreen(boxOf(d.quad), edge))
                    << p.what << ": a tile far off the screen is drawn";
            }
        }
        EXPECT_TRUE(std::includes(drawn.begin(), drawn.end(), expected.begin(), expected.end()))
            << p.what << ": " << expected.size() << " tiles meet the screen, " << drawn.size() << " drawn";
        // Beyond the tiles seen: a band along the edges (and the corners of a turned screen's box).
        constexpr size_t kEdgeBand = 200;
        EXPECT_LE(renderer.draws.size(), 2 * expected.size() + kEdgeBand) << p.what;
    }
}

TEST(TMXCulling, QuadsAreKeptUntilTheMapMovesOrATileChanges) {
    AssetFolder folder;
    auto map = loadBigMap(folder);
    ASSERT_TRUE(map);
    TMXLayer* layer = map->layerNamed("ground");
    map->setPosition(-100, -100);
    auto draw = [&] {
        RecordingRenderer renderer;
        map->visit(renderer, AffineTransform::identity(), 255);
        return renderer.draws;
    };
    auto first = draw();
    auto again = draw();
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_FLOAT_EQ(first[i].quad.bl.x, again[i].quad.bl.x);

    map->setPosition(-101, -100);
    auto moved = draw();
    ASSERT_FALSE(moved.empty());
    EXPECT_FLOAT_EQ(moved.front().quad.bl.x, first.front().quad.bl.x - 1) << "the quads follow the map";

    // Column 6 of the eighth row from the bottom: (96, 112) in the map, on the screen at the left edge.
    const Vec2 cell(6, float(kRows - 1 - 7));
    const size_t before = moved.size();
    layer->removeTileAt(cell);
    auto cleared = draw();
    EXPECT_EQ(cleared.size(), before - 1) << "a removed tile is no longer drawn";

    layer->setOpacity(128);
    auto faded = draw();
    ASSERT_FALSE(faded.empty());
    EXPECT_EQ(faded.front().quad.bl.color.a, 128);
}

}  // namespace
