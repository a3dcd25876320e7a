#pragma once
// The window player's F1 overlay: every visible node of the running scene framed, with its tag, class
// name and picture written at its corner, so an artist can see which picture goes where.
#include <map>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Label.h"

namespace engine {
class Node;
class Renderer;
}  // namespace engine

namespace tuffles {

struct FramedNode {
    engine::Rect box;     // world bounding box, design points
    std::string caption;  // "tag Class picture"
};

// The visible nodes below root (root included) that cover an area, in drawing order.
std::vector<FramedNode> framedNodes(const engine::Node* root);

class NodeOverlay {
  public:
    // Draws over what the renderer holds; call after the frame is drawn, before it is shown.
    void draw(engine::Renderer& renderer, const engine::Node* root);

  private:
    engine::Label* caption(const std::string& text);

    // Captions are rasterised once and kept while they are on screen.
    std::map<std::string, engine::RefPtr<engine::Label>> captions_;
};

}  // namespace tuffles
