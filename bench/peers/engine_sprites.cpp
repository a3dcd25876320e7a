// The sprite scene drawn by the engine as a game would draw it: one Sprite node per sprite, from the
// frames of one atlas, moved and turned every frame, drawn by the GL ES 2 renderer into an SDL
// window and presented.
#include <GLES2/gl2.h>

#include "GlContext.h"
#include "SpriteScene.h"
#include "engine/Director.h"
#include "engine/GLES2Renderer.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

using namespace engine;

// Opens a GL window, builds one node per sprite and gives peers::run a callback that copies each
// step's plain positions and angles onto the nodes, then draws the scene. The director's main loop
// takes no part, so the callback itself calls beginFrame, visit, endFrame and swap, in that order.
// Node i stands for sprite i throughout: both lists come from makeSprites with the same count, and
// its sequence is fixed.
int main(int argc, char** argv) {
    peers::Options o = peers::parse(argc, argv);
    std::string why;
    auto gl = tuffles::GlContext::openWindow("peer: engine", peers::kWindowWidth, peers::kWindowHeight, why);
    if (!gl) {
        std::fprintf(stderr, "engine_sprites: no GL window: %s\n", why.c_str());
        return 1;
    }
    int width = 0, height = 0;
    gl->drawableSize(width, height);
    Director::getInstance()->setFrameSize(Size(float(width), float(height)));
    {
        // This inner block ends the renderer, atlas and scene while gl, declared outside it, still
        // exists.
        GLES2Renderer renderer;
        renderer.setViewportSize(width, height);
        const int side = o.size * peers::kFramesPerSide;
        Image image;
        image.width = image.height = side;
        image.rgba = peers::atlasPixels(o.size);
        auto atlas = Texture2D::createWithImage(std::move(image), "peers-atlas");
        std::vector<RefPtr<SpriteFrame>> frames;
        // Frames are numbered along the rows, as atlasPixels paints them: with size 32, frame 6 is
        // column 2, row 1, so its corner is (64, 32).
        for (int i = 0; i < peers::kFramesPerSide * peers::kFramesPerSide; ++i)
            frames.push_back(SpriteFrame::create(
                atlas.get(), Rect(float(i % peers::kFramesPerSide * o.size),
                                  float(i / peers::kFramesPerSide * o.size), float(o.size), float(o.size))));
        auto scene = Scene::create();
        // Borrowed pointers; the scene keeps the nodes alive.
        std::vector<Sprite*> nodes;
        for (const auto& s : peers::makeSprites(o.sprites)) {
            auto sprite = Sprite::createWithSpriteFrame(frames[size_t(s.frame)].get());
            nodes.push_back(sprite.get());
            scene->addChild(sprite);
        }
        unsigned drawCalls = 0;
        peers::run(
            "engine", o,
            [&](const std::vector<peers::Sprite>& sprites) {
                for (size_t i = 0; i < sprites.size(); ++i) {
                    // Design points count up from the bottom.
                    nodes[i]->setPosition(sprites[i].x, Director::kDesignHeight - sprites[i].y);
                    nodes[i]->setRotation(sprites[i].angle);
                }
                renderer.beginFrame();
                scene->visit(renderer, AffineTransform::identity(), 255);
                renderer.endFrame();
                // Overwritten every frame, so the count printed after the run is the last frame's.
                drawCalls = renderer.lastFrameStats().drawCalls;
                gl->swap();
            },
            [] { glFinish(); });
        std::printf("engine draw_calls_per_frame=%u\n", drawCalls);
    }
    return 0;
}
