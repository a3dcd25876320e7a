#include "MovieCard.h"

#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/Renderer.h"

namespace tuffles {

namespace {

struct CardLine {
    const char* text;
    float fontSize;
    float y;  // the line's centre, design points from the bottom
};

constexpr CardLine kLines[] = {
    {"movie playing", 56, 420},
    {"the host shows the intro movie here; it ends with movie-end", 24, 340},
};
// The bundled font's own file: a font name the pack lacks would be logged, and the card must leave
// the trace as it is.
constexpr const char* kFontLookedFor = "Helvetica";
const engine::Color4B kBackdrop{24, 24, 32, 255};
const engine::Color3B kTextColour{235, 235, 235};

}  // namespace

void MovieCard::draw(engine::Renderer& renderer) {
    using engine::Director;
    if (lines_.empty())
        for (const CardLine& line : kLines) {
            auto label =
                engine::Label::create(line.text, engine::Font::bundledFileFor(kFontLookedFor), line.fontSize);
            if (!label)
                continue;
            label->setAnchorPoint(engine::Vec2(0.5F, 0.5F));
            label->setColor(kTextColour);
            label->setPosition(Director::kDesignWidth / 2, line.y);
            lines_.push_back(std::move(label));
        }
    auto corner = [](float x, float y) { return engine::Vertex{x, y, 0, 0, kBackdrop}; };
    const engine::Quad backdrop{corner(0, 0), corner(Director::kDesignWidth, 0),
                                corner(0, Director::kDesignHeight),
                                corner(Director::kDesignWidth, Director::kDesignHeight)};
    renderer.drawQuads(nullptr, engine::kBlendAlpha, &backdrop, 1);
    for (const auto& label : lines_) label->visit(renderer, engine::AffineTransform::identity(), 255);
}

}  // namespace tuffles
