#pragma once
// What nodes draw through. The GL renderer batches consecutive quads of one texture and blend mode;
// the headless build draws nothing.
#include <cstddef>
#include <cstdint>

#include "engine/Geometry.h"

namespace engine {

class Texture2D;

// Values of the GL blend factors.
enum BlendFactor : uint32_t {
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendSrcColor = 0x0300,
    kBlendOneMinusSrcColor = 0x0301,
    kBlendSrcAlpha = 0x0302,
    kBlendOneMinusSrcAlpha = 0x0303,
    kBlendDstAlpha = 0x0304,
    kBlendOneMinusDstAlpha = 0x0305,
    kBlendDstColor = 0x0306,
    kBlendOneMinusDstColor = 0x0307,
};

struct BlendFunc {
    uint32_t src = kBlendSrcAlpha;
    uint32_t dst = kBlendOneMinusSrcAlpha;
    bool operator==(const BlendFunc&) const = default;
};
inline constexpr BlendFunc kBlendAlpha{kBlendSrcAlpha, kBlendOneMinusSrcAlpha};
inline constexpr BlendFunc kBlendAdditive{kBlendSrcAlpha, kBlendOne};

struct Vertex {
    float x, y;     // design points
    float u, v;     // texture coordinates, 0..1, v from the top row
    Color4B color;  // tint and opacity, not premultiplied
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Around the quads of one frame: the frame starts cleared and ends with everything drawn.
    virtual void beginFrame() {}
    virtual void endFrame() {}
    // A picture that will be drawn soon: whatever drawing it first costs (an upload) is paid now.
    virtual void prepareTexture(Texture2D* /*texture*/) {}
    // texture null: a solid colour quad.
    virtual void drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count) = 0;
    // The drawing context was recreated (a second surface report): invalidateContext() forgets what
    // lived in the old one, reloadAll() makes shaders and textures again in the current one.
    virtual void invalidateContext() {}
    virtual void reloadAll() {}
};

}  // namespace engine
