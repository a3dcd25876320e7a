/*
 * Turns a canvas into stored texture bytes, with the ordinal rotating through a table of encodings
 * so that consecutive files differ. Names that are already PVR go through storePvr, and so does
 * every free texture. Other named textures try the PNG layouts in turn. The result carries its
 * path, pixel format name and premultiplied flag along with the bytes, so a caller can describe
 * the file it writes.
 */
#include "Variants.h"

#include <algorithm>

#include "Encode.h"
#include "PngLayouts.h"

namespace assetgen {
namespace {

struct PvrChoice {
    engine::PvrPixelFormat format;
    const char* name;
    bool premultiplied;
};

// 565 has no alpha: a picture with transparency takes the next choice instead.
constexpr PvrChoice kPvrChoices[] = {
    {engine::PvrPixelFormat::RGB565, "RGB565", false},
    {engine::PvrPixelFormat::RGBA4444, "RGBA4444", false},
    {engine::PvrPixelFormat::RGBA5551, "RGBA5551", false},
    {engine::PvrPixelFormat::RGBA8888, "RGBA8888", true},
    {engine::PvrPixelFormat::RGBA4444, "RGBA4444", true},
};

constexpr PngLayout kPngLayouts[] = {PngLayout::Palette, PngLayout::Rgba16, PngLayout::Rgb8,
                                     PngLayout::GreyAlpha};

// Reads every fourth byte from index 3, the alpha of each pixel; a canvas without pixels counts as
// opaque.
bool opaque(const Canvas& canvas) {
    for (size_t i = 3; i < canvas.pixels.size(); i += 4)
        if (canvas.pixels[i] != 255)
            return false;
    return true;
}

// Ordinal 5 wraps to entry 0, RGB565; with transparency it moves to entry 1, RGBA4444. One step is
// enough because no other entry is RGB565.
StoredTexture storePvr(const Canvas& canvas, std::string path, int ordinal) {
    const size_t count = std::size(kPvrChoices);
    size_t pick = static_cast<size_t>(ordinal) % count;
    if (kPvrChoices[pick].format == engine::PvrPixelFormat::RGB565 && !opaque(canvas))
        pick = (pick + 1) % count;
    const PvrChoice& choice = kPvrChoices[pick];
    engine::Image image{canvas.width, canvas.height, canvas.pixels};
    return {std::move(path),
            engine::wrapCcz(
                engine::encodePvr(image, choice.format, engine::PvrVersion::V3, choice.premultiplied)),
            choice.name, choice.premultiplied};
}

}  // namespace

StoredTexture storeNamedTexture(const Canvas& canvas, const std::string& path, int ordinal) {
    if (isPvrCczName(path))
        return storePvr(canvas, path, ordinal);
    const size_t count = std::size(kPngLayouts);
    // Starts at the ordinal's layout and tries each once: ordinal 6 tries entries 2, 3, 0, 1.
    for (size_t tried = 0; tried < count; ++tried) {
        const PngLayout layout = kPngLayouts[(static_cast<size_t>(ordinal) + tried) % count];
        if (pngLayoutFits(canvas, layout))
            return {path, encodePngLayout(canvas, layout), "RGBA8888", false};
    }
    return {path, encodePng(canvas), "RGBA8888", false};
}

StoredTexture storeFreeTexture(const Canvas& canvas, const std::string& path, int ordinal) {
    // Without a dot, rfind gives npos and the stem is the whole path.
    const std::string stem = path.substr(0, path.rfind('.'));
    return storePvr(canvas, isPvrCczName(path) ? path : stem + ".pvr.ccz", ordinal);
}

}  // namespace assetgen
