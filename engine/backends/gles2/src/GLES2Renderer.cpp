#include "engine/GLES2Renderer.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "GlProgram.h"
#include "GlTextures.h"
#include "engine/Director.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

// Indices are 16 bits in GL ES 2, so one draw call reaches at most 65536 vertices.
constexpr size_t kMaxQuadsPerBatch = 65536 / 4;
constexpr size_t kIndicesPerQuad = 6;

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* const kTexturedFragmentShader = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// For quads whose colour is plain white at full opacity: the texture as it is. Multiplying by 1.0 changes
// no bit, so the pixels are those of the textured program, with four fewer values to interpolate and
// one multiply less for every pixel.
const char* const kUntintedVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

const char* const kUntintedFragmentShader = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

const char* const kSolidFragmentShader = R"(
precision mediump float;
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

static_assert(sizeof(Vertex) == 20 && sizeof(Quad) == 4 * sizeof(Vertex), "quads go to GL as they are");

// Design points onto clip space: the whole design area fills the viewport (exact fit). Uniforms live
// in the program, so this is set once per program.
void setProjection(const GlProgram& program) {
    program.use();
    glUniform4f(program.projectionUniform(), 2 / Director::kDesignWidth, 2 / Director::kDesignHeight, -1, -1);
}

// Blend functions under which a source of alpha 1 simply replaces what is behind it, so that drawing
// without blending gives the same pixels.
bool replacesWhenOpaque(BlendFunc blend) {
    return (blend.src == kBlendOne || blend.src == kBlendSrcAlpha) &&
           (blend.dst == kBlendZero || blend.dst == kBlendOneMinusSrcAlpha);
}

bool allWhite(const Quad* quads, size_t count) {
    for (size_t i = 0; i < count; ++i)
        for (const Vertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr})
            if ((v->color.r & v->color.g & v->color.b & v->color.a) != 255)
                return false;
    return true;
}

bool allOpaque(const Quad* quads, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        if ((q.bl.color.a & q.br.color.a & q.tl.color.a & q.tr.color.a) != 255)
            return false;
    }
    return true;
}

// Twice the signed area of the triangle a, b, p: which side of the line a→b the point lies on.
float side(const Vertex& a, const Vertex& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// The quad (a parallelogram: a rectangle after an affine transform) holds all four corners of the
// design area, so every pixel of the viewport gets drawn.
bool coversDesignArea(const Quad& q) {
    // Far below a pixel, so that rounding in a transform does not lose an exact full-screen picture.
    constexpr float kSlack = 1.0f / 64;
    const Vertex* ring[4] = {&q.bl, &q.br, &q.tr, &q.tl};
    const float corners[4][2] = {{0, 0},
                                 {Director::kDesignWidth, 0},
                                 {Director::kDesignWidth, Director::kDesignHeight},
                                 {0, Director::kDesignHeight}};
    float orientation = side(q.bl, q.br, q.tr.x, q.tr.y) < 0 ? -1.f : 1.f;
    for (int e = 0; e < 4; ++e) {
        const Vertex& a = *ring[e];
        const Vertex& b = *ring[(e + 1) % 4];
        // A square root, not hypot: IEEE rounds it the same everywhere, libm's hypot differs by
        // processor and C library, and this length decides what is drawn.
        const float dx = b.x - a.x, dy = b.y - a.y;
        float length = std::sqrt(dx * dx + dy * dy);
        if (length == 0)
            return false;
        for (const auto& c : corners)
            if (orientation * side(a, b, c[0], c[1]) / length < -kSlack)
                return false;
    }
    return true;
}

// Within this of a whole pixel counts as on it: far below what bilinear weights resolve.
constexpr float kPixelSlack = 1.0f / 1024;

bool whole(float v) {
    return std::fabs(v - std::round(v)) <= kPixelSlack;
}

// Every pixel of the quad samples the centre of one texel: an upright picture at one texel a pixel
// (mirrored or not), on whole pixels. Bilinear filtering then reads only that texel, so the cheaper
// nearest filtering gives the same pixels.
bool texelForPixel(const Quad& q, float texelsWide, float texelsHigh, float pixelsPerPointX,
                   float pixelsPerPointY) {
    if (q.bl.x != q.tl.x || q.br.x != q.tr.x || q.bl.y != q.br.y || q.tl.y != q.tr.y)
        return false;
    if (q.bl.u != q.tl.u || q.br.u != q.tr.u || q.bl.v != q.br.v || q.tl.v != q.tr.v)
        return false;
    const float x0 = q.bl.x * pixelsPerPointX, x1 = q.br.x * pixelsPerPointX;
    const float y0 = q.bl.y * pixelsPerPointY, y1 = q.tl.y * pixelsPerPointY;
    const float u0 = q.bl.u * texelsWide, u1 = q.br.u * texelsWide;
    const float v0 = q.bl.v * texelsHigh, v1 = q.tl.v * texelsHigh;
    for (float v : {x0, x1, y0, y1, u0, u1, v0, v1})
        if (!whole(v))
            return false;
    return std::fabs(std::fabs(x1 - x0) - std::fabs(u1 - u0)) <= kPixelSlack &&
           std::fabs(std::fabs(y1 - y0) - std::fabs(v1 - v0)) <= kPixelSlack;
}

// A software GL builds megabytes of working memory for every large draw and frees it once the draw is
// binned. glibc trims freed memory off the top of the heap at once (past 128 KB by default), so the
// next frame faults every page of it in again, which costs more than the drawing itself. Free memory
// up to this much at the top stays with the process and is reused frame after frame; blocks large
// enough to be mapped on their own (decoded pictures) still go back to the system when freed.
void keepFrameWorkingMemory() {
#if defined(__GLIBC__)
    static const bool kept = [] {
        constexpr int kKeptAtTop = 32 << 20;
        return mallopt(M_TRIM_THRESHOLD, kKeptAtTop) == 1;
    }();
    (void)kept;
#endif
}

}  // namespace

