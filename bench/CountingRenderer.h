#pragma once
// A renderer that draws nothing and only counts what each frame hands it, the quads and the batches
// they come in, so that a bench times the game and the engine rather than a graphics driver.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "engine/Renderer.h"

class CountingRenderer : public engine::Renderer {
  public:
    void drawQuads(engine::Texture2D* /*texture*/, engine::BlendFunc /*blend*/, const engine::Quad* quads,
                   size_t count) override {
        benchmark::DoNotOptimize(quads);
        this->quads += count;
        ++batches;
    }
    size_t quads = 0;
    size_t batches = 0;
};
