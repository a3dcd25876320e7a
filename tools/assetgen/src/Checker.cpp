#include "Checker.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "engine/ArmatureData.h"
#include "engine/FileUtils.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/ParticleConfig.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TmxMap.h"
#include "engine/Trace.h"
#include "engine/TraceEvents.h"

namespace assetgen {
namespace {

// The engine reports each asset it cannot read as a `missing` trace event (file and reason); while
// the checker runs, those events are its findings instead of log lines.
class EngineReports {
  public:
    EngineReports() {
        engine::setLogEcho(false);
        sink_ = engine::Trace::instance().addSink([this](const std::string& line) {
            rapidjson::Document event;
            event.Parse(line.c_str(), line.size());
            using engine::events::kMissing;
            if (engine::json::stringOr(event, engine::events::kName) == kMissing.ev)
                caught_.emplace_back(engine::json::stringOr(event, kMissing.file),
                                     engine::json::stringOr(event, kMissing.why));
        });
    }
    ~EngineReports() {
        engine::Trace::instance().removeSink(sink_);
        engine::setLogEcho(true);
    }
    EngineReports(const EngineReports&) = delete;
    EngineReports& operator=(const EngineReports&) = delete;

    // Hands over the list and leaves an empty one, so each event is delivered once.
    std::vector<std::pair<std::string, std::string>> take() { return std::exchange(caught_, {}); }

  private:
    int sink_ = 0;
    std::vector<std::pair<std::string, std::string>> caught_;
};

class Context {
  public:
    Context(const std::filesystem::path& root, PackReport& report) : root_(root), report_(report) {}

    // The manifest asset whose check runs now: what is found is counted against it.
    void setAsset(const std::string& asset) { asset_ = asset; }

    // Through the engine's files, whose search path is the pack (a folder, or one inside an archive).
    bool exists(const std::string& path) const { return engine::FileUtils::instance().isFileExist(path); }

    // Turns what the engine reported since the last call into problems of the files it named.
    // Returns false when there was anything.
    bool collect() {
        auto caught = reports_.take();
        // An event is filed under the file it names, which need not be the asset being checked: a
        // broken page met through its plist becomes a problem of the page.
        for (auto& [file, why] : caught) add(relative(file), why);
        return caught.empty();
    }
    // Drops what the engine reported since the last call (a look-up whose failure the caller
    // reports in its own words).
    void discard() { reports_.take(); }

    // Goes through add, so if the file turns out to be absent it is listed as missing and the
    // reason is dropped.
    void malformed(const std::string& path, const std::string& reason) { add(path, reason); }

    void warn(std::string line) { report_.warnings.push_back(std::move(line)); }

    // A file the game reads by itself: missing, or present but not what the engine expects.
    void add(const std::string& path, const std::string& reason) {
        // Comes before the duplicate test on purpose. When two atlases share one broken page, the
        // page is listed once but both atlases count as faulty.
        report_.faultyAssets.insert(asset_);
        // A path gets one problem per run, and the first reason given is the one that stays.
        if (!reported_.insert(path).second)
            return;
        if (exists(path))
            report_.problems.push_back({path, false, reason});
        else
            report_.problems.push_back({path, true, {}});
    }

    std::optional<std::vector<uint8_t>> read(const std::string& path) {
        auto bytes = engine::FileUtils::instance().readFile(path);
        if (!bytes)
            add(path, {});
        return bytes;
    }

  private:
    // Cuts the pack folder off a path: with the root "/pack", "/pack/pic/a.png" becomes
    // "pic/a.png". The engine's reports and the manifest's paths then agree, and `reported_`
    // recognises them as one file. A path outside the root is kept whole.
    std::string relative(const std::string& file) const {
        const std::string prefix = root_.string() + "/";
        return file.compare(0, prefix.size(), prefix) == 0 ? file.substr(prefix.size()) : file;
    }

