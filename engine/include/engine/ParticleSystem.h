#pragma once
// A particle emitter node driven by a particle-designer file: gravity or radial emitters, a
// duration (or for ever), and optional removal from its parent once the last particle is gone.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ParticleConfig.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace engine {

class ParticleSystem : public Node {
  public:
    // Where live particles sit when the emitter moves: Free leaves them where they were emitted
    // (in world space), Grouped moves them with the emitter.
    enum class PositionType { Free, Grouped };

    // Null when the file is missing or malformed (reported). A missing texture is reported too;
    // the system then runs without drawing.
    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    static RefPtr<ParticleSystem> createWithConfig(ParticleConfig config, const std::string& name);

    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    // Stops emitting; live particles run out their lives.
    void stopSystem();
    // Starts again from the beginning, without particles.
    void resetSystem();
    bool isActive() const { return active_; }
    // Not emitting and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    size_t getParticleCount() const { return particles_.size(); }
    // Particles emitted since the start or the last reset.
    size_t getEmittedCount() const { return emitted_; }

    float getDuration() const { return config_.duration; }
    void setDuration(float seconds) { config_.duration = seconds; }
    const ParticleConfig& getConfig() const { return config_; }
    Texture2D* getTexture() const { return texture_.get(); }
    BlendFunc getBlendFunc() const { return blend_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;
    std::string displayName() const override { return name_; }

  private:
    struct Particle {
        Vec2 pos;       // relative to the emission point
        Vec2 startPos;  // the emitter's world origin at emission (Free)
        ParticleColor color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // Gravity emitters.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radial emitters.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    void emit();
    void advance(Particle& p, float dt) const;

    ParticleConfig config_;
    std::string name_;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_;
    std::vector<Particle> particles_;
    PositionType positionType_ = PositionType::Free;
    bool autoRemoveOnFinish_ = false;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    size_t emitted_ = 0;
};

}  // namespace engine
