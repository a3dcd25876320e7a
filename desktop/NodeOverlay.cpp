/*
 * Draws frames and captions over a node tree. Each draw call walks the tree afresh into a flat
 * list of boxes and texts, sends all the frames as one batch, then draws each caption on its own
 * dark backdrop, moved down where it would cover an earlier one. Labels are kept between calls by
 * their text, and those the current call did not use are dropped at its end.
 */
#include "NodeOverlay.h"

#include <algorithm>
#include <set>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace tuffles {

namespace {

constexpr float kLineWidth = 2;
constexpr float kCaptionFontSize = 14;
constexpr float kCaptionPadding = 2;
// How far down a caption moves to clear the captions already placed at its corner.
constexpr int kCaptionStackLimit = 6;
constexpr const char* kCaptionFont = "Helvetica";
const engine::Color4B kFrameColour{255, 220, 0, 255};
const engine::Color4B kCaptionBackdrop{0, 0, 0, 170};
const engine::Color3B kCaptionColour{255, 255, 255};

// A hidden node hides its whole subtree, whereas a node without area is only left out itself and
// its children are still visited. Opacity is not looked at, so fully transparent nodes are framed
// too. Parents come before their children.
void collect(const engine::Node* node, std::vector<FramedNode>& out) {
    if (!node->isVisible())
        return;
    engine::Size size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        std::string caption = std::to_string(node->getTag()) + " " + node->className();
        if (std::string picture = node->displayName(); !picture.empty())
            caption += " " + picture;
        out.push_back({node->nodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height)),
                       std::move(caption)});
    }
    for (const auto& child : node->getChildren()) collect(child.get(), out);
}

engine::Quad solidQuad(float x0, float y0, float x1, float y1, engine::Color4B colour) {
    auto corner = [&](float x, float y) { return engine::Vertex{x, y, 0, 0, colour}; };
    return {corner(x0, y0), corner(x1, y0), corner(x0, y1), corner(x1, y1)};
}

// The four bars lie inside the box, so a frame never reaches past its node: for x from 100 to 200
// the left bar covers 100 to 102 and the right one 198 to 200.
void frameBox(std::vector<engine::Quad>& quads, const engine::Rect& r) {
    float x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
    quads.push_back(solidQuad(x0, y0, x1, y0 + kLineWidth, kFrameColour));
    quads.push_back(solidQuad(x0, y1 - kLineWidth, x1, y1, kFrameColour));
    quads.push_back(solidQuad(x0, y0, x0 + kLineWidth, y1, kFrameColour));
    quads.push_back(solidQuad(x1 - kLineWidth, y0, x1, y1, kFrameColour));
}

}  // namespace

std::vector<FramedNode> framedNodes(const engine::Node* root) {
    std::vector<FramedNode> out;
    if (root)
        collect(root, out);
    return out;
}

// The map owns the label; the returned pointer holds until the entry is erased at the end of a
// draw. A label that could not be made is stored as null, so the same text is not tried again
// while it stays in use.
engine::Label* NodeOverlay::caption(const std::string& text) {
    auto found = captions_.find(text);
    if (found != captions_.end())
        return found->second.get();
    auto label = engine::Label::create(text, kCaptionFont, kCaptionFontSize);
    if (label) {
        // Anchored at its top left corner, which is the point draw positions it by.
        label->setAnchorPoint(engine::Vec2(0, 1));
        label->setColor(kCaptionColour);
    }
    return captions_.emplace(text, std::move(label)).first->second.get();
}

// A null root gives an empty list: nothing is drawn, and the kept labels are all released.
void NodeOverlay::draw(engine::Renderer& renderer, const engine::Node* root) {
    std::vector<FramedNode> nodes = framedNodes(root);
    std::vector<engine::Quad> frames;
    for (const FramedNode& node : nodes) frameBox(frames, node.box);
    if (!frames.empty())
        renderer.drawQuads(nullptr, engine::kBlendAlpha, frames.data(), frames.size());

    std::set<std::string> shown;
    std::vector<engine::Rect> placed;
    for (const FramedNode& node : nodes) {
        engine::Label* label = caption(node.caption);
        // Noted before the null check, so a failed label also keeps its entry instead of being
        // retried every frame.
        shown.insert(node.caption);
        if (!label)
            continue;
        engine::Size size = label->getContentSize();
        // Sits just inside the frame's top left corner. With a box starting at x = 100 with its
        // top at 500 and a 60 x 16 label, the area starts at (102, 478) and measures 64 x 20, so
        // its top is at 498.
        engine::Rect area(node.box.getMinX() + kLineWidth,
                          node.box.getMaxY() - kLineWidth - size.height - 2 * kCaptionPadding,
                          size.width + 2 * kCaptionPadding, size.height + 2 * kCaptionPadding);
        // Nodes that share a corner (a menu item and its picture) would hide each other's captions.
        for (int tries = 0; tries < kCaptionStackLimit; ++tries) {
            bool covered = std::any_of(placed.begin(), placed.end(),
                                       [&](const engine::Rect& r) { return r.intersectsRect(area); });
            if (!covered)
                break;
            // Moves down by its own height and a gap of 1. After the sixth move the place is taken
            // as it is, even if still covered, which bounds the search.
            area.origin.y -= area.size.height + 1;
        }
        placed.push_back(area);
        engine::Quad backdrop =
            solidQuad(area.getMinX(), area.getMinY(), area.getMaxX(), area.getMaxY(), kCaptionBackdrop);
        renderer.drawQuads(nullptr, engine::kBlendAlpha, &backdrop, 1);
        // Nodes with equal captions share one label, so it must be positioned and visited for one
        // node before the next one moves it.
        label->setPosition(area.getMinX() + kCaptionPadding, area.getMaxY() - kCaptionPadding);
        label->visit(renderer, engine::AffineTransform::identity(), 255);
    }
    std::erase_if(captions_, [&](const auto& entry) { return !shown.contains(entry.first); });
}

}  // namespace tuffles
