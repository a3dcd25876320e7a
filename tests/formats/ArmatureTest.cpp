/*
 * Plays a small two-bone armature inside a running scene and checks poses, drawing, events and
 * registration. The fixture writes picture, atlas and export into a folder, starts a harness on it
 * and runs an empty scene; make() then registers the export and adds an armature to that scene.
 * From there a test starts a movement, lets a number of harness frames pass and reads the pose or
 * the trace. One harness frame moves a movement on by one of its own frames, so the frame counts
 * in the tests can be read directly against the "fi" values in the export.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Harness.h"
#include "TestSupport.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;
using formats_test::AssetFolder;
using formats_test::RecordingRenderer;

namespace {

// Two bones: a 40 x 20 body at (0, 0) and a 10 x 10 head at (0, 30) above it.
constexpr const char* kExport = R"({
  "content_scale": 1,
  "armature_data": [{"name": "lion", "bone_data": [
     {"name": "body", "parent": "", "x": 0, "y": 0, "z": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
      "display_data": [{"name": "body.png", "displayType": 0}]},
     {"name": "head", "parent": "body", "x": 0, "y": 30, "z": 1, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
      "display_data": [{"name": "head.png", "displayType": 0}, {"name": "head.png", "displayType": 0,
                        "skin_data": [{"x": 5, "y": 0}]}]}]}],
  "animation_data": [{"name": "lion", "mov_data": [
     {"name": "daiji", "dr": 20, "lp": true, "to": 0, "drTW": 20, "twE": 0, "mov_bone_data": [
        {"name": "head", "frame_data": [
           {"fi": 0, "dr": 10, "x": 0, "y": 0, "dI": 0, "tweenFrame": true},
           {"fi": 10, "dr": 10, "x": 20, "y": 10, "dI": 0, "tweenFrame": true},
           {"fi": 20, "dr": 1, "x": 0, "y": 0, "dI": 0}]}]},
     {"name": "eat", "dr": 30, "lp": false, "to": 6, "drTW": 30, "twE": 0, "mov_bone_data": [
        {"name": "head", "frame_data": [
           {"fi": 0, "dr": 15, "kX": 0, "kY": 0, "dI": 0, "tweenFrame": false},
           {"fi": 15, "dr": 15, "kX": 1.5707964, "kY": 1.5707964, "dI": 1, "tweenFrame": true},
           {"fi": 30, "dr": 1, "kX": 1.5707964, "kY": 1.5707964, "dI": -1}]}]}]}],
  "config_file_path": ["lion0.plist"],
  "config_png_path": ["lion0.png"]
})";

// Builds the atlas description in memory. The head's 10 x 10 rectangle lies directly below the
// body's 40 x 20 one, both inside the 64 x 32 picture.
std::string atlas() {
    // Describes an untrimmed, unrotated frame: the offset is zero and the source size equals the
    // size in the rectangle. Both arguments must therefore name the same width and height.
    auto frame = [](const char* rect, const char* size) {
        PlistValue f = PlistValue::dict();
        f.set("frame", PlistValue::string(rect));
        f.set("offset", PlistValue::string("{0,0}"));
        f.set("rotated", PlistValue::boolean(false));
        f.set("sourceColorRect", PlistValue::string(std::string("{{0,0},") + size + "}"));
        f.set("sourceSize", PlistValue::string(size));
        return f;
    };
    PlistValue frames = PlistValue::dict();
    frames.set("body.png", frame("{{0,0},{40,20}}", "{40,20}"));
    frames.set("head.png", frame("{{0,20},{10,10}}", "{10,10}"));
    PlistValue meta = PlistValue::dict();
    meta.set("format", PlistValue::integer(2));
    meta.set("textureFileName", PlistValue::string("lion0.png"));
    meta.set("size", PlistValue::string("{64,32}"));
    PlistValue root = PlistValue::dict();
    root.set("frames", frames);
    root.set("metadata", meta);
    return writePlist(root);
}

void writeLion(const AssetFolder& folder) {
    Image picture;
    picture.width = 64;
    picture.height = 32;
    // A plain fill is enough, as the tests here look at geometry and counts, not at pixels.
    picture.rgba.assign(64 * 32 * 4, 200);
    folder.write("anim/lion0.png", encodePng(picture));
    folder.write("anim/lion0.plist", atlas());
    folder.write("anim/lion.ExportJson", kExport);
}

class ArmatureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeLion(folder_);
        // Started after the files are written, with their folder as its asset path.
        harness_ =
            std::make_unique<tuffles::testing::Harness>(std::vector<std::string>{folder_.path().string()});
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        // Lets one frame pass with the scene up, before a test starts counting its own frames.
        harness_->frame();
    }
    // Ends the harness while the scene reference and the folder still exist. Left to member order,
    // scene_ would be released before it.
    void TearDown() override { harness_.reset(); }

    // Registers the export and puts a new armature into the scene. With false, only the export is
    // named and the atlas has to be found through its config lists. The result may be null, since
    // a failed registration is noted without stopping, so callers assert on it before use.
    RefPtr<Armature> make(bool withAtlasArgs = true) {
        bool ok = withAtlasArgs ? ArmatureDataManager::instance().addArmatureFileInfo(
                                      "anim/lion0.png", "anim/lion0.plist", "anim/lion.ExportJson")
                                : ArmatureDataManager::instance().addArmatureFileInfo("anim/lion.ExportJson");
        EXPECT_TRUE(ok);
        auto armature = Armature::create("lion");
        if (armature)
            scene_->addChild(armature);
        return armature;
    }

    AssetFolder folder_;
    std::unique_ptr<tuffles::testing::Harness> harness_;
    RefPtr<Scene> scene_;
};

TEST_F(ArmatureTest, RestPoseDrawsEveryBoneDisplay) {
    auto lion = make();
    ASSERT_TRUE(lion);
    EXPECT_TRUE(harness_->events("missing").empty()) << harness_->traceText();
    // Body spans (-20..20, -10..10), head (-5..5, 25..35): bounds 40 x 45 from (-20, -10).
    EXPECT_EQ(lion->getContentSize(), Size(40, 45));
    // Anchors the bounds at the middle of their lower edge, so that point lands on the position
    // set next, (640, 100).
    lion->setAnchorPoint(Vec2(0.5f, 0));
    lion->setPosition(640, 100);
    RecordingRenderer renderer;
    lion->visit(renderer, AffineTransform::identity(), 255);
    ASSERT_EQ(renderer.draws.size(), 2u);
    // Drawn by z: body first, its centre at the node position + 10 up.
    const Quad& body = renderer.draws[0].quad;
    EXPECT_FLOAT_EQ((body.bl.x + body.tr.x) / 2, 640);
    EXPECT_FLOAT_EQ((body.bl.y + body.tr.y) / 2, 110);
    const Quad& head = renderer.draws[1].quad;
    // The head's centre rests at y 30 and the bounds begin at -10, so it lies 40 above the node's
    // position: 100 + 40 = 140.
    EXPECT_FLOAT_EQ((head.bl.y + head.tr.y) / 2, 140);
    EXPECT_FLOAT_EQ(head.tr.x - head.bl.x, 10);
}

TEST_F(ArmatureTest, PlaysByNameAndLoops) {
    auto lion = make();
    ASSERT_TRUE(lion);
    ArmatureAnimation* anim = lion->getAnimation();
    EXPECT_EQ(anim->getMovementCount(), 2);
    anim->play("daiji");
    auto plays = harness_->events("armature", "op", "play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0]->str("armature"), "lion");
    EXPECT_EQ(plays[0]->str("animation"), "daiji");
    EXPECT_EQ(plays[0]->num("frames"), 20);
    EXPECT_TRUE(plays[0]->flag("loop"));
    EXPECT_EQ(anim->getCurrentMovementID(), "daiji");
    harness_->frames(5);
    // Half way from frame 0 to 10: the head is 10 right and 5 up of its rest place.
    const auto* head = lion->bonePose("head");
    ASSERT_NE(head, nullptr);
    // The head's frame offsets go from (0, 0) to (20, 10), so half way they add (10, 5) to the
    // rest place (0, 30).
    EXPECT_NEAR(head->transform.x, 10, 0.01);
    EXPECT_NEAR(head->transform.y, 35, 0.01);
    harness_->frames(25);  // 30 frames: once round and half way again
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_FALSE(anim->isComplete());
    // 30 frames in a movement of 20 leave 30 - 20 = 10, which is exactly a key frame, so the pose
    // below has its full offset of 20 with nothing blended in.
    EXPECT_EQ(anim->getCurrentFrameIndex(), 10);
    EXPECT_NEAR(lion->bonePose("head")->transform.x, 20, 0.01);
    // Passing the end of a looping movement is not a completion.
    EXPECT_TRUE(harness_->events("armature", "op", "complete").empty());
    // The pose counts from the bone's rest origin, this transform from the lower left corner of
    // the bounds. The body's left edge at -20 becomes 0, so x 20 turns into 40.
    AffineTransform headInArmature = lion->boneTransform("head");
    EXPECT_NEAR(headInArmature.tx, 20 + 20, 0.01);  // + the bounds shift
}

TEST_F(ArmatureTest, PlaysByIndexOnceAndHoldsItsLastFrame) {
    auto lion = make(false);  // atlases from the export's own list
    ASSERT_TRUE(lion);
    EXPECT_TRUE(harness_->events("missing").empty()) << harness_->traceText();
    ArmatureAnimation* anim = lion->getAnimation();
    std::vector<std::string> events;
    // Anything other than start or complete is written as a loop, so the exact list compared below
    // also shows that no loop was announced.
    anim->setMovementEventCallFunc([&](Armature&, MovementEventType type, const std::string& id) {
        events.push_back(id + (type == MovementEventType::Start      ? ":start"
                               : type == MovementEventType::Complete ? ":complete"
                                                                     : ":loop"));
    });
    anim->playByIndex(1);
    EXPECT_EQ(anim->getCurrentMovementID(), "eat");
    EXPECT_FALSE(anim->isLooping());
    // Frame 10 lies between the key frames 0 and 15.
    harness_->frames(10);
    // Frame 0 does not tween: the head holds its start.
    EXPECT_FLOAT_EQ(lion->bonePose("head")->transform.skewX, 0);
    harness_->frames(12);  // frame 22: tweening from frame 15 toward 30 (same values), display 1
    EXPECT_EQ(lion->bonePose("head")->displayIndex, 1);
    EXPECT_NEAR(lion->bonePose("head")->transform.skewX, 1.5707964, 1e-4);
    // 10 + 12 + 8 = 30, the movement's length. The key frame there has display index -1, which
    // hides the head.
    harness_->frames(8);  // frame 30: the end
    EXPECT_TRUE(anim->isComplete());
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(lion->bonePose("head")->displayIndex, -1);
    auto completes = harness_->events("armature", "op", "complete");
    ASSERT_EQ(completes.size(), 1u);
    EXPECT_EQ(completes[0]->str("animation"), "eat");
    // Well past the end the armature must stay finished without announcing its completion a second
    // time.
    harness_->frames(30);
    EXPECT_EQ(harness_->events("armature", "op", "complete").size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"eat:start", "eat:complete"}));
    // With the head hidden only the body draws.
    RecordingRenderer renderer;
    lion->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(renderer.draws.size(), 1u);
}

TEST_F(ArmatureTest, FileValuesCanBeOverridden) {
    auto lion = make();
    ASSERT_TRUE(lion);
    ArmatureAnimation* anim = lion->getAnimation();
    // The last two arguments win over the file, where "eat" has "lp" false and "twE" 0: it now
    // loops with easing 2.
    anim->play("eat", -1, -1, 1, 2);
    EXPECT_TRUE(anim->isLooping());
    EXPECT_EQ(anim->getTweenEasing(), 2);
    // 40 frames are more than the 30 of the movement, which would have completed it without the
    // loop override.
    harness_->frames(40);
    EXPECT_FALSE(anim->isComplete());
    // Playing another movement blends over its "to" frames.
    anim->play("daiji", 6);
    // The file gives "daiji" a "to" of 0, so the blend comes from the 6 passed in the call and is
    // over after six frames.
    EXPECT_TRUE(anim->isBlending());
    harness_->frames(6);
    EXPECT_FALSE(anim->isBlending());
    anim->pause();
    // Read after the pause and compared ten frames later; resuming must go on from here.
    float frame = anim->currentFrame();
    harness_->frames(10);
    EXPECT_FLOAT_EQ(anim->currentFrame(), frame);
    anim->resume();
    harness_->frames(2);
    EXPECT_GT(anim->currentFrame(), frame);
}

TEST_F(ArmatureTest, UnknownAnimationIsReportedAndIgnored) {
    auto lion = make();
    ASSERT_TRUE(lion);
    // A valid movement is started first, so that there is something the two failed calls could
    // wrongly replace.
    lion->getAnimation()->play("daiji");
    lion->getAnimation()->play("run");
    // The export holds two movements, so 7 is beyond the last index; it is reported like the
    // unknown name.
    lion->getAnimation()->playByIndex(7);
    EXPECT_EQ(lion->getAnimation()->getCurrentMovementID(), "daiji");
    auto missing = harness_->events("missing");
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0]->str("file"), "anim/lion.ExportJson");
    EXPECT_NE(missing[0]->str("why").find("run"), std::string::npos);
}

TEST_F(ArmatureTest, UnregisterForgetsTheArmatureAndItsAtlas) {
    auto lion = make();
    ASSERT_TRUE(lion);
    EXPECT_NE(SpriteFrameCache::instance().spriteFrameByName("body.png"), nullptr);
    ArmatureDataManager::instance().removeArmatureFileInfo("anim/lion.ExportJson");
    EXPECT_FALSE(ArmatureDataManager::instance().isRegistered("anim/lion.ExportJson"));
    // Cleared so that the count below holds only the report of the failed creation.
    harness_->clearTrace();
    EXPECT_FALSE(Armature::create("lion"));
    EXPECT_EQ(harness_->events("missing").size(), 1u);
    EXPECT_FALSE(SpriteFrameCache::instance().isAtlasLoaded("anim/lion0.plist"));
    // The armature made before keeps working.
    lion->getAnimation()->play("daiji");
    harness_->frames(3);
    EXPECT_TRUE(lion->getAnimation()->isPlaying());
}

// A number in place of the armature list fails the whole registration, with exactly one report and
// no half-registered entry.
TEST_F(ArmatureTest, BrokenExportRegistersNothing) {
    folder_.write("anim/broken.ExportJson", std::string("{\"armature_data\": 3}"));
    EXPECT_FALSE(ArmatureDataManager::instance().addArmatureFileInfo("anim/broken.ExportJson"));
    EXPECT_FALSE(ArmatureDataManager::instance().isRegistered("anim/broken.ExportJson"));
    auto missing = harness_->events("missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0]->str("file"), "anim/broken.ExportJson");
}

// Replaces the first match only. The searched text must be present: with no match, find gives npos
// and replace throws std::out_of_range.
std::string withReplaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(ArmatureTest, HugeSkewsTweenWithoutHanging) {
    // The eat movement turns the head from 0 to a skew a float holds but no bone ever turns by.
    folder_.write("anim/lion.ExportJson",
                  withReplaced(kExport, R"("fi": 15, "dr": 15, "kX": 1.5707964, "kY": 1.5707964)",
                               R"("fi": 15, "dr": 15, "kX": 1e30, "kY": -3e38)"));
    // Must come after the write above, because make() is what loads the export. The values 1e30
    // and -3e38 still fit a float, so the load accepts them. Bringing such an angle into range by
    // taking off whole turns one at a time would never end, as a float that large does not change
    // when 2 pi is subtracted.
    auto lion = make();
    ASSERT_TRUE(lion);
    lion->getAnimation()->play("eat");
    // More than the movement's 30 frames, so it passes the huge key frame at 15 and runs to the
    // end.
    harness_->frames(40);
    EXPECT_TRUE(lion->getAnimation()->isComplete());
    const auto* head = lion->bonePose("head");
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(std::isfinite(head->transform.skewX));
}

// Each replacement steps just outside its target type: 1e39 and -1e300 fit a double but not a
// float, and 99999999999 and -3000000000 lie beyond a 32-bit int. Such a file is refused outright
// instead of being clamped or wrapped.
TEST_F(ArmatureTest, NumbersBeyondRangeAreRefusedAtLoad) {
    struct Case {
        const char* label;
        std::string from, to;
    } cases[] = {
        {"skew beyond a float", R"("kX": 1.5707964, "kY": 1.5707964, "dI": 1)",
         R"("kX": 1e39, "kY": 0, "dI": 1)"},
        {"position beyond a float", R"("x": 20, "y": 10)", R"("x": -1e300, "y": 10)"},
        {"duration beyond an int", R"("name": "daiji", "dr": 20)", R"("name": "daiji", "dr": 99999999999)"},
        {"frame index beyond an int", R"("fi": 10, "dr": 10)", R"("fi": -3000000000, "dr": 10)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "anim/odd" + std::to_string(n++) + ".ExportJson";
        folder_.write(name, withReplaced(kExport, c.from, c.to));
        EXPECT_FALSE(ArmatureDataManager::instance().addArmatureFileInfo(name)) << c.label;
        // The trace is not cleared between cases and keeps growing, so the newest report is the
        // one that belongs to this case. The assertion guards back(), which needs a list that is
        // not empty.
        auto missing = harness_->events("missing");
        ASSERT_FALSE(missing.empty()) << c.label;
        EXPECT_EQ(missing.back()->str("file"), name) << c.label;
        EXPECT_NE(missing.back()->str("why").find("out of range"), std::string::npos) << c.label;
    }
}

// Every curve from 0 to 30 must start at 0 and end at 1, or a bone would jump at its key frames.
TEST(ArmatureEase, CurvesStartAndEndInPlace) {
    for (int e = 0; e <= 30; ++e) {
        EXPECT_NEAR(armatureEase(e, 0), 0, 1e-5) << e;
        EXPECT_NEAR(armatureEase(e, 1), 1, 1e-5) << e;
    }
    // These curves are symmetric about their middle, so half the time gives half the way. 24 and
    // 27 are not in the list.
    for (int e : {3, 6, 9, 12, 15, 18, 21, 30}) EXPECT_NEAR(armatureEase(e, 0.5f), 0.5f, 1e-5) << e;
    EXPECT_FLOAT_EQ(armatureEase(0, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(armatureEase(4, 0.5f), 0.25f);  // quad in
    // The mirror image of the curve above: 1 - (1 - 0.5)² = 0.75.
    EXPECT_FLOAT_EQ(armatureEase(5, 0.5f), 0.75f);  // quad out
    EXPECT_LT(armatureEase(25, 0.2f), 0.f);         // back in dips first
    EXPECT_FLOAT_EQ(armatureEase(-1, 0.4f), 0.4f);  // custom curves read as linear
    EXPECT_FLOAT_EQ(armatureEase(kArmatureEaseFromFile, 0.4f), 0.4f);
}

}  // namespace
