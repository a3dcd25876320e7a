/*
 * Builds a benchmark fixture in memory and writes it out as two files, overwriting earlier ones of
 * the same names. The picture comes first, then the layer's tile ids are packed, compressed and
 * put as text into the map's XML. The constants tie the two together, so picture size, ids and XML
 * attributes change as one.
 */
#pragma once
// A tile map as large as the TMX reader accepts (4096 x 4096 tiles of 32 points, one zlib-compressed
// layer), written with its tileset picture into a folder, for the frame cost of drawing it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Codec.h"
#include "engine/Image.h"

namespace bench {

inline constexpr int kHugeMapTiles = 4096;
inline constexpr int kHugeMapTileSide = 32;
// Sets both the picture's width and the range of ids, so no cell names a tile beyond the picture's
// edge.
inline constexpr int kHugeMapTilesetTiles = 4;

// Writes huge.tmx and its picture into folder; returns the map's full path.
inline std::string writeHugeMap(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    engine::Image tiles;
    tiles.width = kHugeMapTileSide * kHugeMapTilesetTiles;
    tiles.height = kHugeMapTileSide;
    tiles.rgba.resize(static_cast<size_t>(tiles.width) * tiles.height * 4);
    // The low two bits are set in every byte, so no alpha is zero and no pixel is fully
    // transparent; byte 3 becomes 21 | 3 = 23.
    for (size_t i = 0; i < tiles.rgba.size(); ++i) tiles.rgba[i] = static_cast<uint8_t>(i * 7 | 3);
    std::vector<uint8_t> png = engine::encodePng(tiles);
    std::ofstream(folder / "huge_tiles.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    std::vector<uint8_t> gids;
    gids.reserve(size_t{kHugeMapTiles} * kHugeMapTiles * 4);
    for (int y = 0; y < kHugeMapTiles; ++y)
        for (int x = 0; x < kHugeMapTiles; ++x) {
            // Ids start at 1 because 0 marks an empty cell in TMX. Neighbours differ: x 2, y 1
            // gives 4, and x 3, y 1 wraps to 1.
            const uint32_t gid = 1 + static_cast<uint32_t>((x + y) % kHugeMapTilesetTiles);
            // TMX wants each id as four bytes, lowest first, so 4 is stored as 4, 0, 0, 0.
            for (int b = 0; b < 4; ++b) gids.push_back(static_cast<uint8_t>(gid >> (8 * b)));
        }
    const std::string data = engine::base64Encode(engine::deflateBytes(gids));
    const std::string side = std::to_string(kHugeMapTiles);
    const std::string tile = std::to_string(kHugeMapTileSide);
    std::filesystem::path map = folder / "huge.tmx";
    // The image source is relative, so it must match the picture's file name above. The temporary
    // stream closes at the end of the statement, before the path is returned.
    std::ofstream(map) << "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\""
                       << side << "\" height=\"" << side << "\" tilewidth=\"" << tile << "\" tileheight=\""
                       << tile << "\">\n <tileset firstgid=\"1\" name=\"huge\" tilewidth=\"" << tile
                       << "\" tileheight=\"" << tile << "\">\n  <image source=\"huge_tiles.png\" width=\""
                       << tiles.width << "\" height=\"" << tiles.height
                       << "\"/>\n </tileset>\n <layer name=\"ground\" width=\"" << side << "\" height=\""
                       << side << "\">\n  <data encoding=\"base64\" compression=\"zlib\">" << data
                       << "</data>\n </layer>\n</map>\n";
    return map.string();
}

}  // namespace bench
