#pragma once
// A textured rectangle: a whole picture, a rectangle of a texture, or an atlas frame.
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace engine {

class Sprite : public Node {
  public:
    // An empty sprite that shows nothing until it gets a texture or frame.
    static RefPtr<Sprite> create();
    // Null (and reported) when the picture is missing or malformed.
    static RefPtr<Sprite> create(const std::string& pictureFile);
    // Null (and reported) when no loaded atlas has the frame.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect);

    Sprite();

    // Shows the whole texture.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // Shows a rectangle of the current texture (pixels, top-left origin).
    void setTextureRect(const Rect& rect, bool rotated = false, Size untrimmedSize = {});
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    SpriteFrame* displayFrame() const { return frame_.get(); }

    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlipX(bool flip);
    void setFlipY(bool flip);

    BlendFunc getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;
    std::string displayName() const override { return displayName_; }

    // The quad in local space (before the node transform), as draw() submits it.
    Quad localQuad(uint8_t opacity) const;

  private:
    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
    std::string displayName_;
};

// Groups sprites of one texture so that they draw in one batch.
class SpriteBatchNode : public Node {
  public:
    static RefPtr<SpriteBatchNode> create(const std::string& textureFile, unsigned capacity = 29);
    static RefPtr<SpriteBatchNode> createWithTexture(Texture2D* texture, unsigned capacity = 29);
    Texture2D* getTexture() const { return texture_.get(); }
    unsigned getCapacity() const { return capacity_; }
    void addChild(RefPtr<Node> child, int zOrder, int tag) override;
    using Node::addChild;
    std::string displayName() const override { return texture_ ? texture_->key() : std::string(); }

  private:
    RefPtr<Texture2D> texture_;
    unsigned capacity_ = 29;
};

}  // namespace engine
