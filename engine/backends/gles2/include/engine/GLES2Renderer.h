#pragma once
// The OpenGL ES 2.0 renderer. Consecutive quads of one texture and blend function go out as one draw
// call; the design area (1280 × 768 points) is stretched onto the whole viewport. It needs a current
// GL ES 2 context while it is made, used and destroyed.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace engine {

class GlProgram;
class GlTextures;

struct RenderStats {
    unsigned drawCalls = 0;
    unsigned quads = 0;
    // Quads drawn with blending off, and frames whose clear a full-screen opaque quad made needless.
    unsigned opaqueQuads = 0;
    unsigned clearsSkipped = 0;
    // Quads sampled texel for pixel, with nearest filtering.
    unsigned nearestQuads = 0;
    // Quads drawn by the program that leaves out the colour (every corner plain white).
    unsigned untintedQuads = 0;
};

class GLES2Renderer : public Renderer {
  public:
    GLES2Renderer();
    ~GLES2Renderer() override;
    GLES2Renderer(const GLES2Renderer&) = delete;
    GLES2Renderer& operator=(const GLES2Renderer&) = delete;

    // Size of the surface in pixels; the default is the director's frame size at each frame start.
    void setViewportSize(int width, int height);
    void setClearColor(Color4B color) { clearColor_ = color; }
    // On (the default): quads that cover what is behind them completely (an opaque texture or solid
    // colour at full opacity, under a blend that then replaces) are drawn with blending off, and the
    // frame's clear is left out when such a quad covering the whole screen comes first; upright
    // pictures drawn texel for pixel on whole pixels are sampled nearest instead of bilinear (which
    // would read the same texel); batches whose every corner is plain white are drawn without the
    // colour multiply. Off: every quad blended, filtered and tinted after a full clear, the reference
    // the shortcuts give the same pixels as.
    void setShortcuts(bool on) { shortcuts_ = on; }

    void beginFrame() override;
    void drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count) override;
    void endFrame() override;
    // Uploads it now.
    void prepareTexture(Texture2D* texture) override;

    // The context was lost with everything in it: forget the handles without deleting them.
    void invalidateContext() override;
    // Makes shaders and buffers again and uploads every texture still in use.
    void reloadAll() override;

    // What the last finished frame cost, and what the current one has cost so far.
    RenderStats lastFrameStats() const { return lastStats_; }
    RenderStats frameStats() const { return stats_; }
    // GL textures held now (one per live Texture2D that has been drawn).
    size_t uploadedTextureCount() const;

    // The current framebuffer's pixels, rows from top to bottom.
    Image readPixels() const;

  private:
    struct Batch {
        RefPtr<Texture2D> texture;  // held until the batch is drawn
        BlendFunc blend;
        bool opaque = false;         // drawn with blending off
        bool texelForPixel = false;  // every quad samples texel centres only: nearest filtering
        bool untinted = false;       // every corner plain white: drawn without the colour
    };
    void createGlObjects();
    void clearIfPending();
    void applyBlend(const Batch& batch);
    void flush();
    void viewportFromDirector();

    std::unique_ptr<GlProgram> textured_;
    std::unique_ptr<GlProgram> untinted_;
    std::unique_ptr<GlProgram> solid_;
    std::unique_ptr<GlTextures> textures_;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    std::vector<Quad> pending_;
    Batch batch_;
    // What the GL's blend state is now, as far as this renderer set it.
    bool blendKnown_ = false;
    bool blending_ = true;
    bool haveBlendFunc_ = false;
    BlendFunc currentBlend_;
    bool clearPending_ = false;
    bool shortcuts_ = true;
    int viewportWidth_ = 0, viewportHeight_ = 0;
    bool fixedViewport_ = false;
    Color4B clearColor_{0, 0, 0, 255};
    RenderStats stats_, lastStats_;
};

}  // namespace engine
