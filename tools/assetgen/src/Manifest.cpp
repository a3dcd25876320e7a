/*
 * Loads a folder of JSON manifests into one flat asset list and offers the readers that pull typed
 * fields out of an asset's description. Manifest::load checks only what all kinds share, path and
 * kind, and reports failure through why. Fields of a particular kind are checked later by the
 * require and optional helpers and atlasFrames, which throw instead. Each asset points into a
 * parsed document that the manifest keeps, so a description must not be used after its manifest is
 * gone.
 */
#include "Manifest.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace assetgen {
namespace {

// load refuses any kind absent from this list, so a new kind has to be added here as well as given
// a writer.
const char* const kKinds[] = {"picture",  "atlas",    "sound", "music",  "content",
                              "particle", "armature", "font",  "tilemap"};

// A file that cannot be opened gives an empty string, which load then reports as a JSON error.
// Binary mode keeps the reported error offsets equal to byte positions.
std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool isKnownKind(const std::string& kind) {
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

// All or nothing: the first bad file or asset abandons the whole load. Subfolders are not entered.
std::optional<Manifest> Manifest::load(const std::string& dir, std::string& why) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    // With an error code the iterator does not throw when the folder cannot be opened; the loop
    // simply runs zero times. This test must precede the empty check to give the true reason.
    if (ec) {
        why = "cannot list manifest folder " + dir + ": " + ec.message();
        return std::nullopt;
    }
    if (files.empty()) {
        why = "no manifest files in " + dir;
        return std::nullopt;
    }
    // Directory order is unspecified. Sorting fixes the order of assets and decides which file
    // counts as the first in a conflict message.
    std::sort(files.begin(), files.end());

    Manifest manifest;
    // Holds indexes into assets_, which stay valid when that vector grows and reallocates.
    std::map<std::string, size_t> byPath;
    for (const auto& file : files) {
        // Allocated on its own so that its address survives the later move into documents_; every
        // asset's desc points inside it.
        auto document = std::make_unique<rapidjson::Document>();
        const std::string text = readWhole(file);
        document->Parse(text.c_str(), text.size());
        const std::string name = file.filename().string();
        if (document->HasParseError()) {
            why = name + ": JSON error at offset " + std::to_string(document->GetErrorOffset()) + ": " +
                  rapidjson::GetParseError_En(document->GetParseError());
            return std::nullopt;
        }
        // The order matters: HasMember may only be asked of an object, and the lookup only after
        // the member is known to exist. An empty array passes and adds nothing.
        if (!document->IsObject() || !document->HasMember("assets") || !(*document)["assets"].IsArray()) {
            why = name + ": the root must be an object with an \"assets\" array";
            return std::nullopt;
        }
        for (const auto& desc : (*document)["assets"].GetArray()) {
            if (!desc.IsObject() || !desc.HasMember("path") || !desc["path"].IsString() ||
                !desc.HasMember("kind") || !desc["kind"].IsString()) {
                why = name + ": every asset needs string members \"path\" and \"kind\"";
                return std::nullopt;
            }
            Asset asset{desc["path"].GetString(), desc["kind"].GetString(), name, &desc};
            // Any ".." is refused, even within a name such as "a..b.png".
            if (asset.path.empty() || asset.path.front() == '/' ||
                asset.path.find("..") != std::string::npos) {
                why = name + ": asset path \"" + asset.path + "\" must be relative and stay inside the pack";
                return std::nullopt;
            }
            if (!isKnownKind(asset.kind)) {
                why = name + ": " + asset.path + ": unknown kind \"" + asset.kind + "\"";
                return std::nullopt;
            }
            // The same asset may be listed by several screens that share it, but only identically.
            if (auto seen = byPath.find(asset.path); seen != byPath.end()) {
                const Asset& first = manifest.assets_[seen->second];
                // Compares the whole JSON values, so member order within an object makes no
                // difference but any changed value does.
                if (*first.desc != desc) {
                    why = name + ": " + asset.path + " is also listed differently in " + first.manifestFile;
                    return std::nullopt;
                }
                continue;
            }
            // Done before the push, while size() is still the index the asset will get and its
            // path has not been moved away.
            byPath.emplace(asset.path, manifest.assets_.size());
            manifest.assets_.push_back(std::move(asset));
        }
        manifest.documents_.push_back(std::move(document));
    }
    return manifest;
}

std::string requireString(const rapidjson::Value& desc, const char* key) {
    if (!desc.HasMember(key) || !desc[key].IsString())
        throw std::runtime_error(std::string("needs a string \"") + key + "\"");
    return desc[key].GetString();
}

// Only an absent member gives the fallback. One of the wrong type, null included, throws, so a
// mistake in the manifest is not hidden by the default.
std::string optionalString(const rapidjson::Value& desc, const char* key, std::string fallback) {
    if (!desc.HasMember(key))
        return fallback;
    if (!desc[key].IsString())
        throw std::runtime_error(std::string("\"") + key + "\" must be a string");
    return desc[key].GetString();
}

// Exactly two positive integers pass: [64, 32] gives 64 wide and 32 high, while [64.0, 32] is
// refused because IsInt is false for a number written with a fraction.
Size requireSize(const rapidjson::Value& desc, const char* key) {
    if (!desc.HasMember(key) || !desc[key].IsArray() || desc[key].Size() != 2 || !desc[key][0].IsInt() ||
        !desc[key][1].IsInt() || desc[key][0].GetInt() <= 0 || desc[key][1].GetInt() <= 0)
        throw std::runtime_error(std::string("needs \"") + key + "\" as [width, height] in whole points");
    return {desc[key][0].GetInt(), desc[key][1].GetInt()};
}

double optionalNumber(const rapidjson::Value& desc, const char* key, double fallback) {
    if (!desc.HasMember(key))
        return fallback;
    if (!desc[key].IsNumber())
        throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return desc[key].GetDouble();
}

int optionalInt(const rapidjson::Value& desc, const char* key, int fallback) {
    if (!desc.HasMember(key))
        return fallback;
    if (!desc[key].IsInt())
        throw std::runtime_error(std::string("\"") + key + "\" must be an integer");
    return desc[key].GetInt();
}

// At least one row must stay painted: for a height of 40, values 0 to 39 pass and 40 throws.
int openTopRows(const rapidjson::Value& desc, Size size) {
    const int rows = optionalInt(desc, "openTop", 0);
    if (rows < 0 || rows >= size.h)
        throw std::runtime_error("\"openTop\" must leave some of the picture's " + std::to_string(size.h) +
                                 " rows painted");
    return rows;
}

// Pads with zeros but never shortens: base "run_" with 2 digits gives "run_07.png" for 7 and
// "run_123.png" for 123. The comparison guards the subtraction below it, which would wrap if the
// number were already longer.
std::string sequenceFrameName(const std::string& base, int number, int digits) {
    std::string digitsText = std::to_string(number);
    if (static_cast<int>(digitsText.size()) < digits)
        digitsText.insert(0, static_cast<size_t>(digits) - digitsText.size(), '0');
    return base + digitsText + ".png";
}

// Lists the explicit frames first, then each sequence expanded from 1 to count, all in manifest
// order. Both members may be present together.
std::vector<FrameSpec> atlasFrames(const rapidjson::Value& desc) {
    std::vector<FrameSpec> frames;
    if (desc.HasMember("frames")) {
        if (!desc["frames"].IsArray())
            throw std::runtime_error("\"frames\" must be a list");
        for (const auto& frame : desc["frames"].GetArray()) {
            FrameSpec f{requireString(frame, "name"), requireSize(frame, "size"), {}};
            f.label = captioned(f.name, optionalString(frame, "caption", ""));
            f.openTop = openTopRows(frame, f.size);
            frames.push_back(std::move(f));
        }
    }
    if (desc.HasMember("sequences")) {
        if (!desc["sequences"].IsArray())
            throw std::runtime_error("\"sequences\" must be a list");
        for (const auto& sequence : desc["sequences"].GetArray()) {
            const std::string base = requireString(sequence, "base");
            // The fallback of 0 makes a missing count fail the same check as a zero or negative
            // one.
            const int count = optionalInt(sequence, "count", 0);
            const int digits = optionalInt(sequence, "digits", 1);
            if (count <= 0)
                throw std::runtime_error("sequence \"" + base + "\" needs a positive \"count\"");
            const Size size = requireSize(sequence, "size");
            for (int i = 1; i <= count; ++i) {
                const std::string name = sequenceFrameName(base, i, digits);
                frames.push_back({name, size, name});
            }
        }
    }
    // Also catches lists that are present but empty.
    if (frames.empty())
        throw std::runtime_error("an atlas needs \"frames\" or \"sequences\"");
    return frames;
}

// The caption goes on a second line; without one there is no trailing newline.
std::string captioned(const std::string& name, const std::string& caption) {
    return caption.empty() ? name : name + "\n" + caption;
}

// Splits at the last slash, with folderOf as the other half: "ui/icons/a.png" gives "a.png" here
// and "ui/icons" there. A path without a slash is all name, and its folder is empty.
std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace assetgen
