/*
 * Turns a parsed TMX map into a node with one child layer per map layer, and draws each layer as
 * batches of textured quads. Creating the map loads the pictures of the tilesets in use and hands
 * every layer the same texture list, matched to the tilesets by index. On each draw a layer works
 * out which cells the screen can show, and rebuilds its world-space quads only when something they
 * depend on has changed. Tile coordinates count rows from the top, while node positions count from
 * the bottom, so several methods turn the row around.
 */
#include "engine/TMXTiledMap.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// Gives false for coordinates that are not finite, lie outside the layer, or point past the end of
// a short tile list. Flooring instead of truncating keeps -0.5 out of column 0. In a layer 10
// wide, (3.7, 2) gives 2 * 10 + 3 = 23.
bool tileIndex(const TmxLayer& layer, const Vec2& coordinate, size_t& index) {
    if (!std::isfinite(coordinate.x) || !std::isfinite(coordinate.y))
        return false;
    int x = static_cast<int>(std::floor(coordinate.x));
    int y = static_cast<int>(std::floor(coordinate.y));
    if (x < 0 || y < 0 || x >= layer.width || y >= layer.height)
        return false;
    index = static_cast<size_t>(y) * layer.width + x;
    return index < layer.tiles.size();
}

// Tileset pictures are written relative to the map's folder.
std::string picturePath(const std::string& folder, const std::string& source) {
    if (source.empty() || source.front() == '/')
        return source;
    // The picture beside the map wins when both paths exist. When neither does, the path beside
    // the map is still the one returned.
    std::string beside = folder + source;
    return FileUtils::instance().isFileExist(beside) || !FileUtils::instance().isFileExist(source) ? beside
                                                                                                   : source;
}

// Exact comparison is enough here: a tiny difference merely causes a rebuild, while a tolerance
// could leave quads slightly out of place.
bool sameTransform(const AffineTransform& p, const AffineTransform& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

// A missing property and one with an empty value look the same to the caller.
std::string propertyOf(const TmxProperties& properties, const std::string& name) {
    auto it = properties.find(name);
    return it == properties.end() ? std::string() : it->second;
}

}  // namespace

// The textures run parallel to map.tilesets. A tileset without a texture is still listed with
// null, so its gids keep their owner and tileQuad skips them instead of taking them for an earlier
// tileset's.
RefPtr<TMXLayer> TMXLayer::create(const TmxMapData& map, const TmxLayer& layer,
                                  const std::vector<RefPtr<Texture2D>>& textures) {
    auto node = makeRef<TMXLayer>();
    node->data_ = layer;
    node->mapTileSize_ = Size(float(map.tileWidth), float(map.tileHeight));
    node->setContentSize(Size(float(layer.width * map.tileWidth), float(layer.height * map.tileHeight)));
    node->setVisible(layer.visible);
    // Clamping comes before the scaling so that the narrowing cast cannot wrap; 0.5 becomes 127.5
    // and rounds to 128.
    node->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(layer.opacity, 0.f, 1.f) * 255)));
    for (size_t i = 0; i < map.tilesets.size(); ++i)
        node->tilesets_.push_back({map.tilesets[i], i < textures.size() ? textures[i] : nullptr});
    return node;
}

// The flip bits are masked off. The result is 0 both for an empty cell and for a coordinate
// outside the layer.
uint32_t TMXLayer::tileGIDAt(const Vec2& tileCoordinate) const {
    size_t i = 0;
    return tileIndex(data_, tileCoordinate, i) ? data_.tiles[i] & ~kTmxFlagMask : 0;
}

uint32_t TMXLayer::tileFlagsAt(const Vec2& tileCoordinate) const {
    size_t i = 0;
    return tileIndex(data_, tileCoordinate, i) ? data_.tiles[i] & kTmxFlagMask : 0;
}

