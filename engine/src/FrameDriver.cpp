/*
 * Runs the engine step by step from code: a frame is one pass of the Director's main loop with a
 * fixed time step, and touch and key calls feed input in between. At most one finger is down at a
 * time, held in touch_; tap and drag are built from the single touch calls with a frame after
 * each, so the engine sees every stage. treeJson writes a node tree as JSON.
 */
#include "engine/FrameDriver.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Trace.h"

namespace engine {

void FrameDriver::frame() {
    // Comes before the loop, so the frame starts only when waitForTransfers has returned.
    if (waitsForNetwork_)
        HttpClient::getInstance().waitForTransfers();
    Director::getInstance()->mainLoop(kFrameSeconds);
}

void FrameDriver::frames(unsigned n) {
    for (unsigned i = 0; i < n; ++i) frame();
}

unsigned FrameDriver::framesFor(double seconds) {
    if (seconds <= 0)
        return 0;
    // Rounded to the nearest frame, so a quotient that lands just under a whole number does not
    // lose one. Less than half a step gives 0.
    return static_cast<unsigned>(std::llround(seconds / kFrameSeconds));
}

void FrameDriver::advance(double seconds) {
    frames(framesFor(seconds));
}

void FrameDriver::touchDown(Vec2 p) {
    // A new finger while one is down: the first one is lifted where it is.
    if (touch_)
        touchUp(touch_->getLocation());
    touch_ = std::make_unique<Touch>(nextTouchId_++, p);
    Director::getInstance()->getTouchDispatcher().touchBegan(touch_.get());
}

void FrameDriver::touchMove(Vec2 p) {
    if (!touch_)
        return;
    touch_->moveTo(p);
    Director::getInstance()->getTouchDispatcher().touchMoved(touch_.get());
}

void FrameDriver::touchUp(Vec2 p) {
    if (!touch_)
        return;
    touch_->moveTo(p);
    // touch_ is emptied before the dispatch, so a handler that calls touchDown starts a new touch
    // and does not end this one a second time. The local pointer keeps the object alive until the
    // dispatcher returns.
    auto touch = std::move(touch_);
    Director::getInstance()->getTouchDispatcher().touchEnded(touch.get());
}

void FrameDriver::touchCancel(Vec2 p) {
    if (!touch_)
        return;
    touch_->moveTo(p);
    // Emptied first for the same reason as in touchUp.
    auto touch = std::move(touch_);
    Director::getInstance()->getTouchDispatcher().touchCancelled(touch.get());
}

void FrameDriver::tap(Vec2 p) {
    touchDown(p);
    frame();
    touchUp(p);
    frame();
}

void FrameDriver::drag(Vec2 from, Vec2 to, double seconds) {
    touchDown(from);
    frame();
    unsigned steps = framesFor(seconds);
    // Counts from 1 to steps so that the last move reaches the end point: 4 steps give f = 0.25,
    // 0.5, 0.75, 1. With 0 steps no move is sent, nothing is divided by zero, and touchUp alone
    // carries the finger to the end.
    for (unsigned i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / steps;
        touchMove(from + (to - from) * f);
        frame();
    }
    touchUp(to);
    frame();
}

void FrameDriver::backKey() {
    Director::getInstance()->dispatchBackKey();
}

namespace {

// Writes one object for the node and calls itself for the children, which getChildren returns
// sorted by z-order. Flips, colour and frame are left out when they hold their plain value, so a
// reader must take a missing key as not flipped, white or unnamed.
void appendTree(std::string& out, const Node* node) {
    out += "{\"class\":";
    appendJsonString(out, node->className());
    out += ",\"tag\":" + std::to_string(node->getTag());
    out += ",\"z\":" + std::to_string(node->getZOrder());
    auto number = [&](const char* key, double v) {
        out += ",\"";
        out += key;
        out += "\":";
        appendJsonNumber(out, v);
    };
    number("x", node->getPositionX());
    number("y", node->getPositionY());
    number("sx", node->getScaleX());
    number("sy", node->getScaleY());
    number("rot", node->getRotation());
    out += node->isVisible() ? ",\"visible\":true" : ",\"visible\":false";
    out += ",\"anchor\":[";
    appendJsonNumber(out, node->getAnchorPoint().x);
    out += ',';
    appendJsonNumber(out, node->getAnchorPoint().y);
    out += ']';
    if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
        if (sprite->isFlipX())
            out += ",\"flipX\":true";
        if (sprite->isFlipY())
            out += ",\"flipY\":true";
    }
    const Color3B& colour = node->getColor();
    if (colour.r != 255 || colour.g != 255 || colour.b != 255)
        out += ",\"color\":[" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
               std::to_string(colour.b) + "]";
    // The node's own opacity, without what it takes over from its parents.
    out += ",\"opacity\":" + std::to_string(node->getOpacity());
    std::string frame = node->displayName();
    if (!frame.empty()) {
        out += ",\"frame\":";
        appendJsonString(out, frame);
    }
    // The content rectangle in world space, so the position, scale and rotation of every ancestor
    // count, unlike "x" and "y", which are relative to the parent.
    Rect box = node->nodeToWorldTransform().applyToRect(
        Rect(0, 0, node->getContentSize().width, node->getContentSize().height));
    out += ",\"box\":[";
    appendJsonNumber(out, box.origin.x);
    out += ',';
    appendJsonNumber(out, box.origin.y);
    out += ',';
    appendJsonNumber(out, box.size.width);
    out += ',';
    appendJsonNumber(out, box.size.height);
    out += "],\"children\":[";
    bool first = true;
    for (const auto& child : node->getChildren()) {
        if (!first)
            out += ',';
        first = false;
        appendTree(out, child.get());
    }
    out += "]}";
}

}  // namespace

std::string FrameDriver::treeJson(const Node* root) {
    if (!root)
        return "null";
    std::string out;
    appendTree(out, root);
    return out;
}

}  // namespace engine
