#include "Checker.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <pugixml.hpp>
#include <set>

#include "Decode.h"
#include "PlistRead.h"

namespace assetgen {
namespace {

class Context {
  public:
    Context(const std::filesystem::path& root, std::vector<Problem>& problems)
        : root_(root), problems_(problems) {}

    // The file's bytes, or nothing (and a "missing" problem) when it is absent. A file reported once
    // is not reported again when a second asset leads to it.
    std::optional<std::vector<uint8_t>> read(const std::string& path, const std::string& note = {}) {
        std::ifstream in(root_ / path, std::ios::binary);
        if (!in || std::filesystem::is_directory(root_ / path)) {
            if (reported_.insert(path).second)
                problems_.push_back({path, true, note});
            return std::nullopt;
        }
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    void malformed(const std::string& path, const std::string& reason) {
        if (reported_.insert(path).second)
            problems_.push_back({path, false, reason});
    }

  private:
    std::filesystem::path root_;
    std::vector<Problem>& problems_;
    std::set<std::string> reported_;
};

std::string_view asText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

std::optional<PlistNode> readPlist(Context& context, const std::string& path, const std::string& note = {}) {
    auto bytes = context.read(path, note);
    if (!bytes)
        return std::nullopt;
    std::string why;
    auto plist = parsePlistText(asText(*bytes), why);
    if (!plist)
        context.malformed(path, why);
    return plist;
}

std::optional<Size> readPicture(Context& context, const std::string& path, const std::string& note = {}) {
    auto bytes = context.read(path, note);
    if (!bytes)
        return std::nullopt;
    std::string why;
    auto size = decodePicture(*bytes, path, why);
    if (!size)
        context.malformed(path, why);
    return size;
}

// "{{x,y},{w,h}}" as packers write it (spaces allowed).
std::optional<std::array<double, 4>> parseRect(const std::string& text) {
    std::array<double, 4> r{};
    if (std::sscanf(text.c_str(), " { { %lf , %lf } , { %lf , %lf } }", &r[0], &r[1], &r[2], &r[3]) != 4)
        return std::nullopt;
    return r;
}

// The frame's rectangle on the page in any of the packers' formats 0-3.
std::optional<std::array<double, 4>> frameRect(const PlistNode& frame, bool& rotated) {
    const PlistNode* flag = frame.find("rotated");
    if (!flag)
        flag = frame.find("textureRotated");
    rotated = flag && flag->text == "true";
    for (const char* key : {"frame", "textureRect"})
        if (const PlistNode* rect = frame.find(key); rect && rect->type == PlistNode::Type::String)
            return parseRect(rect->text);
    const PlistNode *x = frame.find("x"), *y = frame.find("y"), *w = frame.find("width"),
                    *h = frame.find("height");
    if (x && y && w && h && x->isNumber() && y->isNumber() && w->isNumber() && h->isNumber())
        return std::array<double, 4>{std::stod(x->text), std::stod(y->text), std::stod(w->text),
                                     std::stod(h->text)};
    return std::nullopt;
}

// An atlas: the plist reads, names a page that decodes, and holds every frame the game asks for
// inside that page.
void checkAtlasFiles(Context& context, const std::string& plistPath, const std::string& texturePath,
                     const std::vector<std::string>& frameNames) {
    const std::string note = "page of " + plistPath;
    const auto manifestPage = readPicture(context, texturePath, note);
    const auto plist = readPlist(context, plistPath);
    if (!plist)
        return;
    const PlistNode* frames = plist->find("frames");
    const PlistNode* metadata = plist->find("metadata");
    if (plist->type != PlistNode::Type::Dict || !frames || frames->type != PlistNode::Type::Dict) {
        context.malformed(plistPath, "no \"frames\" dict");
        return;
    }
    std::optional<Size> page = manifestPage;
    if (metadata) {
        const PlistNode* name = metadata->find("realTextureFileName");
        if (!name)
            name = metadata->find("textureFileName");
        if (name && joinPath(folderOf(plistPath), name->text) != texturePath)
            page = readPicture(context, joinPath(folderOf(plistPath), name->text), note);
    }
    for (const std::string& frameName : frameNames) {
        const PlistNode* frame = frames->find(frameName);
        if (!frame) {
            context.malformed(plistPath, "frame \"" + frameName + "\" is not in the atlas");
            return;
        }
        bool rotated = false;
        const auto rect = frameRect(*frame, rotated);
        if (!rect) {
            context.malformed(plistPath, "frame \"" + frameName + "\" has no readable rectangle");
            return;
        }
        const double w = rotated ? (*rect)[3] : (*rect)[2], h = rotated ? (*rect)[2] : (*rect)[3];
        if (page &&
            ((*rect)[0] < 0 || (*rect)[1] < 0 || (*rect)[0] + w > page->w || (*rect)[1] + h > page->h)) {
            context.malformed(plistPath, "frame \"" + frameName + "\" lies outside its " +
                                             std::to_string(page->w) + "x" + std::to_string(page->h) +
                                             " page");
            return;
        }
    }
}

void checkPicture(Context& context, const Asset& asset) {
    readPicture(context, asset.path);
}

void checkAtlas(Context& context, const Asset& asset) {
    std::vector<std::string> names;
    for (const auto& f : atlasFrames(*asset.spec)) names.push_back(f.name);
    checkAtlasFiles(context, asset.path, requireString(*asset.spec, "texture"), names);
}

// Sounds are read by content, so any of the containers the audio backend decodes will do.
void checkSound(Context& context, const Asset& asset) {
    const auto bytes = context.read(asset.path);
    if (!bytes)
        return;
    const auto& b = *bytes;
    const bool wav =
        b.size() > 44 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(&b[8], "WAVE", 4) == 0;
    const bool id3 = b.size() > 10 && std::memcmp(b.data(), "ID3", 3) == 0;
    const bool mpegFrame = b.size() > 4 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
    const bool ogg = b.size() > 4 && std::memcmp(b.data(), "OggS", 4) == 0;
    if (!wav && !id3 && !mpegFrame && !ogg)
        context.malformed(asset.path, "not a WAV, MP3 or OGG stream");
}

// Content lists must carry the keys the game reads, with the types it reads them as.
bool sameShape(const rapidjson::Value& expected, const PlistNode& actual, const std::string& where,
               std::string& why) {
    auto fail = [&](const std::string& wanted) {
        why = where + " should be " + wanted + ", is " + plistTypeName(actual.type);
        return false;
    };
    if (expected.IsObject()) {
        if (actual.type != PlistNode::Type::Dict)
            return fail("a dict");
        for (const auto& member : expected.GetObject()) {
            const std::string key = member.name.GetString();
            const PlistNode* value = actual.find(key);
            if (!value) {
                why = where + " lacks the key \"" + key + "\"";
                return false;
            }
            if (!sameShape(member.value, *value, where + "." + key, why))
                return false;
        }
        return true;
    }
    if (expected.IsArray()) {
        if (actual.type != PlistNode::Type::Array)
            return fail("an array");
        if (actual.items.size() < expected.Size()) {
            why = where + " holds " + std::to_string(actual.items.size()) + " entries, needs " +
                  std::to_string(expected.Size());
            return false;
        }
        for (rapidjson::SizeType i = 0; i < expected.Size(); ++i)
            if (!sameShape(expected[i], actual.items[i], where + "[" + std::to_string(i) + "]", why))
                return false;
        return true;
    }
    if (expected.IsString())
        return actual.type == PlistNode::Type::String || fail("a string");
    if (expected.IsBool())
        return actual.type == PlistNode::Type::Bool || fail("a bool");
    if (expected.IsNumber())
        return actual.isNumber() || fail("a number");
    return true;
}

void checkContent(Context& context, const Asset& asset) {
    const auto plist = readPlist(context, asset.path);
    if (!plist)
        return;
    std::string why;
    if (!sameShape((*asset.spec)["content"], *plist, "root", why))
        context.malformed(asset.path, why);
}

void checkParticle(Context& context, const Asset& asset) {
    const auto plist = readPlist(context, asset.path);
    if (!plist)
        return;
    for (const char* key :
         {"maxParticles", "duration", "emitterType", "particleLifespan", "startParticleSize"}) {
        const PlistNode* value = plist->find(key);
        if (!value || !value->isNumber()) {
            context.malformed(asset.path, std::string("no number \"") + key + "\"");
            return;
        }
    }
    // The designer stores the texture as a file beside the plist, embedded, or both.
    const PlistNode* file = plist->find("textureFileName");
    const PlistNode* data = plist->find("textureImageData");
    if (data && !data->text.empty()) {
        std::string why;
        auto packed = decodeBase64(data->text, why);
        auto png = packed ? inflateStream(*packed, why) : std::nullopt;
        if (!png || !decodePicture(*png, "embedded.png", why)) {
            context.malformed(asset.path, "embedded texture: " + why);
            return;
        }
    }
    if (file && !file->text.empty()) {
        readPicture(context, joinPath(folderOf(asset.path), file->text), "texture of " + asset.path);
    } else if (!data || data->text.empty()) {
        context.malformed(asset.path, "names no texture");
    }
}

const rapidjson::Value* arrayMember(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject() || !object.HasMember(key) || !object[key].IsArray())
        return nullptr;
    return &object[key];
}

const rapidjson::Value* namedEntry(const rapidjson::Value* list, const std::string& name) {
    if (!list)
        return nullptr;
    for (const auto& entry : list->GetArray())
        if (entry.IsObject() && entry.HasMember("name") && entry["name"].IsString() &&
            name == entry["name"].GetString())
            return &entry;
    return nullptr;
}

// The editor's export: the named armature with its bones and displays, its movements with their
// duration, loop and per-bone key frames, and the atlas its displays come from.
std::string armatureFault(const rapidjson::Document& json, const rapidjson::Value& spec,
                          std::vector<std::string>& displays) {
    const std::string name = requireString(spec, "name");
    const rapidjson::Value* armature = namedEntry(arrayMember(json, "armature_data"), name);
    if (!armature)
        return "no armature \"" + name + "\" in \"armature_data\"";
    const rapidjson::Value* bones = arrayMember(*armature, "bone_data");
    if (!bones || bones->Empty())
        return "armature \"" + name + "\" has no \"bone_data\"";
    for (const auto& bone : bones->GetArray()) {
        const rapidjson::Value* list = arrayMember(bone, "display_data");
        if (!list)
            return "a bone of \"" + name + "\" has no \"display_data\"";
        for (const auto& display : list->GetArray()) {
            if (!display.IsObject() || !display.HasMember("name") || !display["name"].IsString())
                return "a display of \"" + name + "\" has no name";
            displays.push_back(display["name"].GetString());
        }
    }
    const rapidjson::Value* animation = namedEntry(arrayMember(json, "animation_data"), name);
    const rapidjson::Value* movements = animation ? arrayMember(*animation, "mov_data") : nullptr;
    if (!movements || movements->Empty())
        return "no \"mov_data\" for \"" + name + "\" in \"animation_data\"";
    for (const auto& mov : movements->GetArray()) {
        if (!mov.IsObject() || !mov.HasMember("name") || !mov["name"].IsString())
            return "a movement has no name";
        const std::string movName = mov["name"].GetString();
        if (!mov.HasMember("dr") || !mov["dr"].IsInt())
            return "movement \"" + movName + "\" has no whole \"dr\"";
        if (!mov.HasMember("lp") || !(mov["lp"].IsBool() || mov["lp"].IsInt()))
            return "movement \"" + movName + "\" has no \"lp\"";
        const rapidjson::Value* boneMoves = arrayMember(mov, "mov_bone_data");
        if (!boneMoves)
            return "movement \"" + movName + "\" has no \"mov_bone_data\"";
        for (const auto& boneMove : boneMoves->GetArray())
            if (!arrayMember(boneMove, "frame_data"))
                return "movement \"" + movName + "\" has a bone without \"frame_data\"";
    }
    for (const auto& wanted : spec["animations"].GetArray()) {
        const std::string movName = requireString(wanted, "name");
        if (!namedEntry(movements, movName))
            return "no movement \"" + movName + "\"";
    }
    const rapidjson::Value* configs = arrayMember(json, "config_file_path");
    if (!configs || configs->Empty())
        return "no \"config_file_path\"";
    return {};
}

void checkArmature(Context& context, const Asset& asset) {
    const auto bytes = context.read(asset.path);
    const std::string atlas = requireString(*asset.spec, "atlas");
    const std::string texture = requireString(*asset.spec, "texture");
    std::vector<std::string> displays;
    if (bytes) {
        rapidjson::Document json;
        json.Parse(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (json.HasParseError()) {
            context.malformed(asset.path, std::string("JSON error at byte ") +
                                              std::to_string(json.GetErrorOffset()) + ": " +
                                              rapidjson::GetParseError_En(json.GetParseError()));
        } else if (const std::string fault = armatureFault(json, *asset.spec, displays); !fault.empty()) {
            context.malformed(asset.path, fault);
        }
    }
    if (displays.empty())
        for (const auto& bone : (*asset.spec)["bones"].GetArray())
            displays.push_back(requireString(bone, "display"));
    checkAtlasFiles(context, atlas, texture, displays);
}

void checkFont(Context& context, const Asset& asset) {
    const auto bytes = context.read(asset.path);
    if (!bytes)
        return;
    static const uint8_t kTrueType[4] = {0, 1, 0, 0};
    const bool font = bytes->size() > 12 && (std::memcmp(bytes->data(), kTrueType, 4) == 0 ||
                                             std::memcmp(bytes->data(), "OTTO", 4) == 0 ||
                                             std::memcmp(bytes->data(), "true", 4) == 0);
    if (!font)
        context.malformed(asset.path, "not a TrueType or OpenType font");
}

// A TMX map: it parses, its tilesets' pictures decode, and every layer, object group and object
// the game looks up is there with data for the whole layer.
std::string tmxLayerFault(const pugi::xml_node& layer) {
    const long long cells = layer.attribute("width").as_llong() * layer.attribute("height").as_llong();
    const pugi::xml_node data = layer.child("data");
    const std::string encoding = data.attribute("encoding").as_string();
    const std::string compression = data.attribute("compression").as_string();
    const std::string text = data.text().get();
    if (encoding == "csv") {
        long long count = text.find_first_not_of(" \t\r\n") == std::string::npos ? 0 : 1;
        for (char c : text) count += c == ',';
        return count == cells
                   ? std::string()
                   : "csv data holds " + std::to_string(count) + " tiles, not " + std::to_string(cells);
    }
    if (encoding != "base64")
        return "layer data encoding \"" + encoding + "\" is not csv or base64";
    std::string why;
    auto bytes = decodeBase64(text, why);
    if (bytes && !compression.empty())
        bytes = inflateStream(*bytes, why);
    if (!bytes)
        return why;
    if (static_cast<long long>(bytes->size()) != cells * 4)
        return "layer data holds " + std::to_string(bytes->size() / 4) + " tiles, not " +
               std::to_string(cells);
    return {};
}

void checkTileMap(Context& context, const Asset& asset) {
    const auto bytes = context.read(asset.path);
    if (!bytes)
        return;
    pugi::xml_document document;
    const auto parsed = document.load_buffer(bytes->data(), bytes->size());
    const pugi::xml_node map = document.child("map");
    if (!parsed || !map) {
        context.malformed(asset.path,
                          parsed ? "no <map> element" : std::string("XML error: ") + parsed.description());
        return;
    }
    if (std::string_view(map.attribute("orientation").as_string()) != "orthogonal" ||
        map.attribute("width").as_int() <= 0 || map.attribute("tilewidth").as_int() <= 0) {
        context.malformed(asset.path, "not an orthogonal map with a size and a tile size");
        return;
    }
    for (const pugi::xml_node tileset : map.children("tileset")) {
        const std::string source = tileset.child("image").attribute("source").as_string();
        if (source.empty()) {
            context.malformed(asset.path, "a tileset has no picture");
            return;
        }
        readPicture(context, joinPath(folderOf(asset.path), source), "tileset picture of " + asset.path);
    }
    const rapidjson::Value& spec = *asset.spec;
    for (const auto& layer : spec["layers"].GetArray()) {
        const std::string name = requireString(layer, "name");
        const pugi::xml_node node = map.find_child_by_attribute("layer", "name", name.c_str());
        const std::string fault = node ? tmxLayerFault(node) : "no layer \"" + name + "\"";
        if (!fault.empty()) {
            context.malformed(asset.path, node ? "layer \"" + name + "\": " + fault : fault);
            return;
        }
    }
    if (!spec.HasMember("objectGroups"))
        return;
    for (const auto& group : spec["objectGroups"].GetArray()) {
        const std::string name = requireString(group, "name");
        const pugi::xml_node node = map.find_child_by_attribute("objectgroup", "name", name.c_str());
        if (!node) {
            context.malformed(asset.path, "no object group \"" + name + "\"");
            return;
        }
        for (const auto& object : group["objects"].GetArray()) {
            const std::string objectName = requireString(object, "name");
            if (!node.find_child_by_attribute("object", "name", objectName.c_str())) {
                context.malformed(asset.path,
                                  "object group \"" + name + "\" has no object \"" + objectName + "\"");
                return;
            }
        }
    }
}

using Check = void (*)(Context&, const Asset&);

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

std::vector<Problem> checkPack(const Manifest& manifest, const std::filesystem::path& root) {
    std::vector<Problem> problems;
    Context context(root, problems);
    for (const Asset& asset : manifest.assets()) {
        const Check check = checkFor(asset.kind);
        if (!check) {
            problems.push_back({asset.path, false, "the checker knows no kind \"" + asset.kind + "\""});
            continue;
        }
        check(context, asset);
    }
    return problems;
}

std::string describe(const Problem& problem) {
    if (problem.missing)
        return problem.path + ": missing" + (problem.reason.empty() ? "" : " (" + problem.reason + ")");
    return problem.path + ": malformed: " + problem.reason;
}

}  // namespace assetgen
