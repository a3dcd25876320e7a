#pragma once
// A rectangle of a texture, as an atlas describes it: where it lies (possibly turned 90° clockwise to
// pack tighter), how far its trimmed content is offset from the original centre, and the original size.
#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    static RefPtr<SpriteFrame> create(RefPtr<Texture2D> texture, const Rect& rect, bool rotated = false,
                                      Vec2 offset = {}, Size originalSize = {}, std::string name = {});

    Texture2D* getTexture() const { return texture_.get(); }
    // In texture pixels, top-left origin; the size is the unrotated content size.
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    // Offset of the trimmed content's centre from the original's centre, y up.
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }
    const std::string& getName() const { return name_; }

  private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine
