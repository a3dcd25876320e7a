/*
 * Steps particle systems through time in frames of a sixtieth of a second and checks emission,
 * motion, drawing and loading. Tests based on burst change a few fields of its config, advance
 * with run or runUntilEmitted, then read the counters or the recorded quads. Tests that load a
 * plist write it to a temporary folder first, and one lets a Harness advance a whole scene instead
 * of calling update itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Harness.h"
#include "TestSupport.h"
#include "engine/Codec.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"

using namespace engine;
using formats_test::AssetFolder;
using formats_test::MissingEvents;
using formats_test::RecordingRenderer;

namespace {

constexpr float kFrame = 1.f / 60.f;

Image whiteDot() {
    Image img;
    img.width = img.height = 4;
    img.rgba.assign(4 * 4 * 4, 255);
    return img;
}

// The rate follows from maxParticles / lifespan, so a test that changes either one changes the
// rate too: 1 particle with a lifespan of 2 seconds means one every 2 seconds.
ParticleConfig burst() {
    ParticleConfig c;
    c.maxParticles = 10;
    c.lifespan = 1;  // 10 a second
    c.duration = 0.5f;
    c.startSize = 8;
    c.endSize = 8;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 1, 1, 0};
    c.embeddedImage = whiteDot();
    return c;
}

void run(ParticleSystem& system, float seconds) {
    // Rounding to the nearest frame keeps float error from dropping a step: 0.25 seconds is 15
    // updates and 0.3 is 18.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) system.update(kFrame);
}

// Frames until the first particle is out (a slow rate waits one emission interval).
void runUntilEmitted(ParticleSystem& system) {
    // The cap stops the loop after about 167 simulated seconds, so an emitter that never starts
    // fails the caller's checks instead of hanging.
    for (int i = 0; i < 10000 && system.getEmittedCount() == 0; ++i) system.update(kFrame);
}

Vec2 centreOf(const Quad& q) {
    return Vec2((q.bl.x + q.tr.x) / 2, (q.bl.y + q.tr.y) / 2);
}

std::vector<Quad> drawn(ParticleSystem& system) {
    RecordingRenderer renderer;
    system.visit(renderer, AffineTransform::identity(), 255);
    std::vector<Quad> quads;
    for (const auto& d : renderer.draws) quads.push_back(d.quad);
    return quads;
}

TEST(ParticleSystem, EmitsAtItsRateForItsDuration) {
    auto system = ParticleSystem::createWithConfig(burst(), "burst");
    ASSERT_TRUE(system);
    run(*system, 0.25f);
    EXPECT_NEAR(static_cast<double>(system->getEmittedCount()), 2.0, 1.0);
    EXPECT_TRUE(system->isActive());
    // Now 0.55 seconds in, past the duration of 0.5. The oldest particle is younger than its
    // lifespan of 1, so none has died and living and emitted counts must agree.
    run(*system, 0.3f);
    EXPECT_FALSE(system->isActive());
    size_t emitted = system->getEmittedCount();
    EXPECT_NEAR(static_cast<double>(emitted), 5.0, 1.0);
    EXPECT_EQ(system->getParticleCount(), emitted);
    run(*system, 0.3f);
    EXPECT_EQ(system->getEmittedCount(), emitted);  // stopped emitting
    // At 1.65 seconds even a particle emitted at 0.5 has outlived its one second.
    run(*system, 0.8f);
    EXPECT_TRUE(system->isFinished());
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST(ParticleSystem, ForeverStaysWithinMaxParticles) {
    ParticleConfig c = burst();
    c.duration = ParticleConfig::kForever;
    c.lifespan = 5;
    c.maxParticles = 30;  // 6 a second
    auto system = ParticleSystem::createWithConfig(c, "forever");
    // Four lifespans are enough to reach the steady state, where births balance deaths; the lower
    // bound of 28 leaves room for frame rounding below the cap of 30.
    run(*system, 20);
    EXPECT_TRUE(system->isActive());
    EXPECT_LE(system->getParticleCount(), 30u);
    EXPECT_GE(system->getParticleCount(), 28u);
    system->stopSystem();
    run(*system, 5.1f);
    EXPECT_TRUE(system->isFinished());
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getEmittedCount(), 0u);
}

TEST(ParticleSystem, GravityEmitterMovesParticles) {
    ParticleConfig c = burst();
    c.maxParticles = 1;
    c.lifespan = 2;
    c.speed = 100;
    c.angle = 0;  // to the right
    c.gravityY = -50;
    c.duration = ParticleConfig::kForever;
    auto system = ParticleSystem::createWithConfig(c, "g");
    system->setPosition(200, 300);
    runUntilEmitted(*system);
    // 59 more frames, which together with the emitting frame make one second. The next particle is
    // due only 2 seconds after the first, which is still alive, so exactly one quad is expected.
    run(*system, 1 - kFrame);
    auto quads = drawn(*system);
    ASSERT_EQ(quads.size(), 1u);
    Vec2 centre = centreOf(quads[0]);
    // x = 100 t, y = -25 t^2 (explicit Euler is a little ahead of the exact curve).
    EXPECT_NEAR(centre.x, 200 + 100, 0.5);
    EXPECT_NEAR(centre.y, 300 - 25, 2);
    EXPECT_NEAR(quads[0].tr.x - quads[0].bl.x, 8, 0.01);
    EXPECT_LT(quads[0].bl.color.a, 255);  // fading out
}

TEST(ParticleSystem, RadialEmitterCircles) {
    ParticleConfig c = burst();
    c.emitterType = ParticleConfig::EmitterType::Radial;
    c.maxParticles = 1;
    c.lifespan = 3;
    c.duration = ParticleConfig::kForever;
    c.startRadius = 50;
    c.endRadius = 50;
    c.angle = 0;
    c.rotatePerSecond = 90;
    auto system = ParticleSystem::createWithConfig(c, "r");
    runUntilEmitted(*system);
    run(*system, 1 - kFrame);
    auto quads = drawn(*system);
    ASSERT_EQ(quads.size(), 1u);
    Vec2 centre = centreOf(quads[0]);
    EXPECT_NEAR(centre.length(), 50, 0.5);
    // Started at angle 0 (placed at -radius on x), turned by about 90 degrees since.
    EXPECT_NEAR(centre.x, 0, 3);
    // One frame turns the particle by 1.5 degrees, about 1.3 units along the circle. At this point
    // that shifts x but hardly y, so x has the wider tolerance.
    EXPECT_NEAR(centre.y, -50, 1);
}

TEST(ParticleSystem, FreeParticlesStayWhereTheyWereEmitted) {
    for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Grouped}) {
        ParticleConfig c = burst();
        c.maxParticles = 1;
        c.lifespan = 5;
        c.duration = ParticleConfig::kForever;
        auto parent = Node::create();
        auto system = ParticleSystem::createWithConfig(c, "move");
        system->setPositionType(type);
        parent->addChild(system);
        system->setPosition(10, 10);
        runUntilEmitted(*system);
        // Moving the system by 100 after emission separates the two types: Free leaves the
        // particle at 10, Grouped carries it along to 110.
        system->setPosition(110, 10);
        RecordingRenderer renderer;
        parent->visit(renderer, AffineTransform::identity(), 255);
        ASSERT_EQ(renderer.draws.size(), 1u);
        float x = centreOf(renderer.draws[0].quad).x;
        EXPECT_NEAR(x, type == ParticleSystem::PositionType::Free ? 10 : 110, 0.01);
    }
}

TEST(ParticleSystem, RemovesItselfWhenDone) {
    AssetFolder folder;
    ParticleConfig c = burst();
    PlistValue root = PlistValue::dict();
    root.set("maxParticles", PlistValue::integer(10));
    root.set("particleLifespan", PlistValue::real(0.5));
    root.set("duration", PlistValue::real(0.2));
    root.set("startParticleSize", PlistValue::real(8));
    root.set("textureFileName", PlistValue::string("dot.png"));
    folder.write("fx/win.plist", writePlist(root));
    folder.write("fx/dot.png", encodePng(whiteDot()));
    tuffles::testing::Harness h({folder.path().string()});
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    h.frame();
    auto system = ParticleSystem::create("fx/win.plist");
    ASSERT_TRUE(system);
    EXPECT_NE(system->getTexture(), nullptr);
    // The plist names the picture relative to its own folder, so the cache key becomes fx/dot.png.
    EXPECT_EQ(system->getTexture(), TextureCache::instance().textureForKey("fx/dot.png"));
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system, 1102);
    // After the reset the scene keeps the system alive, so raw is usable only while the scene
    // still has its child. The child count is therefore asserted before the later use.
    ParticleSystem* raw = system.get();
    system.reset();
    // The rate is 20 a second for 0.2 seconds: some are out at 0.1, emission is over at 0.4 while
    // late ones still live, and by 1.0 the last has died.
    h.advance(0.1);
    EXPECT_GT(raw->getParticleCount(), 0u);
    h.advance(0.3);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_FALSE(raw->isActive());
    h.advance(0.6);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(h.events("missing").size(), 0u) << h.traceText();
}

TEST(ParticleSystem, MissingTextureIsReportedButRuns) {
    AssetFolder folder;
    PlistValue root = PlistValue::dict();
    root.set("maxParticles", PlistValue::integer(4));
    root.set("particleLifespan", PlistValue::real(1));
    root.set("textureFileName", PlistValue::string("gone.png"));
    folder.write("fx.plist", writePlist(root));
    // A picture cached by an earlier test could hide the miss. The recorder must exist before
    // create, which raises the event.
    TextureCache::instance().removeAllTextures();
    MissingEvents missing;
    auto system = ParticleSystem::create("fx.plist");
    ASSERT_TRUE(system);
    EXPECT_TRUE(missing.reported("gone.png"));
    run(*system, 1);
    EXPECT_GT(system->getEmittedCount(), 0u);
    EXPECT_TRUE(drawn(*system).empty());
}

TEST(ParticleSystem, BrokenFileGivesNull) {
    AssetFolder folder;
    folder.write("bad.plist", std::string("<plist><dict><key>maxParticles</key></dict></plist>"));
    MissingEvents missing;
    EXPECT_FALSE(ParticleSystem::create("bad.plist"));
    EXPECT_TRUE(missing.reported("bad.plist"));
}

}  // namespace
