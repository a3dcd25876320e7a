/*
 * Shows text as a sprite whose texture is made from a font. A new text is measured at once, so the
 * content size is right for layout straight away, but its pixels are made only at the next draw,
 * when textureDirty_ is set; several changes between two draws cost one rasterizing.
 */
#include "engine/Label.h"

#include <cmath>

#include "engine/Font.h"

namespace engine {

RefPtr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto font = Font::forName(fontName);
    if (!font)
        return nullptr;
    auto label = makeRef<Label>();
    label->font_ = std::move(font);
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    label->text_ = text;
    // Needs font_, fontSize_ and text_, so it comes after they are set.
    label->remeasure();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    remeasure();
}

void Label::remeasure() {
    TextSize size = font_->measure(text_, fontSize_);
    // Rounded up, so a width of 10.2 gives 11 and the last column is not cut.
    Size content(std::ceil(size.width), std::ceil(size.height));
    setTextureRect(Rect(Vec2(), content));
    textureDirty_ = true;
}

void Label::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (text_.empty())
        return;
    if (textureDirty_) {
        Image image = font_->rasterize(text_, fontSize_, TextAlign::Center);
        Size content = getContentSize();
        auto texture = Texture2D::createWithImage(std::move(image), "label:" + text_);
        // Capped at the texture's size, so the rectangle does not reach past its edge.
        Rect rect(0, 0, std::fmin(content.width, float(texture->getPixelsWide())),
                  std::fmin(content.height, float(texture->getPixelsHigh())));
        Sprite::setTexture(texture.get());
        setTextureRect(rect, false, content);
        textureDirty_ = false;
    }
    Sprite::draw(renderer, world, opacity);
}

}  // namespace engine