GLES2Renderer::GLES2Renderer() : textures_(std::make_unique<GlTextures>()) {
    keepFrameWorkingMemory();
    pending_.reserve(1024);
    createGlObjects();
}

GLES2Renderer::~GLES2Renderer() {
    if (vertexBuffer_)
        glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_)
        glDeleteBuffers(1, &indexBuffer_);
}

void GLES2Renderer::createGlObjects() {
    textured_ = std::make_unique<GlProgram>("textured", kVertexShader, kTexturedFragmentShader);
    untinted_ = std::make_unique<GlProgram>("untinted", kUntintedVertexShader, kUntintedFragmentShader);
    solid_ = std::make_unique<GlProgram>("solid", kVertexShader, kSolidFragmentShader);
    for (GlProgram* program : {textured_.get(), untinted_.get()})
        if (program->valid()) {
            setProjection(*program);
            glUniform1i(program->textureUniform(), 0);
        }
    if (solid_->valid())
        setProjection(*solid_);

    // Every quad is two triangles over its corners bl, br, tl, tr.
    std::vector<uint16_t> indices(kMaxQuadsPerBatch * kIndicesPerQuad);
    for (size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        auto base = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[q * kIndicesPerQuad];
        i[0] = base;
        i[1] = static_cast<uint16_t>(base + 1);
        i[2] = static_cast<uint16_t>(base + 2);
        i[3] = static_cast<uint16_t>(base + 1);
        i[4] = static_cast<uint16_t>(base + 3);
        i[5] = static_cast<uint16_t>(base + 2);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    blendKnown_ = false;
}

void GLES2Renderer::setViewportSize(int width, int height) {
    viewportWidth_ = width;
    viewportHeight_ = height;
    fixedViewport_ = true;
}

void GLES2Renderer::viewportFromDirector() {
    Size frame = Director::getInstance()->getFrameSize();
    viewportWidth_ = static_cast<int>(frame.width);
    viewportHeight_ = static_cast<int>(frame.height);
}

void GLES2Renderer::beginFrame() {
    if (!fixedViewport_)
        viewportFromDirector();
    stats_ = {};
    pending_.clear();
    batch_ = {};
    textures_->collectGarbage();

    glViewport(0, 0, viewportWidth_, viewportHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // Someone else may have drawn in this context since the last frame: assume nothing of its state.
    blendKnown_ = false;
    haveBlendFunc_ = false;
    // Cleared once the first quad is known: a full-screen opaque picture first makes it needless.
    clearPending_ = true;

    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kAttribPosition);
    glEnableVertexAttribArray(kAttribTexCoord);
    glEnableVertexAttribArray(kAttribColor);
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
}

void GLES2Renderer::clearIfPending() {
    if (!clearPending_)
        return;
    clearPending_ = false;
    glClearColor(clearColor_.r / 255.f, clearColor_.g / 255.f, clearColor_.b / 255.f, clearColor_.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLES2Renderer::drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count) {
    if (count == 0)
        return;
    // Opaque quads replace what is behind them: drawn without blending, the pixels are the same and
    // the GL reads no framebuffer.
    bool opaque = shortcuts_ && (!texture || texture->isOpaque()) && replacesWhenOpaque(blend) &&
                  allOpaque(quads, count);
    if (clearPending_) {
        if (opaque && coversDesignArea(quads[0])) {
            clearPending_ = false;
            ++stats_.clearsSkipped;
        } else {
            clearIfPending();
        }
    }
    if (!pending_.empty() &&
        (texture != batch_.texture.get() || !(blend == batch_.blend) || opaque != batch_.opaque))
        flush();
    bool exact = shortcuts_ && texture;
    if (exact) {
        const float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());
        const float sx = float(viewportWidth_) / Director::kDesignWidth;
        const float sy = float(viewportHeight_) / Director::kDesignHeight;
        for (size_t i = 0; i < count && exact; ++i) exact = texelForPixel(quads[i], texW, texH, sx, sy);
    }
    batch_.texelForPixel = (pending_.empty() || batch_.texelForPixel) && exact;
    // A tinted quad joining the batch makes the whole batch tinted rather than splitting it.
    batch_.untinted =
        (pending_.empty() || batch_.untinted) && shortcuts_ && texture && allWhite(quads, count);
    batch_.texture = texture;
    batch_.blend = blend;
    batch_.opaque = opaque;
    while (count > 0) {
        size_t room = kMaxQuadsPerBatch - pending_.size();
        size_t take = count < room ? count : room;
        pending_.insert(pending_.end(), quads, quads + take);
        quads += take;
        count -= take;
        if (pending_.size() == kMaxQuadsPerBatch)
            flush();
    }
}

void GLES2Renderer::applyBlend(const Batch& batch) {
    bool blending = !batch.opaque;
    if (!blendKnown_ || blending != blending_) {
        if (blending)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        blending_ = blending;
    }
    if (blending && (!haveBlendFunc_ || !(currentBlend_ == batch.blend))) {
        glBlendFunc(batch.blend.src, batch.blend.dst);
        currentBlend_ = batch.blend;
        haveBlendFunc_ = true;
    }
    blendKnown_ = true;
}

void GLES2Renderer::flush() {
    if (pending_.empty())
        return;
    const GlProgram& program = !batch_.texture                         ? *solid_
                               : batch_.untinted && untinted_->valid() ? *untinted_
                                                                       : *textured_;
    GLuint handle = batch_.texture ? textures_->handleFor(batch_.texture.get()) : 0;
    if (program.valid() && (!batch_.texture || handle)) {
        program.use();
        if (handle) {
            glBindTexture(GL_TEXTURE_2D, handle);
            textures_->setNearest(batch_.texture.get(), batch_.texelForPixel);
        }
        applyBlend(batch_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pending_.size() * sizeof(Quad)),
                     pending_.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pending_.size() * kIndicesPerQuad),
                       GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
        stats_.quads += static_cast<unsigned>(pending_.size());
        if (batch_.opaque)
            stats_.opaqueQuads += static_cast<unsigned>(pending_.size());
        if (batch_.texelForPixel)
            stats_.nearestQuads += static_cast<unsigned>(pending_.size());
        if (&program == untinted_.get())
            stats_.untintedQuads += static_cast<unsigned>(pending_.size());
    }
    pending_.clear();
}