// Gives the bottom-left corner of the cell in the layer's own space, without a range check. With
// 10 rows of 32 by 32 cells, (2, 0) is at (64, 288).
Vec2 TMXLayer::positionAt(const Vec2& tileCoordinate) const {
    return Vec2(std::floor(tileCoordinate.x) * mapTileSize_.width,
                (float(data_.height) - 1 - std::floor(tileCoordinate.y)) * mapTileSize_.height);
}

// The value is stored as given, so it may carry flip bits, and 0 empties the cell. Coordinates
// outside the layer are ignored.
void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate) {
    size_t i = 0;
    if (tileIndex(data_, tileCoordinate, i)) {
        data_.tiles[i] = gid;
        // draw does not compare tiles, so without this mark it would go on showing the old quads.
        drawn_.valid = false;
    }
}

std::string TMXLayer::getProperty(const std::string& name) const {
    return propertyOf(data_.properties, name);
}

// Builds the quad in the layer's own space; buildQuads moves it into the world. The index must lie
// within data_.tiles. On false, neither output has been written.
bool TMXLayer::tileQuad(size_t index, Quad& quad, Texture2D*& texture) const {
    uint32_t raw = data_.tiles[index];
    uint32_t gid = raw & ~kTmxFlagMask;
    if (gid == 0)
        return false;
    // The owner is the tileset with the highest firstGid not above the gid, whatever the order of
    // the list. With first gids 1 and 101, gid 120 belongs to the second and has id 19 there.
    const TilesetTexture* owner = nullptr;
    for (const auto& entry : tilesets_)
        if (entry.tileset.firstGid <= gid && (!owner || entry.tileset.firstGid >= owner->tileset.firstGid))
            owner = &entry;
    if (!owner || !owner->texture)
        return false;
    const TmxTileset& ts = owner->tileset;
    const float texW = float(owner->texture->getPixelsWide());
    const float texH = float(owner->texture->getPixelsHigh());
    const int stepX = ts.tileWidth + ts.spacing;
    const int stepY = ts.tileHeight + ts.spacing;
    // When the column count is not given, it follows from the picture's width. The last column has
    // no spacing after it, hence the added spacing: width 136, margin 1, spacing 2 and tiles of 32
    // give (136 - 2 + 2) / 34 = 4.
    int columns = ts.columns > 0 ? ts.columns : (static_cast<int>(texW) - 2 * ts.margin + ts.spacing) / stepX;
    if (columns <= 0 || texW <= 0 || texH <= 0)
        return false;
    const uint32_t id = gid - ts.firstGid;
    // Ids run along the rows of the picture: with 8 columns, id 19 is column 3, row 2.
    const float px = float(ts.margin) + float(id % static_cast<uint32_t>(columns)) * float(stepX);
    const float py = float(ts.margin) + float(id / static_cast<uint32_t>(columns)) * float(stepY);
    // A tile that would reach past the picture's edge is not drawn.
    if (px + ts.tileWidth > texW || py + ts.tileHeight > texH)
        return false;

    const int x = static_cast<int>(index % data_.width);
    const int y = static_cast<int>(index / data_.width);
    // Tiles taller than the map's grid rise from their cell's bottom-left corner.
    const float left = float(x) * mapTileSize_.width;
    const float bottom = float(data_.height - 1 - y) * mapTileSize_.height;
    const float right = left + float(ts.tileWidth);
    const float top = bottom + float(ts.tileHeight);
    // v0 belongs to the upper edge of the tile in the picture, so the top corners of the quad take
    // v0 and the bottom ones v1.
    const float u0 = px / texW, u1 = (px + ts.tileWidth) / texW;
    const float v0 = py / texH, v1 = (py + ts.tileHeight) / texH;
    const Color3B& c = getColor();
    // The alpha is only a filler; buildQuads overwrites it with the opacity of the draw.
    const Color4B color(c.r, c.g, c.b, 255);
    quad.bl = {left, bottom, u0, v1, color};
    quad.br = {right, bottom, u1, v1, color};
    quad.tl = {left, top, u0, v0, color};
    quad.tr = {right, top, u1, v0, color};
    // Only the texture coordinates change places, so a flipped tile still covers the same area.
    // The order of flips matters: diagonal then horizontal turns the picture a quarter clockwise,
    // the reverse order counter-clockwise.
    auto swapUv = [](Vertex& a, Vertex& b) {
        std::swap(a.u, b.u);
        std::swap(a.v, b.v);
    };
    // Tiled applies the diagonal flip first, then the horizontal, then the vertical.
    if (raw & kTmxFlipDiagonal)
        swapUv(quad.bl, quad.tr);
    if (raw & kTmxFlipHorizontal) {
        swapUv(quad.bl, quad.br);
        swapUv(quad.tl, quad.tr);
    }
    if (raw & kTmxFlipVertical) {
        swapUv(quad.bl, quad.tl);
        swapUv(quad.br, quad.tr);
    }
    texture = owner->texture.get();
    return true;
}

