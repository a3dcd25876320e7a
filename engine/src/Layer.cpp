/*
 * Containers that start at window size: scenes, layers that can receive touches and keys, and a
 * layer filled with one colour. A layer keeps its input settings as flags and is registered with
 * the Director only while it runs: setters record the wish, onEnter registers, and onExit and the
 * destructor withdraw.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Scene::Scene() {
    // The position then places the lower left corner, while scale and rotation still turn about
    // the centre set as anchor.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
}

RefPtr<Scene> Scene::create() {
    return makeRef<Scene>();
}

Layer::Layer() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
}

// The dispatcher and the Director were given a plain pointer to this layer, so both must drop it
// before the object goes.
Layer::~Layer() {
    unregisterTouch();
    Director::getInstance()->removeKeypadDelegate(this);
}

RefPtr<Layer> Layer::create() {
    return makeRef<Layer>();
}

void Layer::registerTouch() {
    Director::getInstance()->getTouchDispatcher().addHandler(this, touchPriority_, swallowsTouches_);
}

void Layer::unregisterTouch() {
    Director::getInstance()->getTouchDispatcher().removeHandler(this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled)
        return;
    touchEnabled_ = enabled;
    // Outside a running scene the flag is enough; onEnter reads it later.
    if (!isRunning())
        return;
    if (enabled)
        registerTouch();
    else
        unregisterTouch();
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
    // The dispatcher receives the priority only in addHandler, so a layer already registered has
    // to be taken out and added again.
    if (touchEnabled_ && isRunning()) {
        unregisterTouch();
        registerTouch();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    swallowsTouches_ = swallows;
    // Passed on at registration too, hence the same round trip as for the priority.
    if (touchEnabled_ && isRunning()) {
        unregisterTouch();
        registerTouch();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled)
        return;
    keypadEnabled_ = enabled;
    if (!isRunning())
        return;
    if (enabled)
        Director::getInstance()->addKeypadDelegate(this);
    else
        Director::getInstance()->removeKeypadDelegate(this);
}

void Layer::onEnter() {
    if (touchEnabled_)
        registerTouch();
    if (keypadEnabled_)
        Director::getInstance()->addKeypadDelegate(this);
    // Comes last, so this layer is registered before the layers among its children, which enter in
    // here.
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_)
        unregisterTouch();
    if (keypadEnabled_)
        Director::getInstance()->removeKeypadDelegate(this);
    Node::onExit();
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    auto layer = makeRef<LayerColor>();
    layer->setColor(Color3B(color.r, color.g, color.b));
    // Alpha is stored as the node's opacity, so fading the layer and fading its parents work on
    // the same value.
    layer->setOpacity(color.a);
    layer->setContentSize(Size(width, height));
    return layer;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    const Size& s = getContentSize();
    const Color3B& c = getColor();
    // Takes the opacity handed down by visit, which already includes the parents' share, not
    // getOpacity().
    Color4B color(c.r, c.g, c.b, opacity);
    auto corner = [&](float x, float y) {
        Vec2 p = world.apply(Vec2(x, y));
        return Vertex{p.x, p.y, 0, 0, color};
    };
    // Corner order is (0,0), (w,0), (0,h), (w,h), already in world space.
    Quad q{corner(0, 0), corner(s.width, 0), corner(0, s.height), corner(s.width, s.height)};
    renderer.drawQuads(nullptr, kBlendAlpha, &q, 1);
}

}  // namespace engine
