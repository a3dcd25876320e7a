/*
 * Checks how an exported armature JSON becomes plain data: armatures with bones and displays, and
 * animations with movements and key frames. One sample text serves the two reading tests, once
 * through a file on disk and once parsed directly from memory. The other tests mark the line
 * between tolerance and refusal: an optional value of the wrong type falls back to a default,
 * while broken structure or a missing required name makes the load fail with a report.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/ArmatureData.h"

using namespace engine;
using formats_test::AssetFolder;
using formats_test::MissingEvents;

namespace {

// The two movements are written differently on purpose of coverage: "stand" gives each frame a
// start in "fi" and its easing in "twE", while "eat" leaves "fi" out and uses "tweenEasing". The
// head's displays have no "skin_data", the body's display has one.
constexpr const char* kArmature = R"({
  "content_scale": 0.5,
  "armature_data": [{
    "name": "Lion",
    "strVersion": "1.6.0.0",
    "bone_data": [
      {"name": "body", "parent": "", "x": 10.5, "y": -4, "z": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
       "display_data": [{"name": "lion_body.png", "displayType": 0,
                         "skin_data": [{"x": 2, "y": 3, "cX": 1.5, "cY": 0.5, "kX": 0.1, "kY": 0.1}]}]},
      {"name": "head", "parent": "body", "x": 0, "y": 60, "z": 2, "cX": 0.9, "cY": 1.1, "kX": 0.2, "kY": -0.2,
       "display_data": [{"name": "lion_head1.png", "displayType": 0}, {"name": "lion_head2.png", "displayType": 0}]}
    ]
  }],
  "animation_data": [{
    "name": "Lion",
    "mov_data": [
      {"name": "stand", "dr": 24, "lp": true, "to": 6, "drTW": 24, "twE": 0, "sc": 1,
       "mov_bone_data": [
         {"name": "head", "dl": 0, "frame_data": [
            {"fi": 0, "dr": 12, "x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "dI": 0, "twE": 0, "tweenFrame": true},
            {"fi": 12, "dr": 12, "x": 0, "y": 5, "cX": 1.1, "cY": 1.1, "kX": 0.3, "kY": 0.3, "dI": 1, "tweenFrame": true,
             "color": {"a": 51, "r": 255, "g": 255, "b": 255}, "evt": "roar"},
            {"fi": 24, "dr": 1, "x": 0, "y": 0, "dI": 0, "tweenFrame": false}
         ]}
       ]},
      {"name": "eat", "dr": 30, "lp": false, "tweenEasing": 2,
       "mov_bone_data": [
         {"name": "body", "frame_data": [{"dr": 10, "x": 1}, {"dr": 20, "x": 2}, {"dr": 1, "x": 3, "dI": -1}]}
       ]}
    ]
  }],
  "texture_data": [{"name": "lion_body", "width": 100, "height": 80}],
  "config_file_path": ["lion/Lion0.plist", "lion/Lion1.plist"],
  "config_png_path": ["lion/Lion0.png", "lion/Lion1.png"]
})";

TEST(ArmatureData, ReadsArmaturesBonesAndDisplays) {
    AssetFolder folder;
    folder.write("lion/Lion.ExportJson", kArmature);
    // Set up before the load so that a report made during it would be caught; a good file must
    // cause none.
    MissingEvents missing;
    auto file = loadArmatureFile("lion/Lion.ExportJson");
    ASSERT_TRUE(file);
    EXPECT_TRUE(missing.lines().empty());
    // The scale is stored beside the data and not applied to it: with 0.5 here, the body below
    // still reads x 10.5 and y -4 exactly as written.
    EXPECT_FLOAT_EQ(file->contentScale, 0.5f);
    EXPECT_EQ(file->configFilePaths, (std::vector<std::string>{"lion/Lion0.plist", "lion/Lion1.plist"}));
    EXPECT_EQ(file->configPngPaths, (std::vector<std::string>{"lion/Lion0.png", "lion/Lion1.png"}));
    const ArmatureData* lion = file->armature("Lion");
    ASSERT_NE(lion, nullptr);
    // Looking up a name that is not there gives null, so callers have to check before using the
    // result.
    EXPECT_EQ(file->armature("Cat"), nullptr);
    ASSERT_EQ(lion->bones.size(), 2u);
    const ArmatureBoneData* body = lion->bone("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->parent, "");
    EXPECT_FLOAT_EQ(body->transform.x, 10.5f);
    EXPECT_FLOAT_EQ(body->transform.y, -4);
    ASSERT_EQ(body->displays.size(), 1u);
    EXPECT_EQ(body->displays[0].name, "lion_body.png");
    EXPECT_FLOAT_EQ(body->displays[0].skin.x, 2);
    EXPECT_FLOAT_EQ(body->displays[0].skin.scaleX, 1.5f);
    EXPECT_FLOAT_EQ(body->displays[0].skin.skewY, 0.1f);
    const ArmatureBoneData* head = lion->bone("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->parent, "body");
    EXPECT_EQ(head->z, 2);
    EXPECT_FLOAT_EQ(head->transform.scaleX, 0.9f);
    EXPECT_FLOAT_EQ(head->transform.scaleY, 1.1f);
    EXPECT_FLOAT_EQ(head->transform.skewX, 0.2f);
    EXPECT_FLOAT_EQ(head->transform.skewY, -0.2f);
    ASSERT_EQ(head->displays.size(), 2u);
    EXPECT_EQ(head->displays[1].name, "lion_head2.png");
}

TEST(ArmatureData, ReadsMovementsAndFrames) {
    // Works on the text alone, so no asset folder is needed.
    auto file = parseArmatureJson(kArmature, "Lion.ExportJson");
    ASSERT_TRUE(file);
    const ArmatureAnimationData* anim = file->animation("Lion");
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->movements.size(), 2u);
    EXPECT_EQ(anim->movements[0].name, "stand");
    EXPECT_EQ(anim->movements[1].name, "eat");
    const ArmatureMovementData* stand = anim->movement("stand");
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->duration, 24);
    EXPECT_TRUE(stand->loop);
    EXPECT_EQ(stand->durationTo, 6);
    EXPECT_EQ(stand->durationTween, 24);
    EXPECT_EQ(stand->tweenEasing, kArmatureEaseLinear);
    const ArmatureMovementBoneData* head = stand->bone("head");
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->frames.size(), 3u);
    const ArmatureFrameData& f1 = head->frames[1];
    EXPECT_EQ(f1.frameIndex, 12);
    EXPECT_EQ(f1.duration, 12);
    EXPECT_FLOAT_EQ(f1.transform.y, 5);
    EXPECT_FLOAT_EQ(f1.transform.scaleX, 1.1f);
    EXPECT_FLOAT_EQ(f1.transform.skewX, 0.3f);
    EXPECT_EQ(f1.displayIndex, 1);
    // Colour parts run from 0 to 255 in the file and alpha from 0 to 1 in the data: 51 / 255 =
    // 0.2.
    EXPECT_FLOAT_EQ(f1.alpha, 0.2f);
    EXPECT_EQ(f1.event, "roar");
    EXPECT_FALSE(head->frames[2].tweenFrame);
    EXPECT_FLOAT_EQ(head->frames[2].transform.scaleX, 1);  // absent scale reads as 1

    const ArmatureMovementData* eat = anim->movement("eat");
    ASSERT_NE(eat, nullptr);
    EXPECT_EQ(eat->duration, 30);
    EXPECT_FALSE(eat->loop);
    // Comes from the key "tweenEasing", which fills the same field that "twE" fills for the other
    // movement.
    EXPECT_EQ(eat->tweenEasing, 2);
    const auto& frames = eat->bones[0].frames;
    ASSERT_EQ(frames.size(), 3u);
    // Without "fi" frames follow one another by their durations.
    EXPECT_EQ(frames[0].frameIndex, 0);
    // The durations 10, 20 and 1 put the starts at 0, 0 + 10 = 10 and 10 + 20 = 30. The last
    // frame's own duration moves no start.
    EXPECT_EQ(frames[1].frameIndex, 10);
    EXPECT_EQ(frames[2].frameIndex, 30);
    // A negative display index is kept as it is and not raised to 0.
    EXPECT_EQ(frames[2].displayIndex, -1);
    EXPECT_EQ(anim->movement("run"), nullptr);
}

// Each odd value sits in an optional field, so the file as a whole must still load. Names of the
// armature, bone and movement are proper strings here, because a missing armature or bone name is
// refused in the next test.
TEST(ArmatureData, WrongOptionalTypesReadAsDefaults) {
    auto file = parseArmatureJson(R"({"content_scale": "big", "armature_data": [{"name": "A", "bone_data": [
        {"name": "b", "parent": 7, "x": "ten", "cX": null, "z": 1.9, "display_data": [{"name": 3, "skin_data": 5}]}]}],
        "animation_data": [{"name": "A", "mov_data": [{"name": "m", "dr": "long", "lp": "yes", "twE": "x"}]}]})",
                                  "odd.json");
    ASSERT_TRUE(file);
    EXPECT_FLOAT_EQ(file->contentScale, 1);
    const ArmatureBoneData& b = file->armatures[0].bones[0];
    EXPECT_EQ(b.parent, "");
    EXPECT_FLOAT_EQ(b.transform.x, 0);
    // A null scale reads as 1 and not 0, which would make the bone vanish.
    EXPECT_FLOAT_EQ(b.transform.scaleX, 1);
    // 1.9 is a number, so it is not replaced by the default; its fraction is cut off.
    EXPECT_EQ(b.z, 1);
    EXPECT_EQ(b.displays[0].name, "");
    const ArmatureMovementData& m = file->animations[0].movements[0];
    EXPECT_EQ(m.duration, 0);
    // The text "yes" is not taken as a boolean. The true seen here is the default, so a movement
    // with an unusable "lp" loops.
    EXPECT_TRUE(m.loop);
    EXPECT_EQ(m.tweenEasing, kArmatureEaseLinear);
}

// Every case must both return nothing and name its own cause. Some cases carry an empty
// armature_data list, which is accepted, so that the error they aim at lies further on, in the
// animations or the config paths.
TEST(ArmatureData, MalformedFilesAreReported) {
    // A hundred thousand opening brackets: the parser has to give up with an error, where
    // unlimited recursion would use up the stack.
    std::string deep(100000, '[');
    struct Case {
        const char* label;
        std::string text;
        // The reason looked for in the report, together with the file name.
        const char* why;
    } cases[] = {
        {"bad JSON", R"({"armature_data": [)", "bad JSON"},
        {"empty", "", "bad JSON"},
        {"deep nesting", deep, "bad JSON"},
        {"root array", "[1,2]", "not an object"},
        {"no armature_data", R"({"animation_data": []})", "no armature_data"},
        {"armature_data object", R"({"armature_data": {"name": "A"}})", "armature_data is not an array"},
        {"armature not object", R"({"armature_data": [3]})", "non-object"},
        {"armature name number", R"({"armature_data": [{"name": 5}]})", "armature without a name"},
        {"bone_data string", R"({"armature_data": [{"name": "A", "bone_data": "x"}]})", "bone_data"},
        {"bone without name", R"({"armature_data": [{"name": "A", "bone_data": [{"x": 1}]}]})",
         "bone without"},
        {"display_data number",
         R"({"armature_data": [{"name": "A", "bone_data": [{"name": "b", "display_data": 1}]}]})",
         "display_data"},
        {"mov_data object", R"({"armature_data": [], "animation_data": [{"name": "A", "mov_data": {}}]})",
         "mov_data"},
        {"frame_data string",
         R"({"armature_data": [], "animation_data": [{"name": "A", "mov_data": [{"name": "m", "mov_bone_data": [{"name": "b", "frame_data": "f"}]}]}]})",
         "frame_data"},
        {"config path number", R"({"armature_data": [], "config_file_path": [1]})", "config_file_path"},
    };
    AssetFolder folder;
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "broken" + std::to_string(n++) + ".ExportJson";
        folder.write(name, c.text);
        // A new recorder for every case, and a new file name above, so an earlier case's report
        // cannot satisfy this one.
        MissingEvents missing;
        EXPECT_FALSE(loadArmatureFile(name)) << c.label;
        EXPECT_TRUE(missing.reported(name, c.why)) << c.label;
    }
}

// A file that does not exist ends like a malformed one, with an empty result and a report, but
// with its own reason.
TEST(ArmatureData, MissingFileIsReported) {
    AssetFolder folder;
    MissingEvents missing;
    EXPECT_FALSE(loadArmatureFile("absent.ExportJson"));
    EXPECT_TRUE(missing.reported("absent.ExportJson", "not found"));
}

}  // namespace
