// The window player's F1 overlay: which nodes it frames and what it writes beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "NodeOverlay.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

using namespace engine;
using tuffles::framedNodes;

namespace {

class RecordingRenderer : public Renderer {
  public:
    std::vector<Quad> solid;
    size_t textured = 0;
    void drawQuads(Texture2D* texture, BlendFunc, const Quad* quads, size_t count) override {
        if (texture)
            textured += count;
        else
            solid.insert(solid.end(), quads, quads + count);
    }
};

struct Scenery {
    RefPtr<Scene> scene = Scene::create();
    Sprite* picture = nullptr;
};

// A scene with a picture moved and scaled, a picture hidden (with a child), and a bare node.
Scenery makeScenery() {
    Scenery s;
    auto picture = Sprite::create("main/1.png");
    picture->setPosition(300, 200);
    picture->setScale(0.5f);
    s.picture = picture.get();
    s.scene->addChild(picture, 1, 7);
    auto hidden = Sprite::create("main/2.png");
    hidden->setVisible(false);
    hidden->addChild(Sprite::create("main/3.png"), 0, 9);
    s.scene->addChild(hidden, 2, 8);
    s.scene->addChild(Node::create(), 3, 10);
    return s;
}

}  // namespace

TEST(NodeOverlay, FramesEveryShownNodeWithItsTagClassAndPicture) {
    tuffles::testing::Harness h;
    Scenery s = makeScenery();
    std::vector<tuffles::FramedNode> framed = framedNodes(s.scene.get());
    std::vector<std::string> captions;
    for (const auto& node : framed) captions.push_back(node.caption);
    // The hidden picture and its child are not on screen; the bare node covers no area.
    EXPECT_EQ(captions, (std::vector<std::string>{"-1 Scene", "7 Sprite main/1.png"}));
    ASSERT_EQ(framed.size(), 2u);
    Size size = s.picture->getContentSize();
    Rect box = framed[1].box;
    EXPECT_FLOAT_EQ(box.size.width, size.width * 0.5f);
    EXPECT_FLOAT_EQ(box.size.height, size.height * 0.5f);
    EXPECT_FLOAT_EQ(box.getMidX(), 300);
    EXPECT_FLOAT_EQ(box.getMidY(), 200);
}

TEST(NodeOverlay, DrawsFourEdgesAndACaptionForEachNode) {
    tuffles::testing::Harness h;
    Scenery s = makeScenery();
    RecordingRenderer renderer;
    tuffles::NodeOverlay overlay;
    overlay.draw(renderer, s.scene.get());
    // Four edges and a caption backdrop for each of the two framed nodes; the captions are text.
    ASSERT_EQ(renderer.solid.size(), 2u * 4u + 2u);
    EXPECT_EQ(renderer.textured, 2u);
    Rect box = framedNodes(s.scene.get())[1].box;
    bool leftEdge = false;
    for (const Quad& q : renderer.solid)
        leftEdge =
            leftEdge || (q.bl.x == box.getMinX() && q.bl.y == box.getMinY() && q.tl.y == box.getMaxY());
    EXPECT_TRUE(leftEdge) << "an edge runs up the picture's left side";
    EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
}