// Finds the cells that may touch the screen by bringing the screen into the layer's space, which
// avoids transforming every cell. Both ends of the range are inclusive.
TMXLayer::TileRange TMXLayer::visibleTiles(const AffineTransform& world) const {
    TileRange none;
    // A zero determinant, as from a scale of 0, means the transform has no inverse.
    const float det = world.a * world.d - world.b * world.c;
    if (data_.width <= 0 || data_.height <= 0 || mapTileSize_.width <= 0 || mapTileSize_.height <= 0 ||
        det == 0 || !std::isfinite(det))
        return none;
    const Size screen = Director::getInstance()->getWinSize();
    const Rect seen = world.inverse().applyToRect(Rect(0, 0, screen.width, screen.height));
    if (!std::isfinite(seen.getMinX()) || !std::isfinite(seen.getMinY()) || !std::isfinite(seen.getMaxX()) ||
        !std::isfinite(seen.getMaxY()))
        return none;
    // A tile rises from its cell's bottom-left corner by its tileset's tile size, which may exceed
    // the grid's: cells that far left of or below the screen can still reach into it.
    float reachX = mapTileSize_.width;
    float reachY = mapTileSize_.height;
    for (const auto& entry : tilesets_) {
        reachX = std::max(reachX, float(entry.tileset.tileWidth));
        reachY = std::max(reachY, float(entry.tileset.tileHeight));
    }
    // The first cell whose tile ends past `from`, and the last that starts before `to`.
    auto firstCell = [](float from, float reach, float side, int count) {
        // With cells and tiles of 32 and the edge at 100, this gives floor(68 / 32) + 1 = 3, the
        // cell from 96 to 128; a reach of 64 gives 2. Clamping happens in float, before the cast,
        // so far-off edges cannot overflow the int.
        return static_cast<int>(std::clamp(std::floor((from - reach) / side) + 1, 0.0f, float(count)));
    };
    auto lastCell = [](float to, float side, int count) {
        // An edge at 200 gives cell 6, which starts at 192. An edge at exactly 192 gives 5, as
        // cell 6 would only touch it. The result -1 means that no cell starts before the edge.
        return static_cast<int>(std::clamp(std::ceil(to / side) - 1, -1.0f, float(count - 1)));
    };
    TileRange range;
    range.x0 = firstCell(seen.getMinX(), reachX, mapTileSize_.width, data_.width);
    range.x1 = lastCell(seen.getMaxX(), mapTileSize_.width, data_.width);
    // Rows from the bottom, then turned into rows from the top.
    const int bottomRow = firstCell(seen.getMinY(), reachY, mapTileSize_.height, data_.height);
    const int topRow = lastCell(seen.getMaxY(), mapTileSize_.height, data_.height);
    // Turning the rows around also swaps the ends: of 10 rows, 2 to 6 from the bottom are 3 to 7
    // from the top.
    range.y0 = data_.height - 1 - topRow;
    range.y1 = data_.height - 1 - bottomRow;
    if (range.x0 > range.x1 || range.y0 > range.y1)
        return none;
    return range;
}

