// The generated content lists make the games playable by touch, and frame names follow the
// game's frame-naming rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Manifest.h"
#include "engine/Plist.h"

namespace {

engine::PlistValue loadGenerated(const std::string& relative) {
    std::ifstream in(std::filesystem::path(TUFFLES_ASSET_DIR) / relative, std::ios::binary);
    const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    auto plist = engine::parsePlist(xml, why);
    EXPECT_TRUE(plist) << relative << ": " << why;
    return plist ? *plist : engine::PlistValue{};
}

TEST(FrameNames, FollowTheNamingRule) {
    struct Case {
        const char* base;
        int number, digits;
        const char* name;
    };
    const Case cases[] = {
        {"winlion", 1, 1, "winlion1.png"},
        {"winlion", 10, 1, "winlion10.png"},
        {"winlion", 3, 2, "winlion03.png"},
        {"winlion", 12, 2, "winlion12.png"},
        {"s", 7, 3, "s007.png"},
        {"s", 1000, 3, "s1000.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(assetgen::sequenceFrameName(c.base, c.number, c.digits), c.name);
}

TEST(LionSweets, EightHomesAChildCanDragFrom) {
    constexpr int kSweetSide = 130;  // the sweets' frame size
    const engine::PlistValue list = loadGenerated("iPad/Tuffle/lion/image/s33lionList.plist");
    const engine::PlistValue* homes = list.find("sweetPosition");
    ASSERT_TRUE(homes);
    ASSERT_EQ(homes->size(), 8u);
    for (size_t i = 0; i < homes->size(); ++i) {
        const int x = static_cast<int>(homes->at(i)->intFor("s_x")),
                  y = static_cast<int>(homes->at(i)->intFor("s_y"));
        SCOPED_TRACE(i);
        // Inside the screen, clear of the lion's zone and of the back button's corner.
        EXPECT_TRUE(x - kSweetSide / 2 >= 0 && x + kSweetSide / 2 <= 860) << x;
        EXPECT_TRUE(y - kSweetSide / 2 >= 0 && y + kSweetSide / 2 <= 620) << y;
        for (size_t j = 0; j < i; ++j) {
            const int ox = static_cast<int>(homes->at(j)->intFor("s_x")),
                      oy = static_cast<int>(homes->at(j)->intFor("s_y"));
            EXPECT_TRUE(std::abs(x - ox) >= kSweetSide || std::abs(y - oy) >= kSweetSide)
                << "overlaps sweet " << j;
        }
    }
}

TEST(WinScreenList, ProvidesTheTagsBothWinFlowsUse) {
    const engine::PlistValue list = loadGenerated("iPad/PublicLayer/image/gamebaseimagelist.plist");
    const engine::PlistValue* entries = list.find("baseList");
    ASSERT_TRUE(entries);
    ASSERT_GE(entries->size(), 5u);
    auto tagOf = [&](size_t i) { return static_cast<int>(entries->at(i)->intFor("tag")); };
    EXPECT_EQ(tagOf(0), 101);
    // Entries 3 and 4 stand 12 points left of the centre in both flows: tags 106 and 107.
    EXPECT_EQ(tagOf(3), 106);
    EXPECT_EQ(tagOf(4), 107);
    for (int wanted : {101, 103, 104, 105, 106, 107}) {
        bool found = false;
        for (size_t i = 0; i < entries->size(); ++i) found = found || tagOf(i) == wanted;
        EXPECT_TRUE(found) << wanted;
    }
}

}  // namespace
