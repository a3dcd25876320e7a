/*
 * Shows a rectangular region of a texture as one quad, and gathers sprites under a batch node tied
 * to one texture. The factories return null when the picture, frame or texture is missing. Whole
 * textures and sprite frames both pass through setTextureRect, which settles the region and the
 * node's content size. Drawing builds the quad in node space, applies flips to the texture
 * coordinates, and then moves the corners into the world.
 */
#include "engine/Sprite.h"

#include <utility>

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

// Centres the anchor, so position, rotation and scale refer to the middle of the sprite.
Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Sprite> Sprite::create() {
    return makeRef<Sprite>();
}

RefPtr<Sprite> Sprite::create(const std::string& pictureFile) {
    Texture2D* texture = TextureCache::instance().addImage(pictureFile);
    if (!texture)
        return nullptr;
    return createWithTexture(texture);
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
    if (!frame)
        return nullptr;
    return createWithSpriteFrame(frame);
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    auto sprite = makeRef<Sprite>();
    sprite->setDisplayFrame(frame);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    if (!texture)
        return nullptr;
    auto sprite = makeRef<Sprite>();
    sprite->setTexture(texture);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture)
        return nullptr;
    auto sprite = makeRef<Sprite>();
    // Sets the fields directly instead of calling setTexture, which would first size the sprite to
    // the whole texture.
    sprite->texture_ = texture;
    sprite->displayName_ = texture->key();
    sprite->setTextureRect(rect);
    return sprite;
}

// A null texture is accepted: it clears the name and gives an empty region, and draw() then skips
// the sprite.
void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    frame_ = nullptr;
    displayName_ = texture ? texture->key() : std::string();
    Size size = texture ? texture->getContentSize() : Size();
    setTextureRect(Rect(Vec2(), size));
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    // No positive untrimmed width means the caller gave none, so the region's size is used. A
    // trimmed frame reports its full size, keeping layout and anchor steady between frames.
    setContentSize(untrimmedSize.width > 0 ? untrimmedSize : rect.size);
}

// A null frame is ignored and the current one stays on show.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    frame_ = frame;
    texture_ = frame->getTexture();
    frameOffset_ = frame->getOffset();
    // An unnamed frame is reported under its texture's key.
    displayName_ = frame->getName().empty() && texture_ ? texture_->key() : frame->getName();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// Compares identity, so an equal but separate frame object does not count.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame_.get() == frame;
}

// Sets a flag that localQuad() reads at the next draw; the region and size do not change.
void Sprite::setFlipX(bool flip) {
    flipX_ = flip;
}
void Sprite::setFlipY(bool flip) {
    flipY_ = flip;
}

Quad Sprite::localQuad(uint8_t opacity) const {
    const Size& content = getContentSize();
    // A trimmed frame sits inside its untrimmed size, moved by its offset (mirrored by a flip).
    Vec2 offset(flipX_ ? -frameOffset_.x : frameOffset_.x, flipY_ ? -frameOffset_.y : frameOffset_.y);
    // Centres the region in the content, then shifts it: content width 100, region 60 and offset 5
    // give x1 = 25 and x2 = 85.
    float x1 = offset.x + (content.width - rect_.size.width) / 2;
    float y1 = offset.y + (content.height - rect_.size.height) / 2;
    float x2 = x1 + rect_.size.width;
    float y2 = y1 + rect_.size.height;

    // Falls back to 1 here and below so the divisions that follow cannot be by zero.
    float texW = texture_ ? float(texture_->getPixelsWide()) : 1;
    float texH = texture_ ? float(texture_->getPixelsHigh()) : 1;
    if (texW <= 0)
        texW = 1;
    if (texH <= 0)
        texH = 1;
    const Color3B& c = getColor();
    Color4B color(c.r, c.g, c.b, opacity);

    Quad q;
    q.bl = {x1, y1, 0, 0, color};
    q.br = {x2, y1, 0, 0, color};
    q.tl = {x1, y2, 0, 0, color};
    q.tr = {x2, y2, 0, 0, color};
    if (!rotated_) {
        // Pixels become fractions of the texture: x 64 and width 32 in a 256-pixel texture give
        // 0.25 to 0.375.
        float left = rect_.origin.x / texW, right = (rect_.origin.x + rect_.size.width) / texW;
        float top = rect_.origin.y / texH, bottom = (rect_.origin.y + rect_.size.height) / texH;
        q.bl.u = left, q.bl.v = bottom;
        q.br.u = right, q.br.v = bottom;
        q.tl.u = left, q.tl.v = top;
        q.tr.u = right, q.tr.v = top;
    } else {
        // Packed turned 90° clockwise: the content's left edge runs along the region's top.
        float left = rect_.origin.x / texW, right = (rect_.origin.x + rect_.size.height) / texW;
        // The rect keeps its upright size, so width and height trade places in the texture: a 60
        // by 20 region covers 20 pixels across and 60 down.
        float top = rect_.origin.y / texH, bottom = (rect_.origin.y + rect_.size.width) / texH;
        q.bl.u = left, q.bl.v = top;
        q.br.u = left, q.br.v = bottom;
        q.tl.u = right, q.tl.v = top;
        q.tr.u = right, q.tr.v = bottom;
    }
    // Exchanges texture coordinates while the corners stay put, so a flip mirrors the picture
    // without moving the quad.
    auto swapUv = [](Vertex& a, Vertex& b) {
        std::swap(a.u, b.u);
        std::swap(a.v, b.v);
    };
    // Flipping after the coordinates are assigned makes it follow the upright picture's axes, for
    // turned and unturned frames alike.
    if (flipX_) {
        swapUv(q.bl, q.br);
        swapUv(q.tl, q.tr);
    }
    if (flipY_) {
        swapUv(q.bl, q.tl);
        swapUv(q.br, q.tr);
    }
    return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0)
        return;
    Quad q = localQuad(opacity);
    // Transforms the local copy in place; texture coordinates and colour are unaffected.
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        Vec2 p = world.apply(Vec2(v->x, v->y));
        v->x = p.x;
        v->y = p.y;
    }
    renderer.drawQuads(texture_.get(), blend_, &q, 1);
}

RefPtr<SpriteBatchNode> SpriteBatchNode::create(const std::string& textureFile, unsigned capacity) {
    Texture2D* texture = TextureCache::instance().addImage(textureFile);
    if (!texture)
        return nullptr;
    return createWithTexture(texture, capacity);
}

RefPtr<SpriteBatchNode> SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture)
        return nullptr;
    auto batch = makeRef<SpriteBatchNode>();
    batch->texture_ = texture;
    batch->capacity_ = capacity;
    return batch;
}

// A mismatched texture is logged and the child is added anyway. Children that are not sprites are
// not checked.
void SpriteBatchNode::addChild(RefPtr<Node> child, int zOrder, int tag) {
    if (auto* sprite = dynamic_cast<Sprite*>(child.get()); sprite && sprite->getTexture() != texture_.get()) {
        log("SpriteBatchNode: sprite %s does not use the batch texture %s", sprite->displayName().c_str(),
            texture_ ? texture_->key().c_str() : "");
    }
    // The child is moved away here, so the check above has to come first.
    Node::addChild(std::move(child), zOrder, tag);
}

}  // namespace engine
