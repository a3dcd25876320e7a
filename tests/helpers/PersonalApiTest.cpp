/*
 * Checks the sprite helpers of PersonalApi and the timed frame animation against a real sprite
 * frame cache, scene and clock. Tests that need an engine first make a Harness, then put frames
 * into the shared cache, from an atlas or through registerFrames, and then call the helper.
 * Results are read back from the node tree, from the frame a sprite displays while the harness
 * steps the clock, and from the "missing" events of the trace. The placement test also writes its
 * own layout file, built from small XML pieces, and has the helper read it by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameAnimation.h"
#include "Harness.h"
#include "PersonalApi.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;
using tuffles::testing::Harness;
using tuffles::testing::TempDir;

namespace {

struct NamingCase {
    const char* base;
    int i;
    int minDigits;
    const char* expected;
};

class FrameNaming : public ::testing::TestWithParam<NamingCase> {};

// Registers frames named by the rule over one small texture, so any count and padding can be asked.
void registerFrames(const std::string& base, int count, int minDigits) {
    // The sprite serves to load a picture; its texture backs every frame. All frames share one 10
    // by 10 rectangle, so they differ by name alone, which is what the tests compare.
    auto texture = Sprite::create("iPad/PublicLayer/image/uiback.png");
    // A failed ASSERT leaves this helper but not the calling test, which then goes on without the
    // frames and fails at its own expectations.
    ASSERT_TRUE(texture);
    for (int i = 1; i <= count; ++i) {
        std::string name = PersonalApi::frameName(base, i, minDigits);
        SpriteFrameCache::instance().addSpriteFrame(
            SpriteFrame::create(texture->getTexture(), Rect(0, 0, 10, 10), false, {}, Size(10, 10), name),
            name);
    }
}

// Keeps the order of the frames, so one comparison checks names, order and count together. Each
// entry is dereferenced, so the list must hold no null frame.
std::vector<std::string> names(const std::vector<RefPtr<SpriteFrame>>& frames) {
    std::vector<std::string> out;
    for (const auto& f : frames) out.push_back(f->getName());
    return out;
}

// Looks at the events traced up to this call, so call it after the step it is meant to judge.
bool noMissing(const Harness& h) {
    return h.events("missing").empty();
}

}  // namespace

TEST_P(FrameNaming, PadsTheNumberToTheMinimumDigits) {
    const NamingCase& c = GetParam();
    EXPECT_EQ(PersonalApi::frameName(c.base, c.i, c.minDigits), c.expected);
}

// The digit count is a minimum and never cuts a number: 7 with four digits gives f0007, while 1000
// with three stays f1000. A minimum of 0 acts like 1.
INSTANTIATE_TEST_SUITE_P(Cases, FrameNaming,
                         ::testing::Values(NamingCase{"winlion", 1, 1, "winlion1.png"},
                                           NamingCase{"winlion", 10, 1, "winlion10.png"},
                                           NamingCase{"winlion", 1, 2, "winlion01.png"},
                                           NamingCase{"winlion", 9, 2, "winlion09.png"},
                                           NamingCase{"winlion", 10, 2, "winlion10.png"},
                                           NamingCase{"winlion", 12, 2, "winlion12.png"},
                                           NamingCase{"s33lionwait", 13, 1, "s33lionwait13.png"},
                                           NamingCase{"f", 7, 4, "f0007.png"},
                                           NamingCase{"f", 100, 3, "f100.png"},
                                           NamingCase{"f", 1000, 3, "f1000.png"},
                                           NamingCase{"f", 3, 0, "f3.png"}));

TEST(GetArrayOfFrames, ThreeWinLionFramesFromTheAtlasInOrder) {
    Harness h;
    PersonalApi::addPlist("iPad/PublicLayer/image/s13winlionimg");
    auto frames = PersonalApi::getArrayOfFrames(3, "winlion", 1);
    EXPECT_EQ(names(frames), (std::vector<std::string>{"winlion1.png", "winlion2.png", "winlion3.png"}));
    EXPECT_TRUE(noMissing(h)) << h.traceText();
}

TEST(GetArrayOfFrames, TwelveFramesWithTwoDigitsRunFromZeroOneToTwelve) {
    Harness h;
    registerFrames("winlion", 12, 2);
    auto frames = PersonalApi::getArrayOfFrames(12, "winlion", 2);
    // The names are spelled out instead of built with frameName, because registerFrames already
    // uses that rule and an error in it would otherwise cancel out.
    std::vector<std::string> expected;
    for (const char* n : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"})
        expected.push_back(std::string("winlion") + n + ".png");
    EXPECT_EQ(names(frames), expected);
}

TEST(GetArrayOfFrames, AFrameTheCacheLacksIsReportedAndLeftOut) {
    Harness h;
    registerFrames("walk", 2, 1);
    // Asks for one frame more than was registered: walk3.png must cause a single report and leave
    // a shorter list, with no null in its place.
    auto frames = PersonalApi::getArrayOfFrames(3, "walk", 1);
    EXPECT_EQ(names(frames), (std::vector<std::string>{"walk1.png", "walk2.png"}));
    EXPECT_EQ(h.events("missing").size(), 1u);
}

TEST(BuildAction, PlaysTheFramesForEverWithThePauseAfterEachRound) {
    Harness h;
    registerFrames("blink", 3, 1);
    auto scene = Scene::create();
    auto sprite = Sprite::createWithSpriteFrameName("blink1.png");
    ASSERT_TRUE(sprite);
    Sprite* raw = sprite.get();
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    PersonalApi::buildAction(3, "blink", 1, 0.1f, 0.5f, raw);

    // One round: three frames of 0.1 s, then 0.5 s on the last frame; then again from the first.
    std::vector<std::pair<double, std::string>> seen;
    // Notes a name when it differs from the last one noted, so each entry is the time at which a
    // new frame appeared. A round lasts 3 x 0.1 + 0.5 = 0.8 s; with frames of a sixtieth of a
    // second, 150 of them cover 2.5 s, about three rounds.
    for (int f = 0; f < 150; ++f) {
        h.frame();
        std::string name = raw->displayFrame() ? raw->displayFrame()->getName() : "";
        if (seen.empty() || seen.back().second != name)
            seen.emplace_back(h.now(), name);
    }
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(seen[0].second, "blink1.png");
    EXPECT_EQ(seen[1].second, "blink2.png");
    EXPECT_EQ(seen[2].second, "blink3.png");
    EXPECT_EQ(seen[3].second, "blink1.png");
    // Intervals start from the second entry, since the first holds the time of the first look and
    // not the moment blink1 began. Changes are seen at whole frames, hence the tolerance of one
    // and a half sixtieths.
    EXPECT_NEAR(seen[2].first - seen[1].first, 0.1, 1.5 / 60);
    // The last frame stays for its own 0.1 s plus the 0.5 s pause.
    EXPECT_NEAR(seen[3].first - seen[2].first, 0.6, 1.5 / 60);
    EXPECT_NEAR(seen[4].first - seen[3].first, 0.1, 1.5 / 60);
    EXPECT_GE(raw->getNumberOfRunningActions(), 1u);
}

TEST(AddBatchNode2, AddsABatchForThePictureAndLoadsTheAtlas) {
    Harness h;
    auto parent = Node::create();
    // The path is given without an extension; the picture and the atlas checked below carry the
    // same stem, with .pvr.ccz and .plist added.
    SpriteBatchNode* batch = PersonalApi::addBatchNode2("iPad/PublicLayer/image/WinLayer", parent);
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren().front().get(), batch);
    EXPECT_EQ(batch->getZOrder(), 0);
    EXPECT_EQ(batch->getTag(), kNodeTagInvalid);
    EXPECT_EQ(batch->getCapacity(), 29u);
    EXPECT_EQ(batch->displayName(), "iPad/PublicLayer/image/WinLayer.pvr.ccz");
    EXPECT_TRUE(SpriteFrameCache::instance().isAtlasLoaded("iPad/PublicLayer/image/WinLayer.plist"));
    EXPECT_TRUE(noMissing(h)) << h.traceText();
}

namespace {

// A layout entry as the layout files write it.
std::string entry(const char* frame, float x, float y, bool flipx, bool flipy, bool hidden, int tag, int z) {
    // The frame name goes into the XML unescaped, so it must hold no markup characters.
    auto b = [](bool v) { return v ? "<true/>" : "<false/>"; };
    return std::string("<dict><key>name</key><string>") + frame + "</string><key>x</key><real>" +
           std::to_string(x) + "</real><key>y</key><real>" + std::to_string(y) + "</real><key>flipx</key>" +
           b(flipx) + "<key>flipy</key>" + b(flipy) + "<key>hidden</key>" + b(hidden) +
           "<key>tag</key><integer>" + std::to_string(tag) + "</integer><key>z</key><integer>" +
           std::to_string(z) + "</integer></dict>";
}

// An empty array under another key comes before "list", so a reader that took the first array
// instead of looking up the key would find no entries.
std::string layout(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>other</key><array/>"
           "<key>list</key><array>" +
           entries + "</array></dict></plist>";
}

}  // namespace

TEST(CreatSpriteByPlist, PlacesFlipsHidesAndTagsEachEntryWithTheTagOverrides) {
    // The folder must exist before the harness, which receives its path, and being declared first
    // it is also destroyed last.
    TempDir dir;
    dir.write("layout.plist", layout(entry("winRay1.png", 10, 20, true, false, false, 0, 4) +
                                     entry("winRay2.png", 5, 5, false, true, false, 104, 2) +
                                     entry("winBg.png", 1, 2, false, false, false, 101, 1) +
                                     entry("winRay3.png", 900, 700, false, false, true, 106, 3) +
                                     entry("winRay4.png", 300, 300, false, false, false, 107, 5) +
                                     entry("winWord.png", 300, 310, false, false, false, 42, 6)));
    Harness h({dir.path()});
    SpriteFrameCache::instance().addSpriteFramesWithFile("iPad/PublicLayer/image/WinLayer.plist");
    auto parent = Node::create();
    PersonalApi::creatSpriteByPlist("layout.plist", "list", parent);

    ASSERT_EQ(parent->getChildrenCount(), 6u);
    // Drawing order is by z-order; the untagged entry has z-order 4.
    const auto& kids = parent->getChildren();
    // The entries with z-orders 1, 2 and 3 come before it, so winRay1 lands at index 3 though it
    // is first in the file. Its tag 0 in the file becomes the invalid tag.
    auto* untagged = static_cast<Sprite*>(kids[3].get());
    EXPECT_EQ(untagged->getTag(), kNodeTagInvalid);
    EXPECT_EQ(untagged->getZOrder(), 4);
    EXPECT_EQ(untagged->getPosition(), Vec2(10, 20));
    EXPECT_TRUE(untagged->isFlipX());
    EXPECT_FALSE(untagged->isFlipY());

    auto* centred = static_cast<Sprite*>(parent->getChildByTag(104));
    ASSERT_NE(centred, nullptr);
    // Tag 104 replaces the file's position (5, 5); the flip and z-order still come from the file.
    EXPECT_EQ(centred->getPosition(), Vec2(640, 384));
    EXPECT_TRUE(centred->isFlipY());
    EXPECT_EQ(centred->getZOrder(), 2);

    Node* backdrop = parent->getChildByTag(101);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getPosition(), Vec2(640, 384));
    // Tag 101 also widens the sprite, leaving its height alone.
    EXPECT_FLOAT_EQ(backdrop->getScaleX(), 1.3f);
    EXPECT_FLOAT_EQ(backdrop->getScaleY(), 1.0f);

    Node* hidden = parent->getChildByTag(106);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    // Tags 106 and 107 share one position whatever the file says: (900, 700) and (300, 300) both
    // end at (628, 384).
    EXPECT_EQ(hidden->getPosition(), Vec2(628, 384));
    EXPECT_EQ(parent->getChildByTag(107)->getPosition(), Vec2(628, 384));

    // A tag without an override keeps the position written in the file.
    Node* plain = parent->getChildByTag(42);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getPosition(), Vec2(300, 310));
    EXPECT_EQ(static_cast<Sprite*>(plain)->displayFrame()->getName(), "winWord.png");
    EXPECT_TRUE(noMissing(h)) << h.traceText();
}

TEST(CreatSpriteByPlist, AMissingListAddsNothingAndIsReported) {
    Harness h;
    auto parent = Node::create();
    PersonalApi::creatSpriteByPlist("no/such/layout.plist", "list", parent);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(h.events("missing").size(), 1u);
}

// One play of a frame animation as a step of a sequence: what follows comes when the play would end,
// with the frames shown or, when the atlas lacks them, after a wait as long.
struct TimedStepCase {
    // Becomes the suffix of the test name, so it must be unique and made of characters GoogleTest
    // accepts there.
    const char* name;
    bool framesThere;
    bool forever;
    float pauseSeconds;
};

class TimedFrameStep : public ::testing::TestWithParam<TimedStepCase> {};

TEST_P(TimedFrameStep, WhatFollowsComesWhenOnePlayWouldEnd) {
    const TimedStepCase& c = GetParam();
    Harness h;
    // The other cases need a cache without "step" frames, even when an earlier case in the same
    // process registered them.
    if (c.framesThere)
        registerFrames("step", 4, 1);
    auto scene = Scene::create();
    auto sprite = Sprite::create("iPad/PublicLayer/image/uiback.png");
    ASSERT_TRUE(sprite);
    Sprite* raw = sprite.get();
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    h.frame();

    // Four frames of 0.25 s make the 1.0 s that the expectation below adds the pause to.
    auto animation = FrameAnimation::ascending("step", 4, 0.25f, c.forever, 1, c.pauseSeconds);
    double start = h.now();
    // Stays negative if the callback never runs; the loop then stops at its limit of 180 frames
    // and the time check fails.
    double followedAt = -1;
    raw->runAction(Sequence::create(
        {makeTimedFrameAnimation(animation), CallFunc::create([&] { followedAt = h.now(); })}));
    for (int f = 0; f < 180 && followedAt < 0; ++f) h.frame();
    EXPECT_NEAR(followedAt - start, 1.0 + c.pauseSeconds, 1.5 / 60);
    if (c.framesThere) {
        // The last frame stays on show after the play, also in the endless case, which must not
        // wrap round to step1.
        EXPECT_EQ(raw->displayFrame()->getName(), "step4.png");
        EXPECT_TRUE(noMissing(h)) << h.traceText();
    } else {
        EXPECT_FALSE(noMissing(h));
    }
}

// An endless animation must still end as a sequence step, with or without its frames:
// FramesMissingWithPause is endless too and must hand over after 1.0 + 0.5 = 1.5 s.
INSTANTIATE_TEST_SUITE_P(Cases, TimedFrameStep,
                         ::testing::Values(TimedStepCase{"Frames", true, false, 0},
                                           TimedStepCase{"FramesWithPause", true, false, 0.5f},
                                           TimedStepCase{"EndlessPlaysOnce", true, true, 0},
                                           TimedStepCase{"FramesMissing", false, false, 0},
                                           TimedStepCase{"FramesMissingWithPause", false, true, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });
