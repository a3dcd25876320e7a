#pragma once
// A renderer that draws nothing: it counts the quads and batches it is handed, so a bench can time
// the frame's own work and report how much it would draw.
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