// Rows go from top to bottom, so a tall tile is drawn over the row above it. The state stored at
// the end is what draw compares on the next frame.
void TMXLayer::buildQuads(const AffineTransform& world, uint8_t opacity, const TileRange& range) {
    drawn_.batches.clear();
    for (int y = range.y0; y <= range.y1; ++y) {
        for (int x = range.x0; x <= range.x1; ++x) {
            const size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(data_.width) + static_cast<size_t>(x);
            Quad q;
            Texture2D* texture = nullptr;
            if (i >= data_.tiles.size() || !tileQuad(i, q, texture))
                continue;
            for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                Vec2 p = world.apply(Vec2(v->x, v->y));
                v->x = p.x;
                v->y = p.y;
                v->color.a = opacity;
            }
            // Only the last batch may be extended. Textures A, B, A make three batches, because
            // joining the two A runs would change which tile covers which.
            if (drawn_.batches.empty() || drawn_.batches.back().first != texture)
                drawn_.batches.emplace_back(texture, std::vector<Quad>());
            drawn_.batches.back().second.push_back(q);
        }
    }
    drawn_.world = world;
    drawn_.opacity = opacity;
    drawn_.color = getColor();
    drawn_.range = range;
    drawn_.valid = true;
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    const TileRange range = visibleTiles(world);
    // The range is compared along with the transform because it also depends on the window size
    // and can change while the layer stands still.
    const bool same = drawn_.valid && drawn_.opacity == opacity && drawn_.color == getColor() &&
                      drawn_.range == range && sameTransform(drawn_.world, world);
    if (!same)
        buildQuads(world, opacity, range);
    for (const auto& [texture, quads] : drawn_.batches)
        renderer.drawQuads(texture, kBlendAlpha, quads.data(), quads.size());
}

// Gives null when the map cannot be loaded. A tileset that is unused or names no picture keeps a
// null texture.
RefPtr<TMXTiledMap> TMXTiledMap::create(const std::string& tmxFile) {
    auto data = loadTmx(tmxFile);
    if (!data)
        return nullptr;
    auto map = makeRef<TMXTiledMap>();
    map->fileName_ = tmxFile;
    map->data_ = std::move(*data);
    map->setContentSize(Size(float(map->data_.width * map->data_.tileWidth),
                             float(map->data_.height * map->data_.tileHeight)));
    // Only tilesets that some layer uses load their pictures, each once.
    const auto& tilesets = map->data_.tilesets;
    // Indexed like tilesets. The subtraction below relies on tilesetFor pointing into that same
    // vector.
    std::vector<bool> used(tilesets.size(), false);
    for (const auto& layer : map->data_.layers)
        for (uint32_t raw : layer.tiles)
            if (const TmxTileset* ts = map->data_.tilesetFor(raw))
                used[static_cast<size_t>(ts - tilesets.data())] = true;
    std::vector<RefPtr<Texture2D>> textures(tilesets.size());
    for (size_t i = 0; i < tilesets.size(); ++i)
        if (used[i] && !tilesets[i].imageSource.empty())
            textures[i] =
                TextureCache::instance().addImage(picturePath(map->data_.folder, tilesets[i].imageSource));
    // Layers are numbered from 0 in the order of the map data, and the number is passed to
    // addChild twice.
    int index = 0;
    for (const auto& layer : map->data_.layers) {
        map->addChild(TMXLayer::create(map->data_, layer, textures), index, index);
        ++index;
    }
    return map;
}

// Children of other types are passed over, and the first layer with the name wins. The pointer is
// borrowed from the child list; null means that no layer matches.
TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    for (const auto& child : getChildren())
        if (auto* layer = dynamic_cast<TMXLayer*>(child.get()); layer && layer->getLayerName() == name)
            return layer;
    return nullptr;
}

std::string TMXTiledMap::getProperty(const std::string& name) const {
    return propertyOf(data_.properties, name);
}

}  // namespace engine
