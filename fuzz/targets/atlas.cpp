// Sprite-frame atlases: the property list read as an atlas over a real picture, every frame made
// into a sprite and drawn.
#include "FuzzSupport.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using namespace tuffles::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    beginInput();
    writePicture("atlas.png", 64, 64);
    auto& cache = engine::SpriteFrameCache::instance();
    const std::string file = writeAsset("atlas.plist", data, size);
    if (!cache.addSpriteFramesWithFile(file, "atlas.png"))
        return 0;
    CountingRenderer renderer;
    for (const std::string& name : cache.frameNamesOf(file))
        if (auto sprite = engine::Sprite::createWithSpriteFrameName(name))
            sprite->visit(renderer, engine::AffineTransform::identity(), 255);
    return 0;
}
