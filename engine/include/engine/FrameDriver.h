#pragma once
// Drives the director the way a host does, in virtual time: whole frames of exactly 1/60 s, a single
// finger, the back key. The headless runner and the test harness both play through it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Touch.h"

namespace engine {

class Node;

class FrameDriver {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // Before each frame, waits for the HTTP transfers in flight, so that every answer arrives at the
    // frame after its request however fast virtual time runs (the headless runner's network).
    void setWaitsForNetwork(bool waits) { waitsForNetwork_ = waits; }

    // Advances one frame.
    void frame();
    void frames(unsigned n);
    // Advances the number of whole frames nearest to the seconds.
    void advance(double seconds);
    static unsigned framesFor(double seconds);

    // One touch event each (no frame). Design points, origin bottom-left.
    void touchDown(Vec2 p);
    void touchMove(Vec2 p);
    void touchUp(Vec2 p);
    void touchCancel(Vec2 p);
    bool isTouching() const { return touch_ != nullptr; }
    // down, a frame, up at the same point, a frame.
    void tap(Vec2 p);
    // down at from, a move every frame along the line for the seconds, up at to.
    void drag(Vec2 from, Vec2 to, double seconds);
    void backKey();

    // The running scene's node tree as the trace's `tree` object.
    static std::string treeJson(const Node* root);

  private:
    std::unique_ptr<Touch> touch_;
    int nextTouchId_ = 0;
    bool waitsForNetwork_ = false;
};

}  // namespace engine
