#pragma once
// Tiled TMX maps (orthogonal), read into plain data. Tile coordinates count from the top-left
// tile; object positions are given with the origin at the map's bottom-left.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using TmxProperties = std::map<std::string, std::string>;

// Flip bits Tiled stores in the top of a gid.
inline constexpr uint32_t kTmxFlipHorizontal = 0x80000000u;
inline constexpr uint32_t kTmxFlipVertical = 0x40000000u;
inline constexpr uint32_t kTmxFlipDiagonal = 0x20000000u;
inline constexpr uint32_t kTmxRotatedHex = 0x10000000u;
inline constexpr uint32_t kTmxFlagMask =
    kTmxFlipHorizontal | kTmxFlipVertical | kTmxFlipDiagonal | kTmxRotatedHex;

struct TmxTileset {
    std::string name;
    uint32_t firstGid = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;
    int margin = 0;
    int tileCount = 0;
    int columns = 0;
    std::string imageSource;  // as written, relative to the map's folder (or the .tsx file's)
    int imageWidth = 0;
    int imageHeight = 0;
    TmxProperties properties;
};

struct TmxLayer {
    std::string name;
    int width = 0;  // in tiles
    int height = 0;
    float opacity = 1;
    bool visible = true;
    std::vector<uint32_t> tiles;  // raw values, flip bits included, row by row from the top
    TmxProperties properties;

    // The tile id at a tile coordinate, without flip bits; 0 (no tile) outside the layer.
    uint32_t gidAt(int x, int y) const;
    // The flip bits at a tile coordinate.
    uint32_t flagsAt(int x, int y) const;
};

struct TmxObject {
    std::string name;
    std::string type;
    float x = 0;  // from the map's left
    float y = 0;  // from the map's bottom to the object's bottom
    float width = 0;
    float height = 0;
    uint32_t gid = 0;
    TmxProperties properties;

    // A property, or the object's own "name", "type", "x", "y", "width", "height" as text.
    std::string property(const std::string& key) const;
};

struct TmxObjectGroup {
    std::string name;
    std::vector<TmxObject> objects;
    TmxProperties properties;

    const TmxObject* object(std::string_view name) const;
};

struct TmxMapData {
    std::string orientation = "orthogonal";
    std::string folder;  // of the map file, ending in '/' (empty when the name has none)
    int width = 0;       // in tiles
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    std::vector<TmxTileset> tilesets;
    std::vector<TmxLayer> layers;
    std::vector<TmxObjectGroup> objectGroups;
    TmxProperties properties;

    const TmxLayer* layer(std::string_view name) const;
    const TmxObjectGroup* objectGroup(std::string_view name) const;
    // The tileset a gid belongs to (the last with firstGid <= gid), null for 0 or none.
    const TmxTileset* tilesetFor(uint32_t gid) const;
};

// Reads through the file search paths (external .tsx tilesets too). A missing or malformed file is
// reported (log + `missing` event naming it) and gives nothing.
[[nodiscard]] std::optional<TmxMapData> loadTmx(const std::string& fileName);
[[nodiscard]] std::optional<TmxMapData> parseTmx(std::string_view xml, const std::string& fileName);

}  // namespace engine
