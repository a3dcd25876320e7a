#pragma once
// A Tiled map as nodes: one TMXLayer child per tile layer (z-order and tag are the layer's index in
// the file), object groups as data. Tile coordinates count from the top-left tile; object positions
// are from the map's bottom-left.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TmxMap.h"

namespace engine {

class TMXLayer : public Node {
  public:
    // textures: one per tileset of the map (null where a picture is missing or unused).
    static RefPtr<TMXLayer> create(const TmxMapData& map, const TmxLayer& layer,
                                   const std::vector<RefPtr<Texture2D>>& textures);

    const std::string& getLayerName() const { return data_.name; }
    // In tiles.
    Size getLayerSize() const { return Size(float(data_.width), float(data_.height)); }
    Size getMapTileSize() const { return mapTileSize_; }
    // The tile id without flip bits; 0 (no tile) outside the layer.
    uint32_t tileGIDAt(const Vec2& tileCoordinate) const;
    uint32_t tileFlagsAt(const Vec2& tileCoordinate) const;
    // A tile's bottom-left corner in the layer's space.
    Vec2 positionAt(const Vec2& tileCoordinate) const;
    // Outside the layer nothing changes; 0 clears the tile.
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    void removeTileAt(const Vec2& tileCoordinate) { setTileGID(0, tileCoordinate); }
    std::string getProperty(const std::string& name) const;

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;
    std::string displayName() const override { return data_.name; }

  private:
    struct TilesetTexture {
        TmxTileset tileset;
        RefPtr<Texture2D> texture;
    };
    // Tiles from column x0 to x1 and row y0 to y1 (rows counted from the top), inclusive.
    struct TileRange {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool operator==(const TileRange&) const = default;
    };
    // The quads of one frame, in screen space and batched by texture, kept while nothing they
    // depend on changes: most frames show a map standing still.
    struct DrawnQuads {
        AffineTransform world;
        uint8_t opacity = 0;
        Color3B color;
        TileRange range;
        bool valid = false;
        std::vector<std::pair<Texture2D*, std::vector<Quad>>> batches;
    };
    bool tileQuad(size_t index, Quad& quad, Texture2D*& texture) const;
    // The tiles that can reach into the screen under the world transform.
    TileRange visibleTiles(const AffineTransform& world) const;
    void buildQuads(const AffineTransform& world, uint8_t opacity, const TileRange& range);

    TmxLayer data_;
    Size mapTileSize_;
    std::vector<TilesetTexture> tilesets_;
    DrawnQuads drawn_;
};

class TMXTiledMap : public Node {
  public:
    // Null when the map is missing or malformed (reported). Tileset pictures are looked up beside
    // the map; a missing one is reported and its tiles are not drawn.
    static RefPtr<TMXTiledMap> create(const std::string& tmxFile);

    TMXLayer* layerNamed(const std::string& name) const;
    const TmxObjectGroup* objectGroupNamed(const std::string& name) const { return data_.objectGroup(name); }
    const std::vector<TmxObjectGroup>& getObjectGroups() const { return data_.objectGroups; }
    // In tiles, and the size of one tile in points.
    Size getMapSize() const { return Size(float(data_.width), float(data_.height)); }
    Size getTileSize() const { return Size(float(data_.tileWidth), float(data_.tileHeight)); }
    std::string getProperty(const std::string& name) const;
    const TmxMapData& data() const { return data_; }
    std::string displayName() const override { return fileName_; }

  private:
    TmxMapData data_;
    std::string fileName_;
};

}  // namespace engine