void GLES2Renderer::endFrame() {
    clearIfPending();
    flush();
    batch_ = {};
    lastStats_ = stats_;
    // The frame goes to the GL now. A swap would send it too, but a surface nobody swaps (offscreen,
    // read back only now and then) otherwise queues every frame, and every picture deleted meanwhile,
    // in the driver without bound.
    glFlush();
}

void GLES2Renderer::prepareTexture(Texture2D* texture) {
    if (texture)
        textures_->handleFor(texture);
}

void GLES2Renderer::invalidateContext() {
    textured_->forget();
    untinted_->forget();
    solid_->forget();
    vertexBuffer_ = 0;
    indexBuffer_ = 0;
    textures_->forgetAll();
    pending_.clear();
    batch_ = {};
    blendKnown_ = false;
    haveBlendFunc_ = false;
}

void GLES2Renderer::reloadAll() {
    if (vertexBuffer_)
        glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_)
        glDeleteBuffers(1, &indexBuffer_);
    createGlObjects();
    textures_->uploadAll();
}

size_t GLES2Renderer::uploadedTextureCount() const {
    return textures_->size();
}

Image GLES2Renderer::readPixels() const {
    Image image;
    image.width = viewportWidth_;
    image.height = viewportHeight_;
    if (image.width <= 0 || image.height <= 0)
        return image;
    size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(image.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&image.rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(image.height - 1 - y) * row], row);
    // The screen shows no transparency; blending leaves arbitrary alpha in the framebuffer.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace engine
