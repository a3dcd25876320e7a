#pragma once
// The asset manifest: every asset the game names, with what its placeholder needs.
// One JSON file per screen or game in the manifest folder; see assets/manifest/README.md.
#include <rapidjson/document.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct Size {
    int w = 0;
    int h = 0;
};

// One frame of an atlas, with the text its placeholder shows (its name, and a caption if any).
struct FrameSpec {
    std::string name;
    Size size;
    std::string label;
    // Rows at the top left see-through (see paintPlaceholder).
    int openTop = 0;
    // Stored mirrored left to right, for a display whose skin flips it back.
    bool mirrored = false;
};

struct Asset {
    std::string path;          // relative to the pack root, exactly as the game names it
    std::string kind;          // picture, atlas, sound, music, content, particle, armature, font, tilemap
    std::string manifestFile;  // which manifest file lists it, for messages
    const rapidjson::Value* desc = nullptr;
};

class Manifest {
  public:
    // Reads every "*.json" of the folder in file-name order. A malformed file, an unknown kind or
    // a path listed twice with different definitions fails the whole load with the reason.
    static std::optional<Manifest> load(const std::string& dir, std::string& why);

    const std::vector<Asset>& assets() const { return assets_; }

  private:
    std::vector<std::unique_ptr<rapidjson::Document>> documents_;
    std::vector<Asset> assets_;
};

bool isKnownKind(const std::string& kind);

// Accessors for an asset's definition; a missing or mistyped member throws std::runtime_error
// naming the member, so a manifest mistake stops generation with a clear line.
std::string requireString(const rapidjson::Value& desc, const char* key);
std::string optionalString(const rapidjson::Value& desc, const char* key, std::string fallback);
Size requireSize(const rapidjson::Value& desc, const char* key);
double optionalNumber(const rapidjson::Value& desc, const char* key, double fallback);
int optionalInt(const rapidjson::Value& desc, const char* key, int fallback);
// The "openTop" member: how many of the picture's top rows are see-through; fewer than its height.
int openTopRows(const rapidjson::Value& desc, Size size);

// Frame name of a frame animation: base, the number from 1 zero-padded to at least `digits`
// digits, then ".png" (winlion + 3 with 2 digits is "winlion03.png").
std::string sequenceFrameName(const std::string& base, int number, int digits);

// An atlas's frames: its "frames" list, then every "sequences" entry expanded in order.
std::vector<FrameSpec> atlasFrames(const rapidjson::Value& desc);

// The text a placeholder shows: its name, and under it the caption when there is one.
std::string captioned(const std::string& name, const std::string& caption);

// The last path component ("loading.png" for "iPad/LoadingLayer/loading.png").
std::string baseName(const std::string& path);
// Everything before the last '/', empty for a bare name.
std::string folderOf(const std::string& path);

}  // namespace assetgen
