// Screenshots for the headless runner: the current frame drawn into a hidden GL surface, made the
// first time one is asked for.
#include <fstream>
#include <memory>

#include "GlContext.h"
#include "MovieCard.h"
#include "WindowPlayer.h"
#include "engine/Director.h"
#include "engine/GLES2Renderer.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace tuffles {

namespace {

// The GL context, the renderer on it and the movie card, kept together because the last two need
// the first.
struct OffscreenDrawing {
    std::unique_ptr<GlContext> gl;
    std::unique_ptr<engine::GLES2Renderer> renderer;
    MovieCard movieCard;
    bool tried = false;

    // The card's labels and the renderer are released by hand while their context is current,
    // before the members themselves are destroyed.
    ~OffscreenDrawing() {
        if (gl)
            gl->makeCurrent();
        movieCard = MovieCard();
        renderer.reset();
    }

    bool ready() {
        if (tried)
            return renderer != nullptr;
        // Set before the attempt, so a failure is remembered: later screenshots return false
        // without trying or logging again.
        tried = true;
        const int width = static_cast<int>(engine::Director::kDesignWidth);
        const int height = static_cast<int>(engine::Director::kDesignHeight);
        std::string why;
        gl = GlContext::openOffscreen(width, height, why);
        if (!gl) {
            engine::log("screenshots: no GL context (%s)", why.c_str());
            return false;
        }
        renderer = std::make_unique<engine::GLES2Renderer>();
        renderer->setViewportSize(width, height);
        return true;
    }
};

}  // namespace

bool writeFramePng(engine::GLES2Renderer& renderer, const std::string& path, MovieCard* movieCard) {
    auto* director = engine::Director::getInstance();
    engine::Renderer* previous = director->getRenderer();
    director->setRenderer(&renderer);
    director->drawScene();
    // The director gets its own renderer back before the card is drawn, so the swap lasts for this
    // one scene only.
    director->setRenderer(previous);
    if (movieCard) {
        movieCard->draw(renderer);
        // The card is drawn after drawScene has returned, so its quads need an endFrame of their
        // own before the pixels are read.
        renderer.endFrame();
    }
    std::vector<uint8_t> png = engine::encodePng(renderer.readPixels());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return !png.empty() && out.good();
}

ScreenshotFn screenshotFunction() {
    // Shared by every copy of the returned function; the last copy to go destroys the surface.
    auto drawing = std::make_shared<OffscreenDrawing>();
    return [drawing](const std::string& path, bool moviePlaying) {
        if (!drawing->ready())
            return false;
        drawing->gl->makeCurrent();
        return writeFramePng(*drawing->renderer, path, moviePlaying ? &drawing->movieCard : nullptr);
    };
}

}  // namespace tuffles
