// Fonts: FreeType's reading of the file, then text measured and drawn at a few sizes.
#include "engine/Font.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    auto font = engine::Font::fromBytes("fuzz.ttf", std::vector<uint8_t>(data, data + size), why);
    if (!font)
        return 0;
    for (float px : {12.f, 48.f}) {
        (void)font->measure("Cake pop\nhot dog!", px);
        (void)font->rasterizeAlpha("Cake pop\nhot dog!", px, engine::TextAlign::Center);
    }
    return 0;
}
