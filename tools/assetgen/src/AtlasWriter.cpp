/*
 * Packs an asset's frames onto one page and writes that page with a format 2 plist describing
 * where each frame lies. writeAtlas reads the asset's description and hands over to
 * writeAtlasFiles, which passes the whole job to the variant writer when the pack asks for
 * variants. Otherwise frames are painted untrimmed and unturned, each at the place the packer gave
 * for its index. Both files are written only after every frame has been drawn and entered.
 */
#include <rapidjson/document.h>

#include <stdexcept>
#include <string>

#include "AtlasPacker.h"
#include "Encode.h"
#include "PlistWriter.h"
#include "Writers.h"

namespace assetgen {
namespace {

constexpr int kAtlasFormat = 2;
// Each frame's edge pixels repeated once around it, so that a scaled or turned frame filters
// against its own colour rather than the page's empty padding.
constexpr int kExtrude = 1;

std::string pointText(int x, int y) {
    return "{" + std::to_string(x) + "," + std::to_string(y) + "}";
}
std::string rectText(int x, int y, int w, int h) {
    return "{" + pointText(x, y) + "," + pointText(w, h) + "}";
}

}  // namespace

void writeAtlasFiles(const std::string& plistPath, const std::string& texturePath,
                     const std::vector<FrameSpec>& frames, PackWriter& pack, PageName pageName) {
    // The plist stores only the page's base name, so a page in another folder could not be found
    // from it. Checking before the variant branch covers both writers.
    if (folderOf(texturePath) != folderOf(plistPath))
        throw std::runtime_error("the atlas page " + texturePath + " must lie beside its plist");
    if (pack.variants()) {
        writeVariantAtlasFiles(plistPath, texturePath, frames, pack, pageName);
        return;
    }
    std::vector<FrameSpec> blocks = frames;
    // Room for the extruded border on both sides is reserved before packing: a 30x20 frame is
    // packed as 32x22. The original sizes stay in frames for the plist.
    for (auto& block : blocks) block.size = {block.size.w + 2 * kExtrude, block.size.h + 2 * kExtrude};
    const PackedPage page = packFrames(blocks);

    Canvas canvas(page.size.w, page.size.h);
    rapidjson::Document plist(rapidjson::kObjectType);
    auto& alloc = plist.GetAllocator();
    auto text = [&alloc](const std::string& s) { return rapidjson::Value(s.c_str(), alloc); };

    rapidjson::Value frameDict(rapidjson::kObjectType);
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameSpec& f = frames[i];
        const PlacedFrame block = page.places[i];
        // The block includes its border, so the frame proper starts one pixel further in: a block
        // at 2,2 holds its frame at 3,3.
        const PlacedFrame at{block.x + kExtrude, block.y + kExtrude};
        canvas.blit(extrudeEdges(paintPlaceholder(f.size.w, f.size.h, f.name, f.label, f.openTop), kExtrude),
                    block.x, block.y);
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("frame", text(rectText(at.x, at.y, f.size.w, f.size.h)), alloc);
        // Nothing is trimmed here, so the offset is zero and the colour rectangle below spans the
        // whole picture, even for a frame whose top rows are left open.
        entry.AddMember("offset", text(pointText(0, 0)), alloc);
        entry.AddMember("rotated", false, alloc);
        entry.AddMember("sourceColorRect", text(rectText(0, 0, f.size.w, f.size.h)), alloc);
        entry.AddMember("sourceSize", text(pointText(f.size.w, f.size.h)), alloc);
        // A second entry under the same name would be added silently, so duplicates have to be
        // refused here.
        if (frameDict.HasMember(f.name.c_str()))
            throw std::runtime_error("frame " + f.name + " is listed twice");
        frameDict.AddMember(text(f.name), entry, alloc);
    }
    const std::string textureName = baseName(texturePath);
    rapidjson::Value metadata(rapidjson::kObjectType);
    metadata.AddMember("format", kAtlasFormat, alloc);
    metadata.AddMember("realTextureFileName", text(textureName), alloc);
    metadata.AddMember("size", text(pointText(page.size.w, page.size.h)), alloc);
    metadata.AddMember("textureFileName", text(textureName), alloc);
    plist.AddMember("frames", frameDict, alloc);
    plist.AddMember("metadata", metadata, alloc);

    pack.write(texturePath, encodeTexture(canvas, texturePath));
    pack.write(plistPath, plistXml(plist));
}

void writeAtlas(const Asset& asset, PackWriter& pack) {
    // The game names some pages itself (to batch them): those keep their name in every pack.
    const bool named = asset.desc->HasMember("namedPage") && (*asset.desc)["namedPage"].IsBool() &&
                       (*asset.desc)["namedPage"].GetBool();
    // The choice between a fixed and a free page name matters only for variants; the default path
    // writes the page under the given texture path in either case.
    writeAtlasFiles(asset.path, requireString(*asset.desc, "texture"), atlasFrames(*asset.desc), pack,
                    named ? PageName::Fixed : PageName::Free);
}

}  // namespace assetgen
