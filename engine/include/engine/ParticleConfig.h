#pragma once
// The particle-designer property list, read into an emitter description.
#include <optional>
#include <string>

#include "engine/Image.h"
#include "engine/Plist.h"

namespace engine {

struct ParticleColor {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1
};

struct ParticleConfig {
    enum class EmitterType { Gravity = 0, Radial = 1 };
    // Blend factors as GL enums (GL_ONE = 1, GL_SRC_ALPHA = 0x302, GL_ONE_MINUS_SRC_ALPHA = 0x303).
    static constexpr int kGlOne = 1;
    static constexpr int kGlOneMinusSrcAlpha = 0x303;
    static constexpr float kForever = -1;
    // More than any effect needs; a larger count in a file is a mistake or forged.
    static constexpr int kMaxParticles = 10000;

    EmitterType emitterType = EmitterType::Gravity;
    float duration = kForever;  // seconds; -1 runs for ever
    int maxParticles = 0;
    float angle = 0, angleVariance = 0;  // degrees
    float lifespan = 0, lifespanVariance = 0;
    float startSize = 0, startSizeVariance = 0;
    float endSize = 0, endSizeVariance = 0;  // -1: keep the start size
    float startSpin = 0, startSpinVariance = 0;
    float endSpin = 0, endSpinVariance = 0;
    ParticleColor startColor, startColorVariance, endColor, endColorVariance;
    float sourceX = 0, sourceY = 0;
    float sourceVarianceX = 0, sourceVarianceY = 0;

    // Gravity emitters.
    float gravityX = 0, gravityY = 0;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    bool rotationIsDir = false;

    // Radial emitters.
    float startRadius = 0, startRadiusVariance = 0;
    float endRadius = 0, endRadiusVariance = 0;  // -1: same as the start radius
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    int blendSource = kGlOne;
    int blendDestination = kGlOneMinusSrcAlpha;

    std::string textureFileName;         // as written in the file
    std::optional<Image> embeddedImage;  // from "textureImageData" (base64, usually gzip)

    // Particles emitted per second, as the designer tools define it.
    float emissionRate() const { return lifespan > 0 ? static_cast<float>(maxParticles) / lifespan : 0.f; }
};

// A missing or malformed file (bad XML, not a dict, bad embedded texture data) is reported
// (log + `missing` event naming it) and gives nothing.
[[nodiscard]] std::optional<ParticleConfig> loadParticleConfig(const std::string& fileName);
[[nodiscard]] std::optional<ParticleConfig> particleConfigFromPlist(const PlistValue& root,
                                                                    const std::string& nameForErrors);

}  // namespace engine
