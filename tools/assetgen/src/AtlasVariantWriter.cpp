// Atlases as sprite-sheet packers write them with their options on: the four plist formats,
// frames trimmed to their painted pixels and turned a quarter to pack tighter, edges extruded,
// wider padding, pages of power-of-two and other sizes, pages in PVR pixel formats.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "AtlasPacker.h"
#include "Encode.h"
#include "PlistWriter.h"
#include "Variants.h"
#include "Writers.h"

namespace assetgen {
namespace {

constexpr int kFormats = 4;
constexpr int kPaddingChoices = 3;
constexpr int kDefaultExtrude = 1;

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, v == std::floor(v) ? "%.0f" : "%.1f", v);
    return buffer;
}
std::string pointText(double x, double y) {
    return "{" + number(x) + "," + number(y) + "}";
}
std::string rectText(double x, double y, double w, double h) {
    return "{" + pointText(x, y) + "," + pointText(w, h) + "}";
}

// Doubles up from 1, so 300 gives 512, 512 stays 512, and anything of 1 or less gives 1.
int powerOfTwoAtLeast(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// The painted part of a picture: the smallest rectangle holding every pixel that is not fully
// transparent (the whole picture when nothing is painted).
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};
Box paintedBox(const Canvas& c) {
    // The bounds start inside out, so the first painted pixel sets all four; right stays at -1
    // when no pixel is painted, which is what the test after the loop looks for.
    int left = c.width, top = c.height, right = -1, bottom = -1;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.pixels[(static_cast<size_t>(y) * c.width + x) * 4 + 3] != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {0, 0, c.width, c.height};
    // Both bounds are inclusive, hence the + 1: painted columns 3 to 7 give a width of 5.
    return {left, top, right - left + 1, bottom - top + 1};
}

Canvas crop(const Canvas& c, const Box& b) {
    Canvas out(b.w, b.h);
    // The negative offset brings the box's top-left corner to 0,0, and blit clips away whatever
    // falls outside the smaller canvas.
    out.blit(c, -b.x, -b.y);
    return out;
}

Canvas mirroredLeftToRight(const Canvas& c) {
    Canvas out(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* from = &c.pixels[(static_cast<size_t>(y) * c.width + x) * 4];
            std::copy(from, from + 4,
                      &out.pixels[(static_cast<size_t>(y) * c.width + (c.width - 1 - x)) * 4]);
        }
    return out;
}

// Turned a quarter clockwise, as packers store a rotated frame.
Canvas turnedClockwise(const Canvas& c) {
    Canvas out(c.height, c.width);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* from = &c.pixels[(static_cast<size_t>(y) * c.width + x) * 4];
            // A row becomes a column counted from the right, and a column becomes a row. In a
            // picture 4 wide and 3 high, the top-left pixel (0,0) lands at (2,0) and the top-right
            // pixel (3,0) at (2,3).
            const int tx = c.height - 1 - y, ty = x;
            std::copy(from, from + 4, &out.pixels[(static_cast<size_t>(ty) * out.width + tx) * 4]);
        }
    return out;
}

struct StoredFrame {
    Box trim;  // in the original picture, top-left origin
    bool rotated = false;
    Canvas block;  // what goes on the page, extrusion included
    int extrude = 0;
};

}  // namespace

