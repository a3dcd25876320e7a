/*
 * Builds particle plists as text, loads them and compares each setting with the number that was
 * written. The small helpers make one tagged entry each, and gravityFile and radialFile join them
 * into whole documents that the tests extend or edit. Some tests go through loadParticleConfig and
 * a file in an AssetFolder; others parse the text themselves and pass the root to
 * particleConfigFromPlist. Broken input must give no config and leave a missing event with the
 * reason.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/Codec.h"
#include "engine/ParticleConfig.h"

using namespace engine;
using formats_test::AssetFolder;
using formats_test::MissingEvents;

namespace {

// The value is pasted in as it stands, so it must already be a complete XML element such as the
// ones real() and integer() return.
std::string entry(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key>" + value + "\n";
}
// std::to_string writes six decimals, so 0.25 becomes 0.250000. Finer values would be rounded.
std::string real(double v) {
    return "<real>" + std::to_string(v) + "</real>";
}
std::string integer(int v) {
    return "<integer>" + std::to_string(v) + "</integer>";
}

// A complete gravity emitter, with type 0. The extra entries go in last, still inside the dict,
// which is how the texture tests add their embedded picture.
std::string gravityFile(const std::string& extra = {}) {
    std::string body =
        entry("emitterType", real(0)) + entry("duration", real(-1)) + entry("maxParticles", integer(120)) +
        entry("angle", real(90)) + entry("angleVariance", real(15)) + entry("speed", real(200)) +
        entry("speedVariance", real(30)) + entry("particleLifespan", real(1.5)) +
        entry("particleLifespanVariance", real(0.25)) + entry("startParticleSize", real(32)) +
        entry("startParticleSizeVariance", real(4)) + entry("finishParticleSize", real(8)) +
        entry("finishParticleSizeVariance", real(2)) + entry("startColorRed", real(1)) +
        entry("startColorGreen", real(0.5)) + entry("startColorBlue", real(0.25)) +
        entry("startColorAlpha", real(1)) + entry("startColorVarianceRed", real(0.1)) +
        entry("startColorVarianceAlpha", real(0.2)) + entry("finishColorRed", real(0)) +
        entry("finishColorGreen", real(0)) + entry("finishColorBlue", real(1)) +
        entry("finishColorAlpha", real(0)) + entry("finishColorVarianceBlue", real(0.3)) +
        entry("gravityx", real(10)) + entry("gravityy", real(-98)) + entry("radialAcceleration", real(5)) +
        entry("radialAccelVariance", real(1)) + entry("tangentialAcceleration", real(-3)) +
        entry("tangentialAccelVariance", real(2)) + entry("sourcePositionVariancex", real(40)) +
        entry("sourcePositionVariancey", real(6)) + entry("blendFuncSource", integer(770)) +
        entry("blendFuncDestination", integer(1)) + entry("textureFileName", "<string>star.png</string>") +
        extra;
    return "<plist version=\"1.0\"><dict>\n" + body + "</dict></plist>";
}

// Leaves out the blend functions on purpose of the defaults checked in RadialEmitterValues, and
// writes the emitter type and particle count as strings.
std::string radialFile() {
    // Numbers written as strings, as some exporters do.
    std::string body = entry("emitterType", "<string>1</string>") + entry("duration", real(2.5)) +
                       entry("maxParticles", "<string>50</string>") + entry("particleLifespan", real(2)) +
                       entry("maxRadius", real(100)) + entry("maxRadiusVariance", real(10)) +
                       entry("minRadius", real(5)) + entry("minRadiusVariance", real(1)) +
                       entry("rotatePerSecond", real(180)) + entry("rotatePerSecondVariance", real(20));
    return "<plist version=\"1.0\"><dict>\n" + body + "</dict></plist>";
}

// Four different pixels, one of them half transparent, so swapped channels, swapped rows or a lost
// alpha would show in the comparison.
Image tinyImage() {
    Image img;
    img.width = 2;
    img.height = 2;
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    return img;
}

TEST(ParticleConfig, GravityEmitterValues) {
    AssetFolder folder;
    folder.write("fx/stars.plist", gravityFile());
    MissingEvents missing;
    auto c = loadParticleConfig("fx/stars.plist");
    ASSERT_TRUE(c);
    // The file names star.png, which this folder does not contain, yet nothing may be reported:
    // reading the config just records the texture's name.
    EXPECT_TRUE(missing.lines().empty());
    EXPECT_EQ(c->emitterType, ParticleConfig::EmitterType::Gravity);
    // The file says -1, the value that stands for an emitter that never stops.
    EXPECT_FLOAT_EQ(c->duration, ParticleConfig::kForever);
    EXPECT_EQ(c->maxParticles, 120);
    EXPECT_FLOAT_EQ(c->angle, 90);
    EXPECT_FLOAT_EQ(c->angleVariance, 15);
    EXPECT_FLOAT_EQ(c->speed, 200);
    EXPECT_FLOAT_EQ(c->speedVariance, 30);
    EXPECT_FLOAT_EQ(c->lifespan, 1.5f);
    EXPECT_FLOAT_EQ(c->lifespanVariance, 0.25f);
    EXPECT_FLOAT_EQ(c->startSize, 32);
    EXPECT_FLOAT_EQ(c->startSizeVariance, 4);
    EXPECT_FLOAT_EQ(c->endSize, 8);
    EXPECT_FLOAT_EQ(c->endSizeVariance, 2);
    EXPECT_FLOAT_EQ(c->startColor.r, 1);
    EXPECT_FLOAT_EQ(c->startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c->startColor.b, 0.25f);
    EXPECT_FLOAT_EQ(c->startColor.a, 1);
    // Just red and alpha have a variance in the file, so those are the two compared here; likewise
    // blue alone for the end colour.
    EXPECT_FLOAT_EQ(c->startColorVariance.r, 0.1f);
    EXPECT_FLOAT_EQ(c->startColorVariance.a, 0.2f);
    EXPECT_FLOAT_EQ(c->endColor.b, 1);
    EXPECT_FLOAT_EQ(c->endColor.a, 0);
    EXPECT_FLOAT_EQ(c->endColorVariance.b, 0.3f);
    EXPECT_FLOAT_EQ(c->gravityX, 10);
    EXPECT_FLOAT_EQ(c->gravityY, -98);
    EXPECT_FLOAT_EQ(c->radialAcceleration, 5);
    EXPECT_FLOAT_EQ(c->radialAccelerationVariance, 1);
    EXPECT_FLOAT_EQ(c->tangentialAcceleration, -3);
    EXPECT_FLOAT_EQ(c->tangentialAccelerationVariance, 2);
    EXPECT_FLOAT_EQ(c->sourceVarianceX, 40);
    EXPECT_FLOAT_EQ(c->sourceVarianceY, 6);
    // Blend factors keep their OpenGL numbers: 770 is GL_SRC_ALPHA and 1 is GL_ONE.
    EXPECT_EQ(c->blendSource, 770);
    EXPECT_EQ(c->blendDestination, 1);
    EXPECT_EQ(c->textureFileName, "star.png");
    EXPECT_FALSE(c->embeddedImage);
    // The rate is the particle count divided by the lifespan: 120 / 1.5 = 80 per second.
    EXPECT_FLOAT_EQ(c->emissionRate(), 80);
}

TEST(ParticleConfig, RadialEmitterValues) {
    std::string why;
    auto root = parsePlist(radialFile(), why);
    ASSERT_TRUE(root) << why;
    // The second argument is just a name here; no such file is written, because the values come
    // from the parsed root.
    auto c = particleConfigFromPlist(*root, "ring.plist");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->emitterType, ParticleConfig::EmitterType::Radial);
    EXPECT_FLOAT_EQ(c->duration, 2.5f);
    EXPECT_EQ(c->maxParticles, 50);
    // The particle starts at the file's maxRadius and ends at its minRadius, so the maximum maps
    // to the start even though the names do not say so.
    EXPECT_FLOAT_EQ(c->startRadius, 100);
    EXPECT_FLOAT_EQ(c->startRadiusVariance, 10);
    EXPECT_FLOAT_EQ(c->endRadius, 5);
    EXPECT_FLOAT_EQ(c->endRadiusVariance, 1);
    EXPECT_FLOAT_EQ(c->rotatePerSecond, 180);
    EXPECT_FLOAT_EQ(c->rotatePerSecondVariance, 20);
    // The file has no blend keys, so these are the defaults: source colour as it is, over a
    // destination scaled by one minus the source alpha.
    EXPECT_EQ(c->blendSource, ParticleConfig::kGlOne);
    EXPECT_EQ(c->blendDestination, ParticleConfig::kGlOneMinusSrcAlpha);
}

// The base64 text may hold a compressed PNG or a bare one. All three payloads must give the same
// pixels, so unpacking has to depend on what the bytes look like.
TEST(ParticleConfig, EmbeddedTextureData) {
    auto png = encodePng(tinyImage());
    struct Case {
        const char* label;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"gzip", deflateBytes(png, DeflateWrapper::Gzip)},
        {"zlib", deflateBytes(png, DeflateWrapper::Zlib)},
        {"plain", png},
    };
    for (const auto& c : cases) {
        // gravityFile still names star.png as well, so the embedded picture must be decoded even
        // when a texture file is given.
        std::string text =
            gravityFile(entry("textureImageData", "<string>" + base64Encode(c.payload) + "</string>"));
        std::string why;
        auto root = parsePlist(text, why);
        ASSERT_TRUE(root) << why;
        MissingEvents missing;
        auto config = particleConfigFromPlist(*root, "fx.plist");
        ASSERT_TRUE(config) << c.label;
        ASSERT_TRUE(config->embeddedImage) << c.label;
        EXPECT_EQ(config->embeddedImage->width, 2);
        EXPECT_EQ(config->embeddedImage->rgba, tinyImage().rgba) << c.label;
        EXPECT_TRUE(missing.lines().empty());
    }
}

TEST(ParticleConfig, MalformedFilesAreReported) {
    auto gz = deflateBytes(encodePng(tinyImage()), DeflateWrapper::Gzip);
    auto cut = std::vector<uint8_t>(gz.begin(), gz.begin() + gz.size() / 2);
    // Adds the given text as embedded texture data to an otherwise valid file, so the texture is
    // the one thing that can fail.
    auto withData = [](const std::string& data) {
        return gravityFile(entry("textureImageData", "<string>" + data + "</string>"));
    };
    // The cases fail at successive stages: parsing the XML, the type of the root, the required
    // particle count, base64, inflating and decoding the picture. A bad texture refuses the whole
    // config, although the other values are fine.
    struct Case {
        const char* label;
        std::string text;
        const char* why;
    } cases[] = {
        {"bad XML", "<plist><dict><key>maxParticles</key>", "bad XML"},
        {"root array", "<plist><array/></plist>", "not a dict"},
        {"no maxParticles", "<plist><dict><key>angle</key><real>1</real></dict></plist>", "maxParticles"},
        {"bad base64", withData("not*base64"), "base64"},
        {"gzip cut short", withData(base64Encode(cut)), "cut short"},
        {"not a picture",
         withData(base64Encode(deflateBytes(std::vector<uint8_t>(40, 7), DeflateWrapper::Gzip))), "picture"},
    };
    AssetFolder folder;
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "broken" + std::to_string(n++) + ".plist";
        folder.write(name, c.text);
        MissingEvents missing;
        EXPECT_FALSE(loadParticleConfig(name)) << c.label;
        EXPECT_TRUE(missing.reported(name, c.why)) << c.label;
    }
}

// Out-of-range counts are adjusted, not refused. 99999999999 and 5e9 do not fit in 32 bits, so
// they must be limited before they are narrowed to int; -5 becomes 0, and 10000 passes unchanged.
TEST(ParticleConfig, ParticleCountIsClampedToACeiling) {
    struct Case {
        const char* written;
        int expected;
    } cases[] = {
        {"<integer>2147483000</integer>", ParticleConfig::kMaxParticles},
        {"<integer>99999999999</integer>", ParticleConfig::kMaxParticles},
        {"<real>5e9</real>", ParticleConfig::kMaxParticles},
        {"<integer>-5</integer>", 0},
        {"<integer>10000</integer>", 10000},
        {"<integer>120</integer>", 120},
    };
    AssetFolder folder;
    for (const auto& c : cases) {
        std::string file = gravityFile();
        // Must match the entry in gravityFile character for character. If it did not, find() would
        // return npos and replace() would throw std::out_of_range.
        const std::string usual = entry("maxParticles", integer(120));
        file.replace(file.find(usual), usual.size(), entry("maxParticles", c.written));
        // Each case overwrites the same file, so the load has to read it anew to see the current
        // count.
        folder.write("many.plist", file);
        auto config = loadParticleConfig("many.plist");
        ASSERT_TRUE(config) << c.written;
        EXPECT_EQ(config->maxParticles, c.expected) << c.written;
    }
}

}  // namespace
