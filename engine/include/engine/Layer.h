#pragma once
// Scenes hold layers; a layer is the size of the window and can take touches and the back key.
#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

class Scene : public Node {
  public:
    static RefPtr<Scene> create();
    Scene();
};

class Layer : public Node, public TouchDelegate {
  public:
    static RefPtr<Layer> create();
    Layer();
    ~Layer() override;

    // A touch-enabled layer gets touches while it is running, through one single-touch handler.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }

    // A keypad-enabled layer gets keyBackClicked() while it is running.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    virtual void keyBackClicked() {}

    bool onTouchBegan(Touch* /*touch*/) override { return false; }

    void onEnter() override;
    void onExit() override;

  private:
    void registerTouch();
    void unregisterTouch();
    bool touchEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = false;
    bool keypadEnabled_ = false;
};

// A layer filled with one colour.
class LayerColor : public Layer {
  public:
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;
};

}  // namespace engine
