#pragma once
// What a screenshot shows while the host plays the intro movie: on the device the movie covers the
// game's picture, so the desktop stand-in draws a card saying so instead of leaving it black.
#include <vector>

#include "engine/Label.h"

namespace engine {
class Renderer;
}

namespace tuffles {

class MovieCard {
  public:
    // Draws over the whole frame the renderer holds; call after the frame is drawn.
    void draw(engine::Renderer& renderer);

  private:
    // Rasterised the first time the card is drawn, kept for later ones.
    std::vector<engine::RefPtr<engine::Label>> lines_;
};

}  // namespace tuffles
