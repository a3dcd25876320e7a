/*
 * Loads sprite atlases from property lists and serves their frames by name. Loading settles the
 * format and the picture first and touches the cache only once the texture is there, so a load
 * that returns false leaves the cache unchanged. Two maps work together: frames_ holds the frames,
 * and atlases_ records which names each list added, so they can be removed together. Each frame
 * keeps its own reference to the texture it is cut from.
 */
#include "engine/SpriteFrameCache.h"

#include <filesystem>

#include "engine/Log.h"
#include "engine/PackName.h"
#include "engine/Plist.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture2D> texture, const Rect& rect, bool rotated,
                                        Vec2 offset, Size originalSize, std::string name) {
    RefPtr<SpriteFrame> f(new SpriteFrame);
    f->texture_ = std::move(texture);
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // An original size without a positive width falls back to the rectangle's size, as for an
    // untrimmed picture.
    f->originalSize_ = originalSize.width > 0 ? originalSize : rect.size;
    f->name_ = std::move(name);
    return f;
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

namespace {

// The common form that the atlas formats are read into, so the loader builds frames in one way for
// all of them.
struct FrameInfo {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// Gives nothing when the key is absent, holds something other than a string, or does not parse;
// the caller decides whether that is fatal.
std::optional<Rect> rectFor(const PlistValue& v, std::string_view key) {
    const PlistValue* s = v.find(key);
    if (!s || !s->isString())
        return std::nullopt;
    auto r = parsePlistRect(s->asString());
    if (!r)
        return std::nullopt;
    return Rect((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
}

std::optional<Vec2> pointFor(const PlistValue& v, std::string_view key) {
    const PlistValue* s = v.find(key);
    if (!s || !s->isString())
        return std::nullopt;
    auto p = parsePlistPoint(s->asString());
    if (!p)
        return std::nullopt;
    return Vec2((*p)[0], (*p)[1]);
}

// Reads one frame entry of the given atlas format; nothing when a required key is absent.
std::optional<FrameInfo> readFrame(const PlistValue& d, long long format) {
    FrameInfo f;
    // Format 0 spells each number out under its own key instead of packing them into strings.
    if (format == 0) {
        f.rect = Rect(d.floatFor("x"), d.floatFor("y"), d.floatFor("width"), d.floatFor("height"));
        f.offset = Vec2(d.floatFor("offsetX"), d.floatFor("offsetY"));
        // The sign is dropped, so a size written as -64 counts as 64.
        f.originalSize = Size(std::abs(d.floatFor("originalWidth")), std::abs(d.floatFor("originalHeight")));
        // A frame without area is refused as malformed.
        if (f.rect.size.width <= 0 || f.rect.size.height <= 0)
            return std::nullopt;
        return f;
    }
    if (format == 1 || format == 2) {
        auto rect = rectFor(d, "frame");
        if (!rect)
            return std::nullopt;
        f.rect = *rect;
        // The flag is honoured from format 2 on; in format 1 it is ignored even if present.
        f.rotated = format == 2 && d.boolFor("rotated");
        f.offset = pointFor(d, "offset").value_or(Vec2());
        auto source = pointFor(d, "sourceSize");
        // Without a source size the frame counts as untrimmed, and its own size stands in.
        f.originalSize = source ? Size(source->x, source->y) : f.rect.size;
        return f;
    }
    if (format == 3) {
        auto size = pointFor(d, "spriteSize");
        auto rect = rectFor(d, "textureRect");
        if (!rect)
            return std::nullopt;
        f.rect = *rect;
        // textureRect is required and gives the place in the atlas; spriteSize, when present,
        // overrides only its width and height.
        if (size)
            f.rect.size = Size(size->x, size->y);
        f.rotated = d.boolFor("textureRotated");
        f.offset = pointFor(d, "spriteOffset").value_or(Vec2());
        auto source = pointFor(d, "spriteSourceSize");
        f.originalSize = source ? Size(source->x, source->y) : f.rect.size;
        return f;
    }
    return std::nullopt;
}

std::string folderOfFile(const std::string& file) {
    return std::filesystem::path(file).parent_path().string();
}

// "ui/menu.plist" with "menu.png" gives "ui/menu.png"; a list without a folder leaves the name as
// it is.
std::string textureBeside(const std::string& plistFile, const std::string& textureName) {
    auto dir = std::filesystem::path(plistFile).parent_path();
    return dir.empty() ? textureName : (dir / textureName).string();
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    return addSpriteFramesWithFile(plistFile, {});
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile, const std::string& textureFile) {
    // Only the list's name is compared, so asking again with a different texture file keeps the
    // frames already loaded.
    if (isAtlasLoaded(plistFile))
        return true;
    auto root = loadPlist(plistFile);
    if (!root)
        return false;
    const PlistValue* frames = root->find("frames");
    if (!frames || !frames->isDict()) {
        reportMissing(plistFile, "atlas has no \"frames\" dictionary");
        return false;
    }
    // Stands for lists without metadata, which are read as format 0.
    long long format = 0;
    // A picture named by the caller wins over the metadata and is used as given, not placed beside
    // the list.
    std::string textureName = textureFile;
    if (const PlistValue* meta = root->find("metadata"); meta && meta->isDict()) {
        format = meta->intFor("format", 0);
        if (textureName.empty()) {
            textureName = meta->stringFor("realTextureFileName");
            if (textureName.empty())
                textureName = meta->stringFor("textureFileName");
            // Checks the name as written in the list, before the folder is joined on, because
            // isInsidePack counts the folder itself.
            if (!textureName.empty() && !staysInPack(folderOfFile(plistFile), textureName, plistFile))
                return false;
            if (!textureName.empty())
                textureName = textureBeside(plistFile, textureName);
        }
    }
    if (format < 0 || format > 3) {
        reportMissing(plistFile,
                      "atlas format " + std::to_string(format) + " is not supported (formats 0-3 are read)");
        return false;
    }
    // "ui/menu.plist" becomes "ui/menu.png". Six characters are cut without looking at them, so
    // the list's name has to end in ".plist".
    if (textureName.empty()) {
        // Packers name the picture after the atlas when the metadata does not.
        textureName = plistFile.substr(0, plistFile.size() - std::string(".plist").size()) + ".png";
    }
    Texture2D* texture = TextureCache::instance().addImage(textureName);
    if (!texture) {
        reportMissing(plistFile, "atlas picture " + textureName + " could not be loaded");
        return false;
    }
    std::vector<std::string> added;
    // Keys and values run in parallel: names[i] belongs to values[i].
    const auto& names = frames->keys();
    const auto& values = frames->values();
    for (size_t i = 0; i < names.size(); ++i) {
        // A bad frame is reported and skipped; the others still load and the call still returns
        // true.
        if (!values[i].isDict()) {
            reportMissing(plistFile, "frame " + names[i] + " is not a dictionary");
            continue;
        }
        auto info = readFrame(values[i], format);
        if (!info) {
            reportMissing(plistFile, "frame " + names[i] + " is malformed");
            continue;
        }
        // A frame of the same name from an earlier atlas is replaced, so the last one loaded wins.
        frames_[names[i]] = SpriteFrame::create(RefPtr<Texture2D>(texture), info->rect, info->rotated,
                                                info->offset, info->originalSize, names[i]);
        added.push_back(names[i]);
    }
    // Stored even when no frame was usable. Only names that were really added are listed.
    atlases_[plistFile] = std::move(added);
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistFile) {
    auto it = atlases_.find(plistFile);
    if (it == atlases_.end())
        return;
    // Drops the cache's references; a frame that other code holds through a RefPtr lives on with
    // its texture.
    for (const auto& name : it->second) frames_.erase(name);
    atlases_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // Cleared along with the frames; otherwise the atlases would still count as loaded and could
    // not be read again.
    atlases_.clear();
}

// Replaces an existing frame of that name and ignores null. The name is not entered in atlases_,
// so it belongs to no file.
void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name) {
    if (frame)
        frames_[name] = std::move(frame);
}

// The pointer is borrowed from the cache: take a RefPtr to keep the frame past its removal. A miss
// is reported and gives null.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end())
        return it->second.get();
    reportMissing(name, "sprite frame not in any loaded atlas");
    return nullptr;
}

}  // namespace engine
