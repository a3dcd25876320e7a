#pragma once
// The skeletal-animation editor's JSON export, read into plain data: armatures with their bones and
// displays, animations with their movements and per-bone key frames, and the atlases they use.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A bone's or a frame's transform as the editor writes it: position, scale ("cX"/"cY") and skew
// ("kX"/"kY", radians; equal skews are a rotation).
struct ArmatureTransform {
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float skewX = 0, skewY = 0;
};

struct ArmatureDisplayData {
    std::string name;        // a sprite frame name for sprite displays
    int displayType = 0;     // 0 sprite, 1 armature, 2 particle
    ArmatureTransform skin;  // the display's offset inside its bone
};

struct ArmatureBoneData {
    std::string name;
    std::string parent;  // empty for a root bone
    ArmatureTransform transform;
    int z = 0;
    std::vector<ArmatureDisplayData> displays;
};

struct ArmatureData {
    std::string name;
    std::vector<ArmatureBoneData> bones;

    const ArmatureBoneData* bone(std::string_view name) const;
};

// Tween easing values of the editor: 0 linear, then sine, quad, cubic, quart, quint, expo, circ,
// elastic, back and bounce, each as in / out / in-out (1 to 30). kArmatureEaseFromFile asks a
// player to use the value stored in the file.
inline constexpr int kArmatureEaseLinear = 0;
inline constexpr int kArmatureEaseFromFile = 10000;

struct ArmatureFrameData {
    int frameIndex = 0;  // "fi"
    int duration = 1;    // "dr", frames until the next key frame
    ArmatureTransform transform;
    int displayIndex = 0;  // "dI"; -1 hides the bone
    int z = 0;
    int tweenEasing = kArmatureEaseLinear;
    bool tweenFrame = true;  // false holds this frame until the next
    float alpha = 1;         // from "color"."a", 0..1
    std::string event;
    std::string sound;
};

struct ArmatureMovementBoneData {
    std::string name;
    float delay = 0;  // "dl", fraction of the movement
    float scale = 1;
    std::vector<ArmatureFrameData> frames;
};

struct ArmatureMovementData {
    std::string name;
    int duration = 0;       // "dr", in frames
    bool loop = true;       // "lp"
    int durationTo = 0;     // "to", frames to blend into this movement
    int durationTween = 0;  // "drTW"
    int tweenEasing = kArmatureEaseLinear;
    float scale = 1;  // "sc", playback speed
    std::vector<ArmatureMovementBoneData> bones;

    const ArmatureMovementBoneData* bone(std::string_view name) const;
};

struct ArmatureAnimationData {
    std::string name;
    std::vector<ArmatureMovementData> movements;  // in file order (play by index counts these)

    const ArmatureMovementData* movement(std::string_view name) const;
};

struct ArmatureFileData {
    float contentScale = 1;
    std::vector<ArmatureData> armatures;
    std::vector<ArmatureAnimationData> animations;
    std::vector<std::string> configFilePaths;  // atlas plists
    std::vector<std::string> configPngPaths;   // their pictures

    const ArmatureData* armature(std::string_view name) const;
    const ArmatureAnimationData* animation(std::string_view name) const;
};

// A missing or malformed file (bad JSON, a required part of the wrong type) is reported
// (log + `missing` event naming it) and gives nothing. Optional values of a wrong type read as
// their defaults.
[[nodiscard]] std::optional<ArmatureFileData> loadArmatureFile(const std::string& fileName);
[[nodiscard]] std::optional<ArmatureFileData> parseArmatureJson(std::string_view json,
                                                                const std::string& nameForErrors);

}  // namespace engine
