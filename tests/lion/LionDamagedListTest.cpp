// A damaged list of the sweets' places is read as far as it is sound: an entry that is no dictionary
// or lacks a number (or a string holding one) under "s_x" or "s_y" gives no place, and a list shorter than
// the eight sweets gives none to the rest. The sweets without a place are left out and the list is reported.
#include <gtest/gtest.h>

#include "LionPlay.h"
#include "engine/FileUtils.h"

using namespace engine;
using namespace liontest;

namespace {

constexpr const char* kPositionList = "iPad/Tuffle/lion/image/s33lionList.plist";

class LionDamagedList : public LionPlay {
  protected:
    void SetUp() override {
        fixture.write(kPositionList, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>sweetPosition</key><array>
<dict><key>s_x</key><integer>150</integer><key>s_y</key><integer>170</integer></dict>
<dict><key>s_x</key><string>330</string><key>s_y</key><real>170.6</real></dict>
<dict><key>s_x</key><integer>510</integer></dict>
<dict><key>s_x</key><integer>690</integer><key>s_y</key><integer>170</integer></dict>
<string>150,390</string>
<dict><key>s_x</key><string>three hundred</string><key>s_y</key><integer>390</integer></dict>
</array></dict></plist>)");
        FileUtils::instance().setSearchPaths({fixture.path(), TUFFLES_ASSET_DIR});
        LionPlay::SetUp();
    }
    // Only the damaged list may be reported missing.
    void TearDown() override {
        for (const auto* e : h.events("missing")) EXPECT_EQ(e->str("file"), kPositionList) << e->line;
    }
    tuffles::testing::TempDir fixture;
};

}  // namespace

TEST_F(LionDamagedList, LeavesOutTheSweetsWithoutASoundPlaceAndReportsTheList) {
    EXPECT_FALSE(h.events("missing", "file", kPositionList).empty()) << h.traceText();
    struct Expected {
        int tag;
        bool there;
        Vec2 home;
    };
    for (const Expected& want :
         {Expected{11, true, {150, 170}}, Expected{12, true, {330, 170}}, Expected{13, false, {}},
          Expected{14, true, {690, 170}}, Expected{15, false, {}}, Expected{16, false, {}},
          Expected{17, false, {}}, Expected{18, false, {}}}) {
        Node* s = sweet(want.tag);
        EXPECT_EQ(s != nullptr, want.there) << "sweet " << want.tag;
        if (s && want.there) {
            EXPECT_EQ(s->getPosition(), want.home) << "sweet " << want.tag;
        }
    }

    // What is there still plays: a sweet let go away from the lion slides home.
    dragSweet(14, {400, 600});
    h.advance(0.3);
    ASSERT_NE(sweet(14), nullptr);
    EXPECT_EQ(sweet(14)->getPosition(), Vec2(690, 170));
    feed(11);
    h.advance(0.3);
    EXPECT_EQ(sweet(11), nullptr);
    EXPECT_EQ(plays(kEatSound), 1u);
}
