#pragma once
// Scene changes that take time. While one runs it is the running scene and holds both scenes.
#include "engine/Layer.h"

namespace engine {

class TransitionScene : public Scene {
  public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

  protected:
    bool initWithDuration(float seconds, RefPtr<Scene> scene);
    // Called when the time is up: hands the incoming scene to the director.
    void finish();
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_ = 0;
};

// The outgoing scene fades out while the incoming one fades in over it.
class TransitionCrossFade : public TransitionScene {
  public:
    static RefPtr<TransitionCrossFade> create(float seconds, RefPtr<Scene> scene);
    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;
    // Progress of the fade, 0 to 1.
    float progress() const;

  private:
    double elapsed_ = 0;
};

}  // namespace engine
