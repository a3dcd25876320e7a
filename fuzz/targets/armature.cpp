// Skeletal files: registered over a real atlas, every armature made, its first movement played a
// few frames and drawn.
#include "engine/Armature.h"

#include "FuzzSupport.h"
#include "engine/ArmatureData.h"

using namespace tuffles::fuzz;

namespace {
constexpr int kFrames = 12;
// Twelve steps of a sixtieth play 0.2 seconds of the movement.
constexpr float kFrame = 1.f / 60.f;
// Bounds the work that a single input listing many armatures can cause.
constexpr size_t kMaxArmatures = 4;

// Two frames that lie inside the 64 x 32 picture: body.png fills rows 0 to 15 and head.png rows 16
// to 31.
constexpr const char* kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>body.png</key><dict><key>frame</key><string>{{0,0},{32,16}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceSize</key><string>{32,16}</string></dict>
<key>head.png</key><dict><key>frame</key><string>{{0,16},{16,16}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>skeleton.png</string><key>size</key><string>{64,32}</string></dict></dict></plist>
)";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    beginInput();
    // Picture and atlas are written before registration, which is given their names along with the
    // input's.
    writePicture("skeleton.png", 64, 32);
    writeAsset("skeleton.plist", kAtlas);
    const std::string file = writeAsset("fuzz.ExportJson", data, size);
    auto& manager = engine::ArmatureDataManager::instance();
    if (!manager.addArmatureFileInfo("skeleton.png", "skeleton.plist", file))
        return 0;
    // The manager was given the file by name; this second reading supplies the list of armature
    // names to create.
    auto parsed = engine::loadArmatureFile(file);
    if (!parsed)
        return 0;
    CountingRenderer renderer;
    for (size_t a = 0; a < parsed->armatures.size() && a < kMaxArmatures; ++a) {
        auto armature = engine::Armature::create(parsed->armatures[a].name);
        if (!armature)
            continue;
        armature->getAnimation()->playByIndex(0);
        for (int i = 0; i < kFrames; ++i) {
            armature->update(kFrame);
            // Draws on steps 0, 4 and 8, so poses at different times are visited without paying
            // for a draw on each step.
            if (i % 4 == 0)
                armature->visit(renderer, engine::AffineTransform::identity(), 255);
        }
    }
    return 0;
}
