// Tile maps: the map read, its node built over a real tileset picture, and drawn.
#include "FuzzSupport.h"
#include "engine/TMXTiledMap.h"

using namespace tuffles::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    beginInput();
    writePicture("tiles.png", 64, 64);
    auto map = engine::TMXTiledMap::create(writeAsset("fuzz.tmx", data, size));
    if (!map)
        return 0;
    CountingRenderer renderer;
    map->visit(renderer, engine::AffineTransform::identity(), 255);
    return 0;
}
