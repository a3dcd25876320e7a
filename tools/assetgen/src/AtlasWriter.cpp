/*
 * Packs frames onto one page, paints a placeholder at each place, and writes the page picture
 * together with a plist that says where each frame lies. writeAtlas takes the frames from an atlas
 * description, while writeArmature calls writeAtlasFiles directly with its bone frames.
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

std::string pointText(int x, int y) {
    return "{" + std::to_string(x) + "," + std::to_string(y) + "}";
}
// For example, (2, 2, 64, 32) gives "{{2,2},{64,32}}".
std::string rectText(int x, int y, int w, int h) {
    return "{" + pointText(x, y) + "," + pointText(w, h) + "}";
}

}  // namespace

void writeAtlasFiles(const std::string& plistPath, const std::string& texturePath,
                     const std::vector<FrameSpec>& frames, PackWriter& pack) {
    if (folderOf(texturePath) != folderOf(plistPath))
        throw std::runtime_error("the atlas page " + texturePath + " must lie beside its plist");
    // The places come back in the order of `frames`, whatever order they were packed in, so one
    // index serves both.
    const PackedPage page = packFrames(frames);

    Canvas canvas(page.size.w, page.size.h);
    rapidjson::Document plist(rapidjson::kObjectType);
    auto& alloc = plist.GetAllocator();
    auto text = [&alloc](const std::string& s) { return rapidjson::Value(s.c_str(), alloc); };

    rapidjson::Value frameDict(rapidjson::kObjectType);
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameSpec& f = frames[i];
        const PlacedFrame at = page.places[i];
        canvas.blit(paintPlaceholder(f.size.w, f.size.h, f.name, f.label, f.openTop), at.x, at.y);
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("frame", text(rectText(at.x, at.y, f.size.w, f.size.h)), alloc);
        entry.AddMember("offset", text(pointText(0, 0)), alloc);
        // Frames are placed upright and untrimmed, hence the zero offset and a source size equal
        // to the frame's.
        entry.AddMember("rotated", false, alloc);
        entry.AddMember("sourceColorRect", text(rectText(0, 0, f.size.w, f.size.h)), alloc);
        entry.AddMember("sourceSize", text(pointText(f.size.w, f.size.h)), alloc);
        // AddMember does not look for an existing key and would store the name twice.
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

    // Both writes wait until all frames are accepted, so a duplicate name leaves neither file
    // behind.
    pack.write(texturePath, encodeTexture(canvas, texturePath));
    pack.write(plistPath, plistXml(plist));
}

void writeAtlas(const Asset& asset, PackWriter& pack) {
    writeAtlasFiles(asset.path, requireString(*asset.desc, "texture"), atlasFrames(*asset.desc), pack);
}

}  // namespace assetgen
