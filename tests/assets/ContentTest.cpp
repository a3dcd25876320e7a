// The generated content lists make the games playable by touch, and frame names follow the
// game's frame-naming rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GameTable.h"
#include "Manifest.h"
#include "engine/ArmatureData.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ParticleConfig.h"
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

// The generated files read back through the engine as the screens use them.
class GeneratedPack : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths({TUFFLES_ASSET_DIR});
    }
    void TearDown() override { engine::FileUtils::instance().setSearchPaths(saved_); }

  private:
    std::vector<std::string> saved_;
};

TEST_F(GeneratedPack, AdvertisingCharacterLoopsItsIdleMovement) {
    const auto file = engine::loadArmatureFile("main/TM_R123.ExportJson");
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->armature("TM_R123"));
    const engine::ArmatureMovementData* idle = file->animation("TM_R123")->movement("daiji");
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->duration, 40);
    EXPECT_TRUE(idle->loop);
    ASSERT_EQ(idle->bones.size(), file->armature("TM_R123")->bones.size());
    const auto& frames = idle->bones[0].frames;
    ASSERT_EQ(frames.size(), 3u);
    // The movement sways out and comes back, so its loop has no jump.
    EXPECT_EQ(frames.back().frameIndex, idle->duration);
    EXPECT_FLOAT_EQ(frames.front().transform.skewX, frames.back().transform.skewX);
    EXPECT_NE(frames[1].transform.skewX, frames[0].transform.skewX);
}

TEST_F(GeneratedPack, WinBurstEndsAndCarriesItsTexture) {
    const auto config = engine::loadParticleConfig("iPad/PublicLayer/image/shopwin.plist");
    ASSERT_TRUE(config);
    // The win screens set the burst to remove itself, which needs a finite emission.
    EXPECT_GT(config->duration, 0);
    EXPECT_GT(config->maxParticles, 0);
    ASSERT_TRUE(config->embeddedImage);
    const auto file = engine::loadImage("iPad/PublicLayer/image/" + config->textureFileName);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->rgba, config->embeddedImage->rgba);
}

TEST_F(GeneratedPack, WinAtlasPageIsACczTextureHoldingEveryFrame) {
    const auto page = engine::loadImage("iPad/PublicLayer/image/WinLayer.pvr.ccz");
    ASSERT_TRUE(page);
    const auto atlas = engine::loadPlist("iPad/PublicLayer/image/WinLayer.plist");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->find("metadata")->stringFor("textureFileName"), "WinLayer.pvr.ccz");
    for (const char* frame : {"winBg.png", "winRay1.png", "winRay4.png"}) {
        const engine::PlistValue* entry = atlas->find("frames")->find(frame);
        ASSERT_TRUE(entry) << frame;
        const auto rect = engine::parsePlistRect(entry->stringFor("frame"));
        ASSERT_TRUE(rect);
        // Each frame is painted in its own colour on the page: its centre is not the page's background.
        const uint32_t centre = page->pixel(static_cast<int>((*rect)[0] + (*rect)[2] / 2),
                                            static_cast<int>((*rect)[1] + (*rect)[3] / 4));
        EXPECT_EQ(centre & 0xFF, 0xFFu) << frame;
    }
}

TEST_F(GeneratedPack, WinScreenListNamesFramesOfTheAtlasesItLoads) {
    const auto winLayer = engine::loadPlist("iPad/PublicLayer/image/WinLayer.plist");
    const auto winLion = engine::loadPlist("iPad/PublicLayer/image/s13winlionimg.plist");
    const auto list = engine::loadPlist("iPad/PublicLayer/image/gamebaseimagelist.plist");
    ASSERT_TRUE(winLayer && winLion && list);
    for (const engine::PlistValue& entry : list->find("baseList")->asArray()) {
        const std::string name = entry.stringFor("name");
        EXPECT_TRUE(winLayer->find("frames")->find(name) || winLion->find("frames")->find(name)) << name;
    }
}

// Where a screen draws something behind a picture that must show (the crocodile's loaves in the
// basket and in the opened gift box, the dog's street above its car), the picture's top is
// see-through and the rest opaque.
TEST_F(GeneratedPack, PicturesOpenAtTheTopShowWhatIsBehindThem) {
    struct Case {
        const char* picture;  // a picture file, or the page of the atlas holding the frame
        const char* atlas;    // null for a picture file
        const char* frame;
        int openRows;
    };
    const Case cases[] = {
        {"iPad/Tuffle/crocodileLayer/images/basket.png", nullptr, nullptr, 80},
        {"iPad/Tuffle/crocodileLayer/images/croc_pics.png",
         "iPad/Tuffle/crocodileLayer/images/croc_pics.plist", "s34gift2_10.png", 80},
        {"iPad/Tuffle/DogLayer/images/dog_pics.png", "iPad/Tuffle/DogLayer/images/dog_pics.plist",
         "s35car.png", 284},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame ? c.frame : c.picture);
        const auto image = engine::loadImage(c.picture);
        ASSERT_TRUE(image);
        int left = 0, top = 0, width = image->width, height = image->height;
        if (c.atlas) {
            const auto atlas = engine::loadPlist(c.atlas);
            ASSERT_TRUE(atlas);
            const engine::PlistValue* entry = atlas->find("frames")->find(c.frame);
            ASSERT_TRUE(entry);
            const auto rect = engine::parsePlistRect(entry->stringFor("frame"));
            ASSERT_TRUE(rect);
            left = static_cast<int>((*rect)[0]);
            top = static_cast<int>((*rect)[1]);
            width = static_cast<int>((*rect)[2]);
            height = static_cast<int>((*rect)[3]);
        }
        auto alpha = [&](int x, int row) { return image->pixel(left + x, top + row) & 0xFF; };
        for (int x : {0, width / 2, width - 1}) {
            EXPECT_EQ(alpha(x, 0), 0u) << x;
            EXPECT_EQ(alpha(x, c.openRows - 1), 0u) << x;
            EXPECT_EQ(alpha(x, c.openRows), 0xFFu) << x;
            EXPECT_EQ(alpha(x, height - 1), 0xFFu) << x;
        }
    }
}

// Every animal of the game table has its carousel picture in the generated pack, so a game added
// to the table shows on the carousel once its manifest file lists its picture.
TEST_F(GeneratedPack, EveryAnimalOfTheGameTableHasItsCarouselPicture) {
    for (const Game& game : games()) {
        if (!game.picture)
            continue;
        SCOPED_TRACE(game.openName);
        const auto image = engine::loadImage(game.picture);
        ASSERT_TRUE(image) << game.picture;
        EXPECT_GT(image->width, 0);
    }
}