    std::filesystem::path root_;
    PackReport& report_;
    std::string asset_;
    // Kept for the whole run; setAsset does not clear it.
    std::set<std::string> reported_;
    // Catches events for as long as the Context lives.
    EngineReports reports_;
};

// An empty folder adds no slash, which would otherwise turn the name into an absolute path.
std::string joinPath(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// Leaves no atlas, texture or font of one check behind for the next.
void releaseEngineCaches() {
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    engine::TextureCache::instance().removeAllTextures();
    engine::Font::clearCache();
}

// An atlas as the game loads it: the page the game names decodes, the plist loads into the frame
// cache, and every frame the game asks for is there, inside its page.
void checkAtlasFiles(Context& context, const std::string& plistPath, const std::string& texturePath,
                     const std::vector<std::string>& frameNames) {
    auto& frames = engine::SpriteFrameCache::instance();
    const bool pageReads = engine::TextureCache::instance().addImage(texturePath) != nullptr;
    context.collect();
    if (!pageReads) {
        // The plist is still read on its own, so that a broken one is named too: what matters is
        // what the engine reports of it, not the value.
        static_cast<void>(engine::loadPlist(plistPath));
        context.collect();
        return;
    }
    const bool loaded = frames.addSpriteFramesWithFile(plistPath);
    if (!context.collect() || !loaded)
        return;
    for (const std::string& name : frameNames) {
        const engine::SpriteFrame* frame = frames.spriteFrameByName(name);
        context.discard();
        if (!frame) {
            context.malformed(plistPath, "frame \"" + name + "\" is not in the atlas");
            return;
        }
        const engine::Rect& r = frame->getRect();
        const float w = frame->isRotated() ? r.size.height : r.size.width;
        const float h = frame->isRotated() ? r.size.width : r.size.height;
        const engine::Texture2D* page = frame->getTexture();
        if (r.origin.x < 0 || r.origin.y < 0 || r.origin.x + w > page->getPixelsWide() ||
            r.origin.y + h > page->getPixelsHigh()) {
            context.malformed(plistPath, "frame \"" + name + "\" lies outside its " +
                                             std::to_string(page->getPixelsWide()) + "x" +
                                             std::to_string(page->getPixelsHigh()) + " page");
            return;
        }
    }
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

void checkPicture(Context& context, const Asset& asset) {
    const std::optional<engine::Image> image = engine::loadImage(asset.path);
    context.collect();
    // The game draws one picture pixel to one design point: another size than the placeholder's
    // moves or crops what the screen shows, though the file itself is sound.
    if (!image || !asset.desc || !asset.desc->HasMember("size"))
        return;
    const Size placeholder = requireSize(*asset.desc, "size");
    if (image->width != placeholder.w || image->height != placeholder.h)
        context.warn(asset.path + ": warning: " + sizeText(image->width, image->height) +
                     ", the placeholder is " + sizeText(placeholder.w, placeholder.h) +
                     " (one picture pixel is one design point)");
}

// The page the plist names beside it; packers may save it under another name than the
// placeholder's (a ".pvr.ccz" for a ".png"), and the game reaches it only through the plist.
std::string pageNamedBy(const std::string& plistPath, const std::string& fallback) {
    const auto plist = engine::loadPlist(plistPath);
    const engine::PlistValue* meta = plist ? plist->find("metadata") : nullptr;
    if (!meta || !meta->isDict())
        return fallback;
    std::string name = meta->stringFor("realTextureFileName");
    if (name.empty())
        name = meta->stringFor("textureFileName");
    return name.empty() ? fallback : joinPath(folderOf(plistPath), name);
}

void checkAtlas(Context& context, const Asset& asset) {
    std::vector<std::string> names;
    for (const auto& f : atlasFrames(*asset.desc)) names.push_back(f.name);
    const std::string texture = requireString(*asset.desc, "texture");
    const bool named = asset.desc->HasMember("namedPage") && (*asset.desc)["namedPage"].IsBool() &&
                       (*asset.desc)["namedPage"].GetBool();
    const std::string page = named ? texture : pageNamedBy(asset.path, texture);
    context.discard();
    checkAtlasFiles(context, asset.path, page, names);
}

// Sounds are read by content, so any of the containers the audio backend decodes will do.
void checkSound(Context& context, const Asset& asset) {
    const auto bytes = context.read(asset.path);
    if (!bytes)
        return;
    const auto& b = *bytes;
    // Each size test comes before the byte comparisons and keeps them inside the buffer. A WAV
    // needs more than 44 bytes, so a bare 44-byte header fails.
    const bool wav =
        b.size() > 44 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(&b[8], "WAVE", 4) == 0;
    const bool id3 = b.size() > 10 && std::memcmp(b.data(), "ID3", 3) == 0;
    // An MPEG frame starts with eleven set bits: 0xFF, then the top three bits of the next byte.
    // 0xFB passes, since 0xFB & 0xE0 is 0xE0.
    const bool mpegFrame = b.size() > 4 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
    const bool ogg = b.size() > 4 && std::memcmp(b.data(), "OggS", 4) == 0;
    if (!wav && !id3 && !mpegFrame && !ogg)
        context.malformed(asset.path, "not a WAV, MP3 or OGG stream");
}

// The words carry their article because sameShape puts them straight after "is".
const char* typeName(engine::PlistValue::Type type) {
    using T = engine::PlistValue::Type;
    switch (type) {
        case T::Dict:
            return "a dict";
        case T::Array:
            return "an array";
        case T::String:
            return "a string";
        case T::Integer:
            return "an integer";
        case T::Real:
            return "a real";
        case T::Bool:
            return "a bool";
        case T::Data:
            return "data";
        case T::Date:
            return "a date";
    }
    return "?";
}

// Content lists must carry the keys the game reads, with the types it reads them as. Arrays hold at
// least as many entries as the placeholder's, unless `fewest` says how short the root array may be.
bool sameShape(const rapidjson::Value& expected, const engine::PlistValue& actual, const std::string& where,
               std::string& why, std::optional<size_t> fewest = std::nullopt) {
    // Fills `why` and returns false, so a mismatch can be reported and returned in one statement.
    // `why` is left alone when the shapes agree.
    auto fail = [&](const std::string& wanted) {
        why = where + " should be " + wanted + ", is " + typeName(actual.type());
        return false;
    };
    if (expected.IsObject()) {
        if (!actual.isDict())
            return fail("a dict");
        // The walk follows the placeholder's keys, so further keys in the checked file are
        // accepted without a look.
        for (const auto& member : expected.GetObject()) {
            const std::string key = member.name.GetString();
            const engine::PlistValue* value = actual.find(key);
            if (!value) {
                why = where + " lacks the key \"" + key + "\"";
                return false;
            }
            // `fewest` is not passed down, so arrays below the root must be as long as the
            // placeholder's. The path grows with each level, which yields texts such as
            // "root.levels[2] should be a string, is a dict".
            if (!sameShape(member.value, *value, where + "." + key, why))
                return false;
        }
        return true;
    }
    if (expected.IsArray()) {
        if (!actual.isArray())
            return fail("an array");
        // With 10 placeholder entries and `fewest` 3, a list of 5 is long enough and its 5 entries
        // are compared. Without `fewest` it would need all 10.
        const size_t needed = fewest.value_or(expected.Size());
        if (actual.size() < needed) {
            why = where + " holds " + std::to_string(actual.size()) + " entries, needs " +
                  (fewest ? "at least " : "") + std::to_string(needed);
            return false;
        }
        // Bounded by both lengths: entries beyond the placeholder's have nothing to be compared
        // with, and a shorter list must not be read past its end.
        const size_t compared = std::min<size_t>(actual.size(), expected.Size());
        for (rapidjson::SizeType i = 0; i < compared; ++i)
            if (!sameShape(expected[i], *actual.at(i), where + "[" + std::to_string(i) + "]", why))
                return false;
        return true;
    }
    if (expected.IsString())
        return actual.isString() || fail("a string");
    if (expected.IsBool())
        return actual.isBool() || fail("a bool");
    if (expected.IsNumber())
        return actual.isNumber() || fail("a number");
    // Only a null in the placeholder gets this far, and it accepts a value of any type.
    return true;
}

// The files each entry of a list names, from a pattern with one "%s" ("pic/%s.png").
struct EntryFile {
    // The pattern "pic/%s.png" is kept as the prefix "pic/" and the suffix ".png".
    std::string prefix, suffix;
    std::string kind;

    std::string forEntry(const std::string& entry) const { return prefix + entry + suffix; }
    // The reverse of forEntry: tells whether some plain name would produce this path. The size
    // test is strict, so "pic/.png" with nothing in the middle does not match, and prefix and
    // suffix cannot overlap in a short path.
    bool names(const std::string& path) const {
        return path.size() > prefix.size() + suffix.size() && path.starts_with(prefix) &&
               path.ends_with(suffix) &&
               engine::FileUtils::isPlainName(
                   path.substr(prefix.size(), path.size() - prefix.size() - suffix.size()));
    }
};

// Returns an empty list for other kinds and for content without "entryFiles". A badly formed
// description throws instead of becoming a problem in the report, since it concerns the manifest
// and not the pack.
std::vector<EntryFile> entryFilesOf(const Asset& asset) {
    std::vector<EntryFile> files;
    if (asset.kind != "content" || !asset.desc->HasMember("entryFiles"))
        return files;
    const rapidjson::Value& named = (*asset.desc)["entryFiles"];
    if (!named.IsObject() || !named.HasMember("files") || !named["files"].IsArray())
        throw std::runtime_error(asset.path + ": \"entryFiles\" needs an array \"files\"");
    for (const auto& file : named["files"].GetArray()) {
        const std::string pattern = requireString(file, "path");
        const std::string kind = requireString(file, "kind");
        const size_t at = pattern.find("%s");
        // The second search starts behind the first "%s", so "%s/%s.png" is refused, as is a
        // pattern without any.
        if (at == std::string::npos || pattern.find("%s", at + 2) != std::string::npos)
            throw std::runtime_error(asset.path + ": an entry file's path holds one \"%s\"");
        if (kind != "picture" && kind != "sound")
            throw std::runtime_error(asset.path + ": entry files are pictures or sounds");
        files.push_back({pattern.substr(0, at), pattern.substr(at + 2), kind});
    }
    return files;
}

// A list whose entries name files: the first `entries` entries, those the game reads files for,
// each name a file of every pattern.
void checkEntryFiles(Context& context, const Asset& asset, const engine::PlistValue& list) {
    const auto files = entryFilesOf(asset);
    if (files.empty() || !list.isArray())
        return;
    // Without "entries", or with a negative number, the count is 0 and no file is checked.
    const size_t entries =
        static_cast<size_t>(std::max(0, optionalInt((*asset.desc)["entryFiles"], "entries", 0)));
    // A list shorter than "entries" ends the loop early; its length is sameShape's concern.
    for (size_t i = 0; i < std::min(entries, list.size()); ++i) {
        const engine::PlistValue* entry = list.at(i);
        if (!entry || !entry->isString())
            continue;
        if (!engine::FileUtils::isPlainName(entry->asString())) {
            context.malformed(asset.path, "root[" + std::to_string(i) + "] is not a plain name for a file");
            continue;
        }
        for (const EntryFile& file : files) {
            const Asset named{file.forEntry(entry->asString()), file.kind, asset.manifestFile, nullptr};
            if (file.kind == "picture")
                checkPicture(context, named);
            else
                checkSound(context, named);
            // Runs after each file, so the engine's caches do not grow along a long list.
            releaseEngineCaches();
        }
    }
}

void checkContent(Context& context, const Asset& asset) {
    const auto plist = engine::loadPlist(asset.path);
    if (!context.collect() || !plist)
        return;
    // Absent and 0 differ: without "fewest" the root array needs as many entries as the
    // placeholder, while 0 lets even an empty one pass.
    std::optional<size_t> fewest;
    if (asset.desc->HasMember("fewest"))
        fewest = static_cast<size_t>(std::max(0, optionalInt(*asset.desc, "fewest", 0)));
    std::string why;
    if (!sameShape((*asset.desc)["content"], *plist, "root", why, fewest)) {
        context.malformed(asset.path, why);
        return;
    }
    // Reached only when the shape is right, so a wrong list gives one problem instead of a trail
    // of missing files.
    checkEntryFiles(context, asset, *plist);
}

void checkParticle(Context& context, const Asset& asset) {
    const auto config = engine::loadParticleConfig(asset.path);
    if (!context.collect() || !config)
        return;
    // Such a file loads without complaint, so the engine's reports alone would not show it.
    if (config->maxParticles <= 0) {
        context.malformed(asset.path, "emits no particles (\"maxParticles\")");
        return;
    }
    // A texture named in the file is loaded by name; only a file naming none relies on the embedded one.
    if (!config->textureFileName.empty()) {
        // The texture is looked up beside the particle file: "fx/fire.plist" naming "dot.png"
        // leads to "fx/dot.png".
        engine::TextureCache::instance().addImage(joinPath(folderOf(asset.path), config->textureFileName));
        context.collect();
    } else if (!config->embeddedImage) {
        context.malformed(asset.path, "names no texture and embeds none");
    }
}

// The editor's export: the named armature, the named movements, and the atlas its displays come from.
void checkArmature(Context& context, const Asset& asset) {
    const rapidjson::Value& desc = *asset.desc;
    // Filled from the export when it can be used, and from the description otherwise.
    std::vector<std::string> displays;
    const auto file = engine::loadArmatureFile(asset.path);
    if (context.collect() && file) {
        const std::string name = requireString(desc, "name");
        const engine::ArmatureData* armature = file->armature(name);
        const engine::ArmatureAnimationData* animation = file->animation(name);
        if (!armature) {
            context.malformed(asset.path, "no armature \"" + name + "\"");
        } else if (!animation || animation->movements.empty()) {
            context.malformed(asset.path, "no movements for \"" + name + "\"");
        } else {
            for (const auto& bone : armature->bones)
                for (const auto& display : bone.displays)
                    if (display.displayType == 0)
                        displays.push_back(display.name);
            for (const auto& wanted : desc["animations"].GetArray()) {
                const std::string movement = requireString(wanted, "name");
                if (!animation->movement(movement)) {
                    context.malformed(asset.path, "no movement \"" + movement + "\"");
                    break;
                }
            }
        }
    }
    // If the export did not load, or lacks the armature or its movements, the names come from the
    // description, so the atlas is still checked.
    if (displays.empty())
        for (const auto& bone : desc["bones"].GetArray()) displays.push_back(requireString(bone, "display"));
    checkAtlasFiles(context, requireString(desc, "atlas"), requireString(desc, "texture"), displays);
}

// A Tiled map: it loads, its tileset pictures decode, and every layer, object group and object
// the game looks up is there.
void checkTileMap(Context& context, const Asset& asset) {
    const auto map = engine::loadTmx(asset.path);
    if (!context.collect() || !map)
        return;
    for (const auto& tileset : map->tilesets) {
        if (tileset.imageSource.empty()) {
            context.malformed(asset.path, "tileset \"" + tileset.name + "\" has no picture");
            return;
        }
        engine::TextureCache::instance().addImage(map->folder + tileset.imageSource);
        // The result is ignored so that one broken picture does not hide the next, nor keep the
        // layers from being checked.
        context.collect();
    }
    const rapidjson::Value& desc = *asset.desc;
    for (const auto& layer : desc["layers"].GetArray()) {
        const std::string name = requireString(layer, "name");
        if (!map->layer(name)) {
            context.malformed(asset.path, "no layer \"" + name + "\"");
            return;
        }
    }
    // Object groups are optional, whereas "layers" above is read without asking.
    if (!desc.HasMember("objectGroups"))
        return;
    for (const auto& group : desc["objectGroups"].GetArray()) {
        const std::string name = requireString(group, "name");
        const engine::TmxObjectGroup* found = map->objectGroup(name);
        if (!found) {
            context.malformed(asset.path, "no object group \"" + name + "\"");
            return;
        }
        for (const auto& object : group["objects"].GetArray()) {
            const std::string objectName = requireString(object, "name");
            if (!found->object(objectName)) {
                context.malformed(asset.path,
                                  "object group \"" + name + "\" has no object \"" + objectName + "\"");
                return;
            }
        }
    }
}

void checkFont(Context& context, const Asset& asset) {
    // The engine falls back to the system's copy of a missing font, so presence is checked first.
    if (!context.exists(asset.path)) {
        // The reason can stay empty, because add drops it for a file that is not there.
        context.add(asset.path, {});
        return;
    }
    engine::Font::forName(asset.path);
    context.collect();
}

using Check = void (*)(Context&, const Asset&);

// Finds the check for a kind by its exact name, or returns nullptr, which checkPack reports.
// Sounds and music share one check. A new kind needs only a row in the table.
Check checkFor(const std::string& kind) {
    struct Entry {
        const char* kind;
        Check check;
    };
    static const Entry kChecks[] = {
        {"picture", checkPicture},   {"atlas", checkAtlas},     {"sound", checkSound},
        {"music", checkSound},       {"content", checkContent}, {"particle", checkParticle},
        {"armature", checkArmature}, {"font", checkFont},       {"tilemap", checkTileMap},
    };
    for (const auto& entry : kChecks)
        if (kind == entry.kind)
            return entry.check;
    return nullptr;
}

}  // namespace

PackReport checkPack(const Manifest& manifest, const std::filesystem::path& root) {
    PackReport report;
    auto& files = engine::FileUtils::instance();
    // The search paths belong to the engine's single shared instance, so the caller's are kept and
    // put back at the end.
    const std::vector<std::string> savedPaths = files.searchPaths();
    // The pack is the only place searched, so a file lying elsewhere cannot stand in for one the
    // pack lacks.
    files.setSearchPaths({root.string()});
    {
        // The block ends the Context before the search paths are put back: its sink is removed and
        // the log echo is on again by then.
        Context context(root, report);
        // The files a list's entries name are checked through the list, for the entries it holds.
        std::vector<EntryFile> namedByLists;
        // All patterns are gathered before the first check, because a picture may come earlier in
        // the manifest than the list that names it.
        for (const Asset& asset : manifest.assets())
            for (EntryFile& file : entryFilesOf(asset)) namedByLists.push_back(std::move(file));
        for (const Asset& asset : manifest.assets()) {
            // Assets skipped here do not count in assetsChecked, and those the list does not reach
            // are not checked at all.
            if (std::any_of(namedByLists.begin(), namedByLists.end(),
                            [&](const EntryFile& file) { return file.names(asset.path); }))
                continue;
            ++report.assetsChecked;
            const Check check = checkFor(asset.kind);
            if (!check) {
                // Written straight into the report, because the Context still holds the previous
                // asset at this point and would count the problem against that one.
                report.problems.push_back(
                    {asset.path, false, "the checker knows no kind \"" + asset.kind + "\""});
                report.faultyAssets.insert(asset.path);
                continue;
            }
            context.setAsset(asset.path);
            check(context, asset);
            releaseEngineCaches();
        }
    }
    files.setSearchPaths(savedPaths);
    return report;
}

std::string summarise(const PackReport& report) {
    // Assets and files are counted apart. If two of ten atlases share one missing page, the line
    // reads "10 assets checked: 8 fine, 2 with problems (1 file missing, 0 malformed)".
    size_t missing = 0;
    for (const Problem& problem : report.problems)
        if (problem.missing)
            ++missing;
    const size_t faulty = report.faultyAssets.size();
    std::string line = std::to_string(report.assetsChecked) +
                       " assets checked: " + std::to_string(report.assetsChecked - faulty) + " fine, " +
                       std::to_string(faulty) + " with problems";
    if (!report.problems.empty())
        line += " (" + std::to_string(missing) + (missing == 1 ? " file" : " files") + " missing, " +
                std::to_string(report.problems.size() - missing) + " malformed)";
    return line;
}

std::string describe(const Problem& problem) {
    // A missing file has no reason to show, as add leaves it empty.
    if (problem.missing)
        return problem.path + ": missing";
    return problem.path + ": malformed: " + problem.reason;
}

}  // namespace assetgen
