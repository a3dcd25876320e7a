#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "Writers.h"

namespace assetgen {
namespace {

constexpr double kEditorVersion = 1.6;
constexpr const char* kEditorVersionText = "1.6.0.0";
// Used when a movement gives no "duration" of its own.
constexpr int kDefaultDurationFrames = 30;
constexpr int kBlendSrc = 1;    // GL_ONE, as the editor writes for premultiplied pictures
constexpr int kBlendDst = 771;  // GL_ONE_MINUS_SRC_ALPHA

using Alloc = rapidjson::Document::AllocatorType;

// Copies the characters into the allocator, so the value stays valid after `s` is gone. Reading
// through c_str() ends the text at the first NUL.
rapidjson::Value text(const std::string& s, Alloc& alloc) {
    return rapidjson::Value(s.c_str(), alloc);
}

// The transform members every bone, skin and key frame carries: position, scale, skew (radians).
void addTransform(rapidjson::Value& node, double x, double y, double skew, Alloc& alloc, double scaleX = 1,
                  double scaleY = 1) {
    node.AddMember("x", x, alloc);
    node.AddMember("y", y, alloc);
    node.AddMember("cX", scaleX, alloc);
    node.AddMember("cY", scaleY, alloc);
    node.AddMember("kX", skew, alloc);
    node.AddMember("kY", skew, alloc);
}

// How the variant pack poses a bone the way an animator leaves it: scaled, turned or flipped in
// the bone, and the opposite in its display's skin, so the picture stands as in the default pack.
// Only bones without children take one, so no child moves with it.
enum class Pose { Plain, Scaled, Turned, Flipped };
constexpr Pose kLeafPoses[] = {Pose::Scaled, Pose::Turned, Pose::Flipped};
constexpr double kBoneScale = 2.0;  // a power of two, so the skin's inverse cancels it exactly
constexpr double kBoneTurn = 0.5;   // radians

struct Bone {
    std::string name;
    std::string parent;
    std::string display;
    double x = 0;
    double y = 0;
    Pose pose = Pose::Plain;
};

// The variant poses, spread over the bones that parent no other, across the pack's armatures.
void poseLeaves(std::vector<Bone>& bones, std::vector<FrameSpec>& frames, PackWriter& pack) {
    for (size_t i = 0; i < bones.size(); ++i) {
        const bool parents = std::any_of(bones.begin(), bones.end(),
                                         [&](const Bone& other) { return other.parent == bones[i].name; });
        if (parents)
            continue;
        bones[i].pose =
            kLeafPoses[static_cast<size_t>(pack.nextOrdinal("leaf bone")) % std::size(kLeafPoses)];
        // A flipped skin shows its frame mirrored: the atlas stores it mirrored to match.
        if (bones[i].pose == Pose::Flipped)
            frames[i].mirrored = true;
    }
}

// Appends one frame to `frames` for each bone it returns, so with an empty vector passed in, frame
// i belongs to bone i. Two bones with the same display give two frames of one name, which
// writeAtlasFiles refuses.
std::vector<Bone> readBones(const rapidjson::Value& desc, std::vector<FrameSpec>& frames) {
    // The tests run in this order because rapidjson asserts when a member that is absent is
    // indexed, or when Empty() is asked of something that is not an array.
    if (!desc.HasMember("bones") || !desc["bones"].IsArray() || desc["bones"].Empty())
        throw std::runtime_error("an armature needs a \"bones\" list");
    std::vector<Bone> bones;
    for (const auto& b : desc["bones"].GetArray()) {
        // The values are matched to the fields by position, so their order must follow the
        // declaration of Bone.
        Bone bone{requireString(b, "name"), optionalString(b, "parent", ""), requireString(b, "display"),
                  optionalNumber(b, "x", 0), optionalNumber(b, "y", 0)};
        // The display name is used twice: as the frame's name, which also picks its colour, and as
        // the label painted on it. This has to come before the move below, which may leave the
        // strings of `bone` empty.
        frames.push_back({bone.display, requireSize(b, "size"), bone.display});
        bones.push_back(std::move(bone));
    }
    return bones;
}

rapidjson::Value boneData(const Bone& bone, int index, Alloc& alloc) {
    rapidjson::Value node(rapidjson::kObjectType);
    node.AddMember("name", text(bone.name, alloc), alloc);
    node.AddMember("parent", text(bone.parent, alloc), alloc);
    node.AddMember("dI", 0, alloc);
    const double boneScale = bone.pose == Pose::Scaled ? kBoneScale : 1;
    const double boneTurn = bone.pose == Pose::Turned ? kBoneTurn : 0;
    addTransform(node, bone.x, bone.y, boneTurn, alloc, boneScale, boneScale);
    node.AddMember("z", index, alloc);
    node.AddMember("arrow_x", 0, alloc);
    node.AddMember("arrow_y", 0, alloc);
    node.AddMember("effectbyskeleton", true, alloc);
    node.AddMember("bl", 0, alloc);

    rapidjson::Value skin(rapidjson::kObjectType);
    addTransform(skin, 0, 0, -boneTurn, alloc, (bone.pose == Pose::Flipped ? -1 : 1) / boneScale,
                 1 / boneScale);
    rapidjson::Value skins(rapidjson::kArrayType);
    skins.PushBack(skin, alloc);
    rapidjson::Value display(rapidjson::kObjectType);
    display.AddMember("name", text(bone.display, alloc), alloc);
    display.AddMember("displayType", 0, alloc);  // a sprite frame
    display.AddMember("skin_data", skins, alloc);
    rapidjson::Value displays(rapidjson::kArrayType);
    displays.PushBack(display, alloc);
    node.AddMember("display_data", displays, alloc);
    return node;
}

// Key frames at the start, middle and end of the movement: the bone sways by `swing` degrees and
// bobs by `bob` points and comes back, so a looping movement has no jump.
// `length` is the number of frames until the next key frame ("dr"), 0 on the last.
rapidjson::Value frameData(int frameIndex, int length, double bob, double swingDegrees, int z, int easing,
                           Alloc& alloc) {
    rapidjson::Value frame(rapidjson::kObjectType);
    frame.AddMember("dI", 0, alloc);
    frame.AddMember("dr", length, alloc);
    // The position holds the bob alone; the bone's own x and y are written once, by boneData. The
    // angle is turned into radians here: a swing of 10 degrees becomes about 0.1745.
    addTransform(frame, 0, bob, swingDegrees * std::numbers::pi / 180.0, alloc);
    frame.AddMember("z", z, alloc);
    frame.AddMember("fi", frameIndex, alloc);
    frame.AddMember("twE", easing, alloc);
    frame.AddMember("tweenFrame", true, alloc);
    frame.AddMember("bd_src", kBlendSrc, alloc);
    frame.AddMember("bd_dst", kBlendDst, alloc);
    return frame;
}

// Builds one movement with key frames for each bone at 0, the middle and the end. With duration
// 30, swing 10 and bob 4, the frames start at 0, 15 and 30 with lengths 15, 15 and 0; the middle
// one has y 4 and a skew of 0.1745 for a root bone, -0.1745 for a bone with a parent.
rapidjson::Value movData(const rapidjson::Value& desc, const std::vector<Bone>& bones, Alloc& alloc) {
    const std::string name = requireString(desc, "name");
    const int duration = optionalInt(desc, "duration", kDefaultDurationFrames);
    // A duration of 1 would put the middle at 1 / 2 = 0, on top of the first key frame.
    if (duration < 2)
        throw std::runtime_error("movement " + name + " needs a duration of 2 frames or more");
    // GetBool asserts on any other type, so the type is tested first. A movement that says nothing
    // about looping loops.
    if (desc.HasMember("loop") && !desc["loop"].IsBool())
        throw std::runtime_error("\"loop\" must be true or false");
    const bool loop = desc.HasMember("loop") ? desc["loop"].GetBool() : true;
    const int easing = optionalInt(desc, "easing", 0);
    const double swing = optionalNumber(desc, "swing", 0);
    const double bob = optionalNumber(desc, "bob", 0);

    rapidjson::Value mov(rapidjson::kObjectType);
    mov.AddMember("name", text(name, alloc), alloc);
    mov.AddMember("dr", duration, alloc);
    mov.AddMember("lp", loop, alloc);
    mov.AddMember("to", 6, alloc);  // frames to blend in from the previous movement
    mov.AddMember("drTW", duration, alloc);
    mov.AddMember("tweenEasing", easing, alloc);
    mov.AddMember("sc", 1.0, alloc);
    rapidjson::Value boneMoves(rapidjson::kArrayType);
    int z = 0;
    // The sign depends only on whether there is a parent, not on depth: a grandchild sways the
    // same way as a child.
    for (const Bone& bone : bones) {
        // Children sway the other way, which reads as a wobble rather than a stiff tilt.
        const double direction = bone.parent.empty() ? 1.0 : -1.0;
        rapidjson::Value frames(rapidjson::kArrayType);
        // Integer division rounds down and the second span takes the rest, so the lengths add up
        // to the duration: 31 gives 15 and 16.
        const int middle = duration / 2;
        frames.PushBack(frameData(0, middle, 0, 0, z, easing, alloc), alloc);
        frames.PushBack(frameData(middle, duration - middle, bob, direction * swing, z, easing, alloc),
                        alloc);
        frames.PushBack(frameData(duration, 0, 0, 0, z, easing, alloc), alloc);
        rapidjson::Value move(rapidjson::kObjectType);
        move.AddMember("name", text(bone.name, alloc), alloc);
        move.AddMember("dl", 0, alloc);
        move.AddMember("frame_data", frames, alloc);
        boneMoves.PushBack(move, alloc);
        // Follows the list order, matching the index that boneData receives.
        ++z;
    }
    mov.AddMember("mov_bone_data", boneMoves, alloc);
    return mov;
}

}  // namespace

// The editor's ".ExportJson" export with its atlas (plist + page) beside it.
void writeArmature(const Asset& asset, PackWriter& pack) {
    const rapidjson::Value& desc = *asset.desc;
    const std::string name = requireString(desc, "name");
    const std::string atlasPath = requireString(desc, "atlas");
    const std::string texturePath = requireString(desc, "texture");
    if (folderOf(atlasPath) != folderOf(asset.path))
        throw std::runtime_error("the armature atlas " + atlasPath + " must lie beside its export");
    std::vector<FrameSpec> frames;
    std::vector<Bone> bones = readBones(desc, frames);
    if (pack.variants())
        poseLeaves(bones, frames, pack);
    if (!desc.HasMember("animations") || !desc["animations"].IsArray() || desc["animations"].Empty())
        throw std::runtime_error("an armature needs an \"animations\" list");

    rapidjson::Document json(rapidjson::kObjectType);
    auto& alloc = json.GetAllocator();
    json.AddMember("content_scale", 1.0, alloc);

    rapidjson::Value boneList(rapidjson::kArrayType);
    for (size_t i = 0; i < bones.size(); ++i)
        boneList.PushBack(boneData(bones[i], static_cast<int>(i), alloc), alloc);
    rapidjson::Value armature(rapidjson::kObjectType);
    armature.AddMember("name", text(name, alloc), alloc);
    armature.AddMember("strVersion", rapidjson::StringRef(kEditorVersionText), alloc);
    armature.AddMember("version", kEditorVersion, alloc);
    armature.AddMember("bone_data", boneList, alloc);
    rapidjson::Value armatures(rapidjson::kArrayType);
    armatures.PushBack(armature, alloc);
    json.AddMember("armature_data", armatures, alloc);

    rapidjson::Value movements(rapidjson::kArrayType);
    for (const auto& animation : desc["animations"].GetArray())
        movements.PushBack(movData(animation, bones, alloc), alloc);
    rapidjson::Value animation(rapidjson::kObjectType);
    animation.AddMember("name", text(name, alloc), alloc);
    animation.AddMember("mov_data", movements, alloc);
    rapidjson::Value animations(rapidjson::kArrayType);
    animations.PushBack(animation, alloc);
    json.AddMember("animation_data", animations, alloc);

    rapidjson::Value textures(rapidjson::kArrayType);
    for (const FrameSpec& f : frames) {
        rapidjson::Value texture(rapidjson::kObjectType);
        const std::string stem = f.name.substr(0, f.name.rfind('.'));
        texture.AddMember("name", text(stem, alloc), alloc);
        texture.AddMember("width", f.size.w, alloc);
        texture.AddMember("height", f.size.h, alloc);
        texture.AddMember("pX", 0.5, alloc);
        texture.AddMember("pY", 0.5, alloc);
        texture.AddMember("plistFile", "", alloc);
        textures.PushBack(texture, alloc);
    }
    json.AddMember("texture_data", textures, alloc);
    rapidjson::Value plists(rapidjson::kArrayType);
    plists.PushBack(text(baseName(atlasPath), alloc), alloc);
    json.AddMember("config_file_path", plists, alloc);
    rapidjson::Value pngs(rapidjson::kArrayType);
    pngs.PushBack(text(baseName(texturePath), alloc), alloc);
    json.AddMember("config_png_path", pngs, alloc);

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    json.Accept(writer);
    writeAtlasFiles(atlasPath, texturePath, frames, pack);
    pack.write(asset.path, std::string_view(buffer.GetString(), buffer.GetSize()));
}

}  // namespace assetgen
