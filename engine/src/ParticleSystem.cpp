/*
 * Runs a particle emitter as a node. Creation turns a ParticleConfig into a texture, a blend mode
 * and stored settings; update then emits, ages and moves particles each frame, and draw turns the
 * living ones into one batch of quads. emit does the random work up front and stores changes per
 * second, so advance has only to add them up. The order of the random draws is part of the
 * behaviour: moving one changes what a seeded run produces.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/FileUtils.h"
#include "engine/PackName.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// Uniform in [-1, 1] from the engine's random source, so seeded runs repeat.
float randomMinus1To1() {
    // Dividing by the largest 32-bit value maps 0 to -1 and 4294967295 to 1. A double holds each
    // of these integers exactly.
    constexpr double kScale = 1.0 / 4294967295.0;
    return static_cast<float>(random32() * kScale * 2.0 - 1.0);
}

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.f;
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// Items in a braced list are evaluated left to right, so the draws come in the fixed order r, g,
// b, a.
ParticleColor varied(const ParticleColor& base, const ParticleColor& variance) {
    return {
        clamp01(base.r + variance.r * randomMinus1To1()), clamp01(base.g + variance.g * randomMinus1To1()),
        clamp01(base.b + variance.b * randomMinus1To1()), clamp01(base.a + variance.a * randomMinus1To1())};
}

// Keeps the trailing slash so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and a bare name gives an empty string.
std::string folderOf(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The designer's "keep the start value" marker for end size and end radius.
constexpr float kSameAsStart = -1;

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255));
}

}  // namespace

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    auto config = loadParticleConfig(plistFile);
    if (!config)
        return nullptr;
    return createWithConfig(std::move(*config), plistFile);
}

RefPtr<ParticleSystem> ParticleSystem::createWithConfig(ParticleConfig config, const std::string& name) {
    auto system = makeRef<ParticleSystem>();
    system->name_ = name;
    system->blend_ =
        BlendFunc{static_cast<uint32_t>(config.blendSource), static_cast<uint32_t>(config.blendDestination)};
    TextureCache& cache = TextureCache::instance();
    // A config that names no texture shares its embedded picture under the system's own name.
    const std::string key = config.textureFileName.empty() ? name : config.textureFileName;
    if (config.embeddedImage) {
        // The picture inside the file wins: the named file usually exists only on the designer's disk.
        system->texture_ = cache.textureForKey(key);
        // Systems with the same key share one texture; the picture is uploaded only for the first.
        if (!system->texture_) {
            auto texture = Texture2D::createWithImage(*config.embeddedImage, key);
            cache.addTexture(key, texture);
            system->texture_ = texture;
        }
    } else if (!config.textureFileName.empty() && staysInPack(folderOf(name), config.textureFileName, name)) {
        // A file next to the config is preferred; otherwise the name goes to the cache as written.
        // A refused or absent name leaves texture_ null, and draw then does nothing.
        std::string beside = folderOf(name) + config.textureFileName;
        system->texture_ =
            cache.addImage(FileUtils::instance().isFileExist(beside) ? beside : config.textureFileName);
    }
    // The texture has been made from the picture, so the decoded copy is dropped before the config
    // is stored.
    config.embeddedImage.reset();
    system->setPosition(config.sourceX, config.sourceY);
    // update never lets the count pass maxParticles, so this one reservation spares emit any
    // reallocation. A negative maximum counts as 0.
    system->particles_.reserve(static_cast<size_t>(std::max(0, config.maxParticles)));
    system->config_ = std::move(config);
    system->scheduleUpdate();
    return system;
}

// Removal with cleanup and the automatic finish both drop the update schedule, so it is requested
// again on entering. The base call comes first because it sets running_, without which the
// schedule would start paused.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Ends emission only; particles already in flight live out their time.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

// Starts over at once: living particles vanish, while texture and config stay.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    emitted_ = 0;
    particles_.clear();
}

void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    // One draw a statement, y before x: argument order differs between compilers and processors.
    const float offsetY = c.sourceVarianceY * randomMinus1To1();
    const float offsetX = c.sourceVarianceX * randomMinus1To1();
    p.pos = Vec2(offsetX, offsetY);
    // A Free particle remembers where the emitter stood in the world at birth; draw uses it to
    // undo later movement.
    p.startPos = positionType_ == PositionType::Free ? convertToWorldSpace(Vec2()) : Vec2();
    p.timeToLive = std::max(0.f, c.lifespan + c.lifespanVariance * randomMinus1To1());
    // Keeps the divisions below finite when the lifespan is 0. timeToLive itself stays 0, so such
    // a particle is erased in the same update.
    const float life = std::max(p.timeToLive, 1e-6f);
    p.color = varied(c.startColor, c.startColorVariance);
    ParticleColor end = varied(c.endColor, c.endColorVariance);
    // Change per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};
    p.size = std::max(0.f, c.startSize + c.startSizeVariance * randomMinus1To1());
    // With the marker set, the size stays constant and no random number is drawn for the end size.
    float endSize =
        c.endSize == kSameAsStart ? p.size : std::max(0.f, c.endSize + c.endSizeVariance * randomMinus1To1());
    p.deltaSize = (endSize - p.size) / life;
    p.rotation = c.startSpin + c.startSpinVariance * randomMinus1To1();
    float endSpin = c.endSpin + c.endSpinVariance * randomMinus1To1();
    p.deltaRotation = (endSpin - p.rotation) / life;
    const float angle = radians(c.angle + c.angleVariance * randomMinus1To1());
    if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
        float speed = c.speed + c.speedVariance * randomMinus1To1();
        p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = c.radialAcceleration + c.radialAccelerationVariance * randomMinus1To1();
        p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelerationVariance * randomMinus1To1();
        // atan2 counts counter-clockwise while rotation is clockwise, hence the minus: a particle
        // flying straight up gets -90. This replaces the start spin, but the spin draws above
        // still took place.
        if (c.rotationIsDir)
            p.rotation = -std::atan2(p.dir.y, p.dir.x) * 180.f / std::numbers::pi_v<float>;
    } else {
        p.radius = c.startRadius + c.startRadiusVariance * randomMinus1To1();
        float endRadius =
            c.endRadius == kSameAsStart ? p.radius : c.endRadius + c.endRadiusVariance * randomMinus1To1();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = angle;
        // Despite its name the field holds radians per second, ready to be added to angle.
        p.degreesPerSecond = radians(c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1());
        // Replaces the source offset set above: the particle starts on its circle, and at angle 0
        // that is to the left of the centre.
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    particles_.push_back(p);
    ++emitted_;
}

void ParticleSystem::advance(Particle& p, float dt) const {
    const ParticleConfig& c = config_;
    if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
        Vec2 radial;
        float length = p.pos.length();
        // At the exact centre there is no direction to normalise, so the radial and tangential
        // pulls are skipped for this step.
        if (length > 0)
            radial = p.pos * (1.f / length);
        // The radial direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + Vec2(c.gravityX, c.gravityY);
        // Velocity changes first and the new velocity moves the particle; swapping the lines would
        // alter the paths.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (dt < 0)
        dt = 0;
    const size_t capacity = static_cast<size_t>(std::max(0, config_.maxParticles));
    if (active_) {
        float rate = config_.emissionRate();
        if (rate > 0) {
            const float interval = 1.f / rate;
            // A full system saves up no time, so freed places are not filled by a sudden burst.
            if (particles_.size() < capacity)
                emitCounter_ += dt;
            // At 50 particles a second the interval is 0.02, so a frame of 0.05 emits two and
            // carries 0.01 over to the next frame.
            while (particles_.size() < capacity && emitCounter_ >= interval) {
                emit();
                emitCounter_ -= interval;
            }
        }
        // Time is counted after emitting, so the frame that reaches the duration still emits.
        elapsed_ += dt;
        if (config_.duration != ParticleConfig::kForever && elapsed_ >= config_.duration)
            stopSystem();
    }
    // Particles born in this update are aged and moved by the full dt as well.
    for (auto& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive > 0)
            advance(p, dt);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0; });
    if (isFinished() && autoRemoveOnFinish_) {
        unscheduleUpdate();
        // Must stay the last step: leaving the parent may drop the final reference and destroy
        // this system.
        if (getParent())
            removeFromParent(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (!texture_ || particles_.empty())
        return;
    const float texW = float(texture_->getPixelsWide()), texH = float(texture_->getPixelsHigh());
    if (texW <= 0 || texH <= 0)
        return;
    // Free particles keep their world place: shift them by how far the emitter moved since.
    const AffineTransform toLocal =
        positionType_ == PositionType::Free ? worldToNodeTransform() : AffineTransform();
    std::vector<Quad> quads;
    quads.reserve(particles_.size());
    for (const auto& p : particles_) {
        Vec2 center = p.pos;
        // An unscaled emitter that moved from (10, 0) to (30, 0) maps the birth place to (-20, 0),
        // so the particle appears to stay where it was.
        if (positionType_ == PositionType::Free)
            center = center + toLocal.apply(p.startPos);
        const float half = p.size / 2;
        const float r = -radians(p.rotation);  // clockwise degrees
        const float cr = std::cos(r), sr = std::sin(r);
        // Turns the corner's offset about the particle's centre in local space, then applies the
        // node's world transform, so the node's scale and rotation reach the particles too.
        auto corner = [&](float dx, float dy) {
            Vec2 local(center.x + dx * cr - dy * sr, center.y + dx * sr + dy * cr);
            return world.apply(local);
        };
        Color4B color(toByte(p.color.r), toByte(p.color.g), toByte(p.color.b),
                      static_cast<uint8_t>((unsigned(toByte(p.color.a)) * opacity + 127) / 255));
        Vec2 bl = corner(-half, -half), br = corner(half, -half), tl = corner(-half, half),
             tr = corner(half, half);
        // The lower corners take texture row 1 and the upper ones row 0, so row 0 is the top of
        // the picture.
        quads.push_back({{bl.x, bl.y, 0, 1, color},
                         {br.x, br.y, 1, 1, color},
                         {tl.x, tl.y, 0, 0, color},
                         {tr.x, tr.y, 1, 0, color}});
    }
    renderer.drawQuads(texture_.get(), blend_, quads.data(), quads.size());
}

}  // namespace engine
