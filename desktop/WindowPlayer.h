#pragma once
// The SDL2 window player, and the offscreen drawing that gives the headless runner its screenshots.
#include <string>

#include "HeadlessRunner.h"
#include "Options.h"

namespace engine {
class GLES2Renderer;
}

namespace tuffles {

class MovieCard;

// Opens the 1280 × 768 window and plays until it is closed. Answers the process exit code.
int runWindow(const Options& options);

// How the headless runner takes screenshots (an offscreen GL context); empty when it cannot.
ScreenshotFn screenshotFunction();

// Draws the running scene through the renderer (its context current), covered by the movie card
// when one is given, and writes it as a PNG.
bool writeFramePng(engine::GLES2Renderer& renderer, const std::string& path, MovieCard* movieCard);

}  // namespace tuffles
