#pragma once
// A line (or lines) of text in a font at a size, tinted by the node colour. Its content size is the
// measured text; the picture is rasterised only when it is drawn.
#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace engine {

class Font;

class Label : public Sprite {
  public:
    // Null (and reported) when no font can be loaded.
    static RefPtr<Label> create(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;
    std::string displayName() const override { return text_; }

  private:
    void remeasure();
    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    std::shared_ptr<const Font> font_;
    bool textureDirty_ = true;
};

}  // namespace engine
