#include <rapidjson/document.h>

#include <stdexcept>

#include "Encode.h"
#include "PlistWriter.h"
#include "PngLayouts.h"
#include "Writers.h"
#include "engine/Codec.h"

namespace assetgen {
namespace {

constexpr int kDefaultTextureSide = 32;
constexpr int kBlendSourceAlpha = 770;  // GL_SRC_ALPHA
constexpr int kBlendOne = 1;            // GL_ONE: additive sparkle
constexpr int kGravityEmitter = 0;

// Keys must be string literals or live as long, because the property list refers to them without
// copying. The values are doubles, so even 90 is written as a real and not as an integer.
struct RealDefault {
    const char* key;
    double value;
};

// A burst of warm sparks falling under gravity; the manifest's "settings" override any of these.
const RealDefault kRealDefaults[] = {
    {"angle", 90},
    {"angleVariance", 30},
    {"duration", 1.5},
    {"finishColorAlpha", 0},
    {"finishColorBlue", 0.2},
    {"finishColorGreen", 0.8},
    {"finishColorRed", 1},
    {"finishColorVarianceAlpha", 0},
    {"finishColorVarianceBlue", 0},
    {"finishColorVarianceGreen", 0},
    {"finishColorVarianceRed", 0},
    {"finishParticleSize", 8},
    {"finishParticleSizeVariance", 0},
    {"gravityx", 0},
    {"gravityy", -300},
    {"maxRadius", 0},
    {"maxRadiusVariance", 0},
    {"minRadius", 0},
    {"minRadiusVariance", 0},
    {"particleLifespan", 1.2},
    {"particleLifespanVariance", 0.4},
    {"radialAccelVariance", 0},
    {"radialAcceleration", 0},
    {"rotatePerSecond", 0},
    {"rotatePerSecondVariance", 0},
    {"rotationEnd", 0},
    {"rotationEndVariance", 0},
    {"rotationStart", 0},
    {"rotationStartVariance", 0},
    {"sourcePositionVariancex", 40},
    {"sourcePositionVariancey", 40},
    {"sourcePositionx", 0},
    {"sourcePositiony", 0},
    {"speed", 320},
    {"speedVariance", 80},
    {"startColorAlpha", 1},
    {"startColorBlue", 0.2},
    {"startColorGreen", 0.9},
    {"startColorRed", 1},
    {"startColorVarianceAlpha", 0},
    {"startColorVarianceBlue", 0.4},
    {"startColorVarianceGreen", 0.4},
    {"startColorVarianceRed", 0.2},
    {"startParticleSize", 40},
    {"startParticleSizeVariance", 12},
    {"tangentialAccelVariance", 0},
    {"tangentialAcceleration", 0},
};

constexpr int kRadialEmitter = 1;
constexpr double kHalfTurnDegrees = 180;

double numberIn(const rapidjson::Value& plist, const char* key) {
    return plist.HasMember(key) && plist[key].IsNumber() ? plist[key].GetDouble() : 0;
}

// A gravity emitter with no forces, one source point and fixed speed and life sends each particle straight
// out at a steady pace; the radial emitter that grows its radius from 0 to speed × life along the opposite
// angle draws the same particles, using as many random numbers. Nothing else has such a twin.
bool hasRadialTwin(const rapidjson::Value& plist) {
    for (const char* key : {"gravityx", "gravityy", "speedVariance", "particleLifespanVariance",
                            "radialAcceleration", "radialAccelVariance", "tangentialAcceleration",
                            "tangentialAccelVariance", "sourcePositionVariancex", "sourcePositionVariancey"})
        if (numberIn(plist, key) != 0)
            return false;
    return true;
}

void makeRadial(rapidjson::Document& plist) {
    auto& alloc = plist.GetAllocator();
    auto set = [&](const char* key, double value) {
        if (plist.HasMember(key))
            plist[key] = value;
        else
            plist.AddMember(rapidjson::StringRef(key), value, alloc);
    };
    const double reach = numberIn(plist, "speed") * numberIn(plist, "particleLifespan");
    plist["emitterType"] = kRadialEmitter;
    set("angle", numberIn(plist, "angle") + kHalfTurnDegrees);
    set("maxRadius", 0);
    set("maxRadiusVariance", 0);
    set("minRadius", reach);
    set("minRadiusVariance", 0);
    set("rotatePerSecond", 0);
    set("rotatePerSecondVariance", 0);
}

}  // namespace

// The particle-designer property list. Its texture is written beside it and also embedded as
// base64 of the gzipped PNG, the two ways the designer stores it.
void writeParticle(const Asset& asset, PackWriter& pack) {
    const rapidjson::Value& desc = *asset.desc;
    const std::string texturePath = requireString(desc, "texture");
    if (folderOf(texturePath) != folderOf(asset.path))
        throw std::runtime_error("the particle texture " + texturePath + " must lie beside its plist");
    Size textureSize{kDefaultTextureSide, kDefaultTextureSide};
    if (desc.HasMember("textureSize"))
        textureSize = requireSize(desc, "textureSize");
    const Canvas disc = paintDisc(textureSize.w, textureSize.h);
    // The variant pack saves the white disc as the grey PNG an editor writes for it, and keeps it
    // in the file on its own for every other particle file (the designer's "embed" turned off).
    const int ordinal = pack.variants() ? pack.nextOrdinal("particle") : 0;
    const bool embed = !pack.variants() || ordinal % 2 == 1;
    const std::vector<uint8_t> png =
        pack.variants() ? encodePngLayout(disc, PngLayout::GreyAlpha) : encodePng(disc);

    rapidjson::Document plist(rapidjson::kObjectType);
    auto& alloc = plist.GetAllocator();
    for (const auto& d : kRealDefaults) plist.AddMember(rapidjson::StringRef(d.key), d.value, alloc);
    plist.AddMember("blendFuncDestination", kBlendOne, alloc);
    plist.AddMember("blendFuncSource", kBlendSourceAlpha, alloc);
    plist.AddMember("emitterType", kGravityEmitter, alloc);
    plist.AddMember("maxParticles", 200, alloc);
    plist.AddMember("configName", rapidjson::Value(baseName(asset.path).c_str(), alloc), alloc);
    plist.AddMember("textureFileName", rapidjson::Value(baseName(texturePath).c_str(), alloc), alloc);
    if (embed)
        plist.AddMember(
            "textureImageData",
            rapidjson::Value(
                engine::base64Encode(engine::deflateBytes(png, engine::DeflateWrapper::Gzip)).c_str(), alloc),
            alloc);

    if (desc.HasMember("settings")) {
        if (!desc["settings"].IsObject())
            throw std::runtime_error("\"settings\" must be an object");
        for (const auto& setting : desc["settings"].GetObject()) {
            if (!setting.value.IsNumber() && !setting.value.IsString())
                throw std::runtime_error(std::string("setting \"") + setting.name.GetString() +
                                         "\" must be a number or a string");
            rapidjson::Value value(setting.value, alloc);
            if (plist.HasMember(setting.name)) {
                plist[setting.name] = value;
            } else {
                plist.AddMember(rapidjson::Value(setting.name, alloc), value, alloc);
            }
        }
    }
    if (pack.variants() && hasRadialTwin(plist))
        makeRadial(plist);
    pack.write(texturePath, png);
    pack.write(asset.path, plistXml(plist));
}

}  // namespace assetgen
