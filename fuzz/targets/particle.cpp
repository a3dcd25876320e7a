// Particle files: the system made from the file, run for half a second and drawn.
#include "FuzzSupport.h"
#include "engine/ParticleSystem.h"

using namespace tuffles::fuzz;

namespace {
constexpr int kFrames = 30;
constexpr float kFrame = 1.f / 60.f;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    beginInput();
    writePicture("particle.png", 8, 8);
    auto system = engine::ParticleSystem::create(writeAsset("fuzz.plist", data, size));
    if (!system)
        return 0;
    CountingRenderer renderer;
    for (int i = 0; i < kFrames; ++i) {
        system->update(kFrame);
        if (i % 10 == 0)
            system->visit(renderer, engine::AffineTransform::identity(), 255);
    }
    return 0;
}
