#pragma once
// What every fuzz target shares: a private asset folder on the search path that each input is
// written into (the readers under test take file names, as the game gives them), quiet logs, a
// renderer that only counts, and an engine emptied between inputs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Renderer.h"

namespace tuffles::fuzz {

class CountingRenderer : public engine::Renderer {
  public:
    void drawQuads(engine::Texture2D*, engine::BlendFunc, const engine::Quad*, size_t count) override {
        quads += count;
    }
    size_t quads = 0;
};

// Sets the engine up once per process and clears its caches; call at the start of each input.
void beginInput();
// Writes the bytes as an asset of that name in the folder; answers the name.
std::string writeAsset(const std::string& name, const uint8_t* data, size_t size);
std::string writeAsset(const std::string& name, std::string_view text);
// A small real PNG, for readers that name a picture beside the file under test.
std::string writePicture(const std::string& name, int width, int height);

}  // namespace tuffles::fuzz
