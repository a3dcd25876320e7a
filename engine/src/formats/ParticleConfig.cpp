/*
 * Turns a particle plist into a ParticleConfig: loadParticleConfig reads the file and
 * particleConfigFromPlist maps its keys to fields. A texture embedded as text is decoded on the
 * way, through base64, optional decompression and the image decoder. A root that is not a dict, a
 * missing maxParticles or an unreadable embedded texture rejects the whole file with a report.
 */
#include "engine/ParticleConfig.h"

#include <algorithm>

#include "engine/Codec.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

namespace {

// Joins the prefix with each channel name, so startColor reads startColorRed and so on. The values
// fill ParticleColor by position, so the order here must match its fields.
ParticleColor colorFor(const PlistValue& d, const std::string& prefix) {
    return {d.floatFor(prefix + "Red"), d.floatFor(prefix + "Green"), d.floatFor(prefix + "Blue"),
            d.floatFor(prefix + "Alpha")};
}

// Each step leaves its own reason in why and ends the work, so the caller learns which one failed.
std::optional<Image> embeddedImage(const std::string& text, std::string& why) {
    auto raw = base64Decode(text, why);
    if (!raw)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    // Compression is detected from the decoded bytes, as the plist is not asked about it. Data
    // that does not look compressed is taken as the picture itself.
    if (looksCompressed(*raw)) {
        auto inflated = inflateBytes(*raw, why);
        if (!inflated)
            return std::nullopt;
        bytes = std::move(*inflated);
    } else {
        bytes = std::move(*raw);
    }
    // Older designers embedded TIFF; say so rather than call it no picture.
    if (bytes.size() >= 4 && ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
                              (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42))) {
        why = "the embedded texture is a TIFF picture; PNG and PVR are read";
        return std::nullopt;
    }
    // Picks the decodeImage overload that only fills why; the caller reports it once, under the
    // particle file's name.
    return decodeImage(bytes, why);
}

}  // namespace

std::optional<ParticleConfig> particleConfigFromPlist(const PlistValue& d, const std::string& nameForErrors) {
    if (!d.isDict()) {
        reportMissing(nameForErrors, "particle file root is not a dict");
        return std::nullopt;
    }
    // The one key that must be present; without it the dict is not accepted as a particle file.
    if (!d.find("maxParticles")) {
        reportMissing(nameForErrors, "particle file has no maxParticles");
        return std::nullopt;
    }
    ParticleConfig c;
    // Only 1 selects the radial emitter; other numbers count as gravity.
    c.emitterType = d.intFor("emitterType") == 1 ? ParticleConfig::EmitterType::Radial
                                                 : ParticleConfig::EmitterType::Gravity;
    c.duration = d.floatFor("duration", ParticleConfig::kForever);
    // Kept as a 64-bit value until it has been clamped, since narrowing first could turn a huge
    // number into a small or negative one.
    const long long wanted = d.intFor("maxParticles");
    if (wanted > ParticleConfig::kMaxParticles)
        log("particle file %s asks for %lld particles; using %d", nameForErrors.c_str(), wanted,
            ParticleConfig::kMaxParticles);
    // A negative count becomes 0 without a message, while one above the maximum is logged and cut
    // to it.
    c.maxParticles =
        static_cast<int>(std::clamp(wanted, 0LL, static_cast<long long>(ParticleConfig::kMaxParticles)));
    // From here on numbers are stored as read, with no range check, so code that uses them must
    // cope with negative or odd values.
    c.angle = d.floatFor("angle");
    c.angleVariance = d.floatFor("angleVariance");
    c.lifespan = d.floatFor("particleLifespan");
    c.lifespanVariance = d.floatFor("particleLifespanVariance");
    c.startSize = d.floatFor("startParticleSize");
    c.startSizeVariance = d.floatFor("startParticleSizeVariance");
    c.endSize = d.floatFor("finishParticleSize");
    c.endSizeVariance = d.floatFor("finishParticleSizeVariance");
    c.startSpin = d.floatFor("rotationStart");
    c.startSpinVariance = d.floatFor("rotationStartVariance");
    c.endSpin = d.floatFor("rotationEnd");
    c.endSpinVariance = d.floatFor("rotationEndVariance");
    c.startColor = colorFor(d, "startColor");
    c.startColorVariance = colorFor(d, "startColorVariance");
    c.endColor = colorFor(d, "finishColor");
    c.endColorVariance = colorFor(d, "finishColorVariance");
    c.sourceX = d.floatFor("sourcePositionx");
    c.sourceY = d.floatFor("sourcePositiony");
    c.sourceVarianceX = d.floatFor("sourcePositionVariancex");
    c.sourceVarianceY = d.floatFor("sourcePositionVariancey");
    c.gravityX = d.floatFor("gravityx");
    c.gravityY = d.floatFor("gravityy");
    c.speed = d.floatFor("speed");
    c.speedVariance = d.floatFor("speedVariance");
    c.radialAcceleration = d.floatFor("radialAcceleration");
    c.radialAccelerationVariance = d.floatFor("radialAccelVariance");
    c.tangentialAcceleration = d.floatFor("tangentialAcceleration");
    c.tangentialAccelerationVariance = d.floatFor("tangentialAccelVariance");
    c.rotationIsDir = d.boolFor("rotationIsDir");
    // The designer names the radial emitter's start radius "max" and its end radius "min".
    c.startRadius = d.floatFor("maxRadius");
    c.startRadiusVariance = d.floatFor("maxRadiusVariance");
    c.endRadius = d.floatFor("minRadius");
    c.endRadiusVariance = d.floatFor("minRadiusVariance");
    c.rotatePerSecond = d.floatFor("rotatePerSecond");
    c.rotatePerSecondVariance = d.floatFor("rotatePerSecondVariance");
    // Without these keys the blend falls back to GL_ONE and GL_ONE_MINUS_SRC_ALPHA.
    c.blendSource = static_cast<int>(d.intFor("blendFuncSource", ParticleConfig::kGlOne));
    c.blendDestination =
        static_cast<int>(d.intFor("blendFuncDestination", ParticleConfig::kGlOneMinusSrcAlpha));
    c.textureFileName = d.stringFor("textureFileName");
    std::string data = d.stringFor("textureImageData");
    // Embedded data is optional. When it is present but broken the file is rejected, even if
    // textureFileName is set, so the fault is not hidden.
    if (!data.empty()) {
        std::string why;
        c.embeddedImage = embeddedImage(data, why);
        if (!c.embeddedImage) {
            reportMissing(nameForErrors, "textureImageData: " + why);
            return std::nullopt;
        }
    }
    return c;
}

std::optional<ParticleConfig> loadParticleConfig(const std::string& fileName) {
    auto root = loadPlist(fileName);
    if (!root)
        return std::nullopt;
    return particleConfigFromPlist(*root, fileName);
}

}  // namespace engine
