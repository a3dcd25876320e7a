/*
 * Drives the board that carries the picture sign through simulated frames and checks where the
 * sign hangs, which picture it shows and what a tap does. The board takes its pictures from the
 * service singleton, so a test first fills the service's list or switches the network off, then
 * shows the board and steps time by exact amounts. Pictures are followed both through the sprite's
 * display name and through the log. The index of the next picture lives in the singleton and so
 * outlasts a board.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MoreAppsFixture.h"
#include "ZVHttpSingleton.h"
#include "ZVMoreIconLayer.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace tuffles::testing;
namespace fs = std::filesystem;

namespace {

// The sign travels 170 units between these two heights: 968 at the top, where the picture changes,
// and 798 where it hangs.
constexpr float kUpY = 968;
constexpr float kDownY = 798;
constexpr float kBoardX = 100;

class BoardTest : public MoreAppsTest {
  protected:
    // A main screen stand-in: a new scene holding the board at z-order 100.
    ZVMoreIconLayer* showBoard() {
        auto scene = engine::Scene::create();
        auto layer = ZVMoreIconLayer::createTheMoreIcon();
        // The check is non-fatal because gtest's ASSERT macros need a function that returns void,
        // and this one returns the board.
        EXPECT_TRUE(layer);
        // The raw pointer is good only while the scene holds the layer. After a later showBoard
        // call the earlier board must not be used.
        ZVMoreIconLayer* board = layer.get();
        scene->addChild(layer, 100);
        auto* director = engine::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        // One frame passes here, so a test gets a board whose clock is already 1/60 s on.
        h.frame();
        return board;
    }
    // The casts here and in iconItem are unchecked. They rely on tag 1 leading from the layer to
    // the sign, from the sign to the menu and from the menu to the item.
    static engine::Sprite* sign(ZVMoreIconLayer* layer) {
        return static_cast<engine::Sprite*>(layer->getChildByTag(1));
    }
    static engine::MenuItemSprite* iconItem(ZVMoreIconLayer* layer) {
        auto* menu = sign(layer)->getChildByTag(1);
        return static_cast<engine::MenuItemSprite*>(menu->getChildByTag(1));
    }
    static std::string shownPicture(ZVMoreIconLayer* layer) {
        return static_cast<engine::Sprite*>(iconItem(layer)->getNormalImage())->displayName();
    }
    // Lists in order the pictures the log says were put on the sign. 16 is the length of the
    // prefix, so "setTheIconImage:a.png" yields "a.png". The default picture does not show up
    // here.
    std::vector<std::string> picturesSet() const {
        std::vector<std::string> out;
        for (const auto& line : logLines())
            if (line.rfind("setTheIconImage:", 0) == 0)
                out.push_back(line.substr(16));
        return out;
    }
    // Serves and caches three pictures, then builds the service afresh so they are offered at once.
    std::vector<std::string> cacheThreePictures() {
        std::vector<std::string> full;
        std::vector<std::string> addresses;
        for (int i = 0; i < 3; ++i) {
            std::string name = "p" + std::to_string(i + 1) + ".png";
            // The top byte of the colour grows by 0x30 a picture (0x20, 0x50, 0x80), so no two
            // files are alike.
            server.setPicture(name, Reply{200, pngBytes(0x20406000u + uint32_t(i) * 0x30000000u + 0xff, 16)});
            addresses.push_back(server.pictureUrl(name));
        }
        server.setCatalogue(Reply{200, catalogueJson(addresses)});
        // All three are fetched before a board exists, so showBoard finds a filled list and sets
        // the first picture at once.
        ZVHttpSingleton::getInstance();
        EXPECT_TRUE(waitForService());
        for (const auto& a : addresses) full.push_back(cacheDir() + cacheName(a));
        return full;
    }
};

TEST_F(BoardTest, BuildsUpDropsAndSwings) {
    h.setNetwork(false);
    auto* board = showBoard();
    auto* s = sign(board);
    EXPECT_EQ(s->getPosition(), engine::Vec2(kBoardX, kUpY));
    EXPECT_FLOAT_EQ(s->getScale(), 0.5f);
    EXPECT_EQ(s->getAnchorPoint(), engine::Vec2(0.52f, 0.67f));
    EXPECT_EQ(s->getZOrder(), 1);
    EXPECT_EQ(s->displayName(), "moreapp/more_board.png");
    EXPECT_EQ(iconItem(board)->getPosition(), engine::Vec2(120, 130));
    auto* pressed = static_cast<engine::Sprite*>(iconItem(board)->getSelectedImage());
    EXPECT_EQ(pressed->getColor(), engine::Color3B(166, 166, 166));
    EXPECT_EQ(shownPicture(board), "moreapp/more_icon_default.png");

    // With the frame spent in showBoard this ends at 0.3 s, the last moment before the drop. The
    // 0.6 s after it bring the sign down at 0.9 s.
    h.advance(0.3 - 1.0 / 60);
    EXPECT_FLOAT_EQ(s->getPositionY(), kUpY);
    h.advance(0.6);
    EXPECT_NEAR(s->getPositionY(), kDownY, 0.01);
    EXPECT_FLOAT_EQ(s->getRotation(), 0);
    // The first extreme of the swing comes 2.3 s after landing, at 3.2 s; each further 2 s takes
    // the sign to the opposite side.
    h.advance(0.3 + 2.0);
    EXPECT_NEAR(s->getRotation(), 12, 0.01);
    h.advance(2.0);
    EXPECT_NEAR(s->getRotation(), -12, 0.01);
    h.advance(2.0);
    EXPECT_NEAR(s->getRotation(), 12, 0.01);
    EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
}

TEST_F(BoardTest, WithAnEmptyCacheTheDefaultStaysAndTheSignNeverRises) {
    server.setCatalogue(Reply{200, catalogueJson({})});
    ZVHttpSingleton::getInstance();
    ASSERT_TRUE(waitForService());
    ASSERT_EQ(requestsSent("List"), 1u);

    auto* board = showBoard();
    // The wait above matters: a request made while the service is busy is dropped, and the count
    // would stay at 1.
    EXPECT_EQ(requestsSent("List"), 2u);
    // 1.5 s lies past the end of the drop at 0.9 s, which keeps the starting height out of the
    // maximum.
    h.advance(1.5);
    float highest = 0;
    // 2400 frames are 40 s, more than two cycles of 17.1 s (34.2 s), so a rise would show up in
    // the maximum.
    for (int i = 0; i < 60 * 40; ++i) {
        h.frame();
        highest = std::max(highest, sign(board)->getPositionY());
    }
    EXPECT_NEAR(highest, kDownY, 0.01);
    EXPECT_EQ(shownPicture(board), "moreapp/more_icon_default.png");
    EXPECT_TRUE(picturesSet().empty());
    EXPECT_TRUE(logged("icons count:0"));
    EXPECT_EQ(requestsSent("List"), 2u);

    // Every new board asks for the catalogue again.
    ASSERT_TRUE(waitForService());
    showBoard();
    EXPECT_EQ(requestsSent("List"), 3u);
    ASSERT_TRUE(waitForService());
    EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
}

TEST_F(BoardTest, CyclesThroughThePicturesEverySixteenSeconds) {
    auto full = cacheThreePictures();
    auto* board = showBoard();
    EXPECT_EQ(picturesSet(), std::vector<std::string>{full[0]});
    EXPECT_EQ(shownPicture(board), full[0]);
    // The index already points at the picture to show next.
    EXPECT_EQ(ZVHttpSingleton::getInstance()->iconIndex, 1);

    // Hangs until 16 s, then rises (0.3 s + 0.2 s + 0.6 s) and changes the picture at the top.
    h.advance(16.0 + 0.45);
    // 16.45 s falls in the 0.2 s pause between the return to upright (done at 16.3 s) and the rise
    // (from 16.5 s): straight, still down, old picture.
    EXPECT_NEAR(sign(board)->getPositionY(), kDownY, 0.01);
    EXPECT_NEAR(sign(board)->getRotation(), 0, 0.01);
    EXPECT_EQ(picturesSet().size(), 1u);
    h.advance(0.65);
    EXPECT_EQ(picturesSet(), (std::vector<std::string>{full[0], full[1]}));
    EXPECT_NEAR(sign(board)->getPositionY(), kUpY, 0.01);
    EXPECT_EQ(shownPicture(board), full[1]);
    // The next one comes one cycle (17.1 s) later, and after the third the first again.
    h.advance(17.1);
    EXPECT_EQ(picturesSet(), (std::vector<std::string>{full[0], full[1], full[2]}));
    h.advance(17.1);
    EXPECT_EQ(picturesSet(), (std::vector<std::string>{full[0], full[1], full[2], full[0]}));
    EXPECT_EQ(shownPicture(board), full[0]);
    // The shown picture keeps the size of the default one.
    auto* normal = iconItem(board)->getNormalImage();
    // Content size times scale is the width on the sign; the content size alone would not show
    // that the picture was scaled to fit.
    EXPECT_NEAR(normal->getContentSize().width * normal->getScaleX(), 200, 0.01);
    EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
}

TEST_F(BoardTest, OnlyThePictureShownStaysInTheTextureCache) {
    auto full = cacheThreePictures();
    auto cachedPictures = [&] {
        std::vector<std::string> held;
        for (const auto& picture : full)
            if (engine::TextureCache::instance().textureForKey(picture))
                held.push_back(picture);
        return held;
    };
    showBoard();
    EXPECT_EQ(cachedPictures(), std::vector<std::string>{full[0]});
    // Four cycles show the second, third, first and second picture, so the step from the last back
    // to the first is covered too.
    for (int cycle = 0; cycle < 4; ++cycle) {
        h.advance(17.1);
        EXPECT_EQ(cachedPictures().size(), 1u) << "after cycle " << cycle;
    }
    // A new board (the main screen shown again) lets the old one's picture go with it.
    auto* board = showBoard();
    // A further frame gives the replaced scene time to go, and its sprites' hold on the old
    // texture with it.
    h.frame();
    EXPECT_EQ(cachedPictures(), std::vector<std::string>{shownPicture(board)});
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    h.frames(2);
    EXPECT_TRUE(cachedPictures().empty());
}

TEST_F(BoardTest, ANewBoardContinuesWithTheNextPicture) {
    auto full = cacheThreePictures();
    showBoard();
    showBoard();
    // The second board goes on from the singleton's index 1 instead of starting again at the first
    // picture.
    EXPECT_EQ(picturesSet(), (std::vector<std::string>{full[0], full[1]}));
}

TEST_F(BoardTest, APictureWhoseFileIsGoneIsSkipped) {
    auto full = cacheThreePictures();
    auto* board = showBoard();
    // The list was filled earlier and still holds this name, so the loss has to be noticed when
    // the picture is about to change.
    fs::remove(full[1]);
    h.advance(17.1);
    EXPECT_EQ(picturesSet(), (std::vector<std::string>{full[0], full[2]}));
    EXPECT_TRUE(logged("changeIcon:" + fs::path(full[1]).filename().string()));
    EXPECT_EQ(shownPicture(board), full[2]);
    h.advance(17.1);
    EXPECT_EQ(picturesSet(), (std::vector<std::string>{full[0], full[2], full[0]}));
}

TEST_F(BoardTest, WhenNoPictureFileIsLeftThePictureStays) {
    auto full = cacheThreePictures();
    auto* board = showBoard();
    // The loaded texture outlives its file, which is why the first picture can stay. The search
    // for a next one also has to end when no name has a file.
    for (const auto& f : full) fs::remove(f);
    h.advance(17.1);
    EXPECT_EQ(picturesSet(), std::vector<std::string>{full[0]});
    EXPECT_EQ(shownPicture(board), full[0]);
    // Still cycling: the sign comes down again.
    h.advance(1.2);
    // A new cycle has its drop finished after 0.9 s, so 1.2 s finds the sign down.
    EXPECT_NEAR(sign(board)->getPositionY(), kDownY, 0.01);
}

TEST_F(BoardTest, ATapOnThePictureWhileTheSignMovesCallsTheHost) {
    h.setNetwork(false);
    auto* board = showBoard();
    // 0.6 s is halfway through the drop (0.3 s to 0.9 s) and 3.0 s is during the swing.
    for (double at : {0.6, 3.0}) {
        // The times are absolute, so the time already spent by showBoard and by the first tap is
        // taken off.
        h.advance(at - h.now());
        auto* item = iconItem(board);
        // The centre is worked out afresh just before each tap, because the sign's position, scale
        // and rotation all enter into it.
        engine::Vec2 centre = item->convertToWorldSpace(
            engine::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
        size_t before = h.count("host", "call", "sendMSG_MoreAPPClick");
        h.tap(centre.x, centre.y);
        EXPECT_EQ(h.count("host", "call", "sendMSG_MoreAPPClick"), before + 1) << "at " << at;
        EXPECT_EQ(h.count("effect", "file", "moreapp/more.mp3"), before + 1) << "at " << at;
    }
    // A tap beside the picture does nothing.
    h.tap(1200, 100);
    EXPECT_EQ(h.count("host", "call", "sendMSG_MoreAPPClick"), 2u);
}

}  // namespace