// Draws an ordinal from the pack and derives every choice from it, so the variants change with the
// order in which atlases are written. Ordinal 5, for example, gives format 1, two extruded pixels,
// padding 2 and upright frames. The vectors stored, blocks and page.places all share the index of
// frames, which is how each picture, its position and its plist entry stay together.
void writeVariantAtlasFiles(const std::string& plistPath, const std::string& texturePath,
                            const std::vector<FrameSpec>& frames, PackWriter& pack, PageName pageName) {
    const int ordinal = pack.nextOrdinal("atlas");
    const int format = ordinal % kFormats;
    // Only formats 2 and 3 write a rotation key below; a turned frame in format 0 or 1 would be
    // read as if it were upright.
    const bool mayRotate = format >= 2;
    // Two pixels here, one in the default pack: the extra one is never sampled, so both draw alike.
    const int extrude = kDefaultExtrude + ordinal % 2;
    const int padding = ordinal % kPaddingChoices;

    std::vector<StoredFrame> stored;
    std::vector<FrameSpec> blocks;
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameSpec& f = frames[i];
        Canvas picture = paintPlaceholder(f.size.w, f.size.h, f.name, f.label, f.openTop);
        if (f.mirrored)
            picture = mirroredLeftToRight(picture);
        StoredFrame s{paintedBox(picture), mayRotate && i % 2 == 0, Canvas(0, 0), extrude};
        // A side is extruded only where the trimmed box touches the picture's own border. A frame
        // whose top 10 rows are open is trimmed at y = 10, so its top margin stays transparent
        // instead of gaining a painted edge. The margin itself is added on all four sides either
        // way, which the position arithmetic below relies on.
        s.block = extrudeEdges(
            crop(picture, s.trim), extrude,
            {s.trim.x == 0, s.trim.y == 0, s.trim.x + s.trim.w == f.size.w, s.trim.y + s.trim.h == f.size.h});
        // Turning comes after extruding because the sides above are named for the upright picture.
        if (s.rotated)
            s.block = turnedClockwise(s.block);
        // Padding enlarges only the size given to the packer, not the block, so it becomes empty
        // space to the right of and below each block, on top of the packer's own spacing.
        blocks.push_back({f.name, {s.block.width + padding, s.block.height + padding}, {}});
        stored.push_back(std::move(s));
    }
    PackedPage page = packFrames(blocks);
    // Growing the page adds empty space at the right and bottom only, so the places already
    // computed stay valid: 700x300 becomes 1024x512.
    if (ordinal % kPaddingChoices == 0)
        page.size = {powerOfTwoAtLeast(page.size.w), powerOfTwoAtLeast(page.size.h)};
    Canvas canvas(page.size.w, page.size.h);
    for (size_t i = 0; i < frames.size(); ++i)
        canvas.blit(stored[i].block, page.places[i].x, page.places[i].y);

    // The canvas must be complete by now, since this encodes it. The plist below takes the page's
    // name from the returned path, not from texturePath.
    const StoredTexture texture = pageName == PageName::Free
                                      ? storeFreeTexture(canvas, texturePath, ordinal)
                                      : storeNamedTexture(canvas, texturePath, ordinal);

    rapidjson::Document plist(rapidjson::kObjectType);
    auto& alloc = plist.GetAllocator();
    // Copies the characters into the document's allocator, because the strings passed in are
    // mostly temporaries that are gone before the plist is written.
    auto text = [&alloc](const std::string& s) { return rapidjson::Value(s.c_str(), alloc); };
    rapidjson::Value frameDict(rapidjson::kObjectType);
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameSpec& f = frames[i];
        const StoredFrame& s = stored[i];
        // The plist points at the content, past the extruded margin: a block at 2,2 with two
        // extruded pixels gives 4,4. The margin is equally wide on all sides, so this holds for
        // turned blocks too.
        const int x = page.places[i].x + s.extrude, y = page.places[i].y + s.extrude;
        // The trimmed content's centre from the original's, y up.
        const double offsetX = s.trim.x + s.trim.w / 2.0 - f.size.w / 2.0;
        // Picture rows count downwards, so the subtraction is the other way round from offsetX. An
        // 80 high picture with its top 10 rows trimmed has its content centred at 45, giving 40 -
        // 45 = -5, which is below the centre.
        const double offsetY = f.size.h / 2.0 - (s.trim.y + s.trim.h / 2.0);
        rapidjson::Value entry(rapidjson::kObjectType);
        switch (format) {
            case 0:
                entry.AddMember("x", x, alloc);
                entry.AddMember("y", y, alloc);
                entry.AddMember("width", s.trim.w, alloc);
                entry.AddMember("height", s.trim.h, alloc);
                entry.AddMember("offsetX", offsetX, alloc);
                entry.AddMember("offsetY", offsetY, alloc);
                entry.AddMember("originalWidth", f.size.w, alloc);
                entry.AddMember("originalHeight", -f.size.h, alloc);
                break;
            case 1:
                entry.AddMember("frame", text(rectText(x, y, s.trim.w, s.trim.h)), alloc);
                entry.AddMember("offset", text(pointText(offsetX, offsetY)), alloc);
                entry.AddMember("sourceSize", text(pointText(f.size.w, f.size.h)), alloc);
                break;
            case 2:
                // Width and height are those of the upright frame even when it is turned: a 40x20
                // frame stored turned covers 20x40 on the page but is still written as 40x20, and
                // the reader swaps them when the rotation flag is set.
                entry.AddMember("frame", text(rectText(x, y, s.trim.w, s.trim.h)), alloc);
                entry.AddMember("offset", text(pointText(offsetX, offsetY)), alloc);
                entry.AddMember("rotated", s.rotated, alloc);
                entry.AddMember("sourceColorRect", text(rectText(s.trim.x, s.trim.y, s.trim.w, s.trim.h)),
                                alloc);
                entry.AddMember("sourceSize", text(pointText(f.size.w, f.size.h)), alloc);
                break;
            // This is format 3, which holds the same measurements as format 2 under other keys,
            // except for the trimmed box's position in the original.
            default:
                entry.AddMember("aliases", rapidjson::Value(rapidjson::kArrayType), alloc);
                entry.AddMember("spriteOffset", text(pointText(offsetX, offsetY)), alloc);
                entry.AddMember("spriteSize", text(pointText(s.trim.w, s.trim.h)), alloc);
                entry.AddMember("spriteSourceSize", text(pointText(f.size.w, f.size.h)), alloc);
                entry.AddMember("textureRect", text(rectText(x, y, s.trim.w, s.trim.h)), alloc);
                entry.AddMember("textureRotated", s.rotated, alloc);
                break;
        }
        // AddMember does not look for an existing key, so a repeated name would leave two entries
        // under it. The throw comes before both pack.write calls below.
        if (frameDict.HasMember(f.name.c_str()))
            throw std::runtime_error("frame " + f.name + " is listed twice");
        frameDict.AddMember(text(f.name), entry, alloc);
    }
    const std::string textureName = baseName(texture.path);
    rapidjson::Value metadata(rapidjson::kObjectType);
    metadata.AddMember("format", format, alloc);
    if (format == 3) {
        metadata.AddMember("pixelFormat", text(texture.pixelFormat), alloc);
        metadata.AddMember("premultiplyAlpha", texture.premultiplied, alloc);
        metadata.AddMember("realTextureFileName", text(textureName), alloc);
    }
    metadata.AddMember("size", text(pointText(page.size.w, page.size.h)), alloc);
    metadata.AddMember("textureFileName", text(textureName), alloc);
    // AddMember moves its value and leaves the source null, so frameDict and metadata must be
    // complete before they are added.
    plist.AddMember("frames", frameDict, alloc);
    plist.AddMember("metadata", metadata, alloc);

    pack.write(texture.path, texture.bytes);
    pack.write(plistPath, plistXml(plist));
}

}  // namespace assetgen
