// The more-apps board watched through the real runner from a fresh launch, with the product catalogue
// and its pictures served on 127.0.0.1: the sign hidden through the title, dropping and swinging,
// raised every 16 s for the next downloaded picture, a tap on the picture telling the host, and the
// pictures kept in the cache folder so that a later launch does not fetch them again.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RunOnce.h"
#include "RunnerSession.h"
#include "TestServer.h"

using namespace tuffles::testing;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kNear = 1e-3f;
constexpr const char* kBoardPicture = "moreapp/more_board.png";
constexpr const char* kDefaultIcon = "moreapp/more_icon_default.png";
constexpr const char* kTapEffect = "moreapp/more.mp3";
constexpr const char* kMoreAppsClick = "sendMSG_MoreAPPClick";
// A device clock after the day from which the board is shown.
constexpr const char* kClock = "1600000000";
const engine::Vec2 kUp{100, 968};
const engine::Vec2 kDown{100, 798};
// The sign is raised 16 s after it was built and is up again 1.1 s later with the next picture.
constexpr double kFirstChange = 17.1;
constexpr double kCycle = 17.1;

std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class MoreAppsBoardPlaythrough : public ::testing::Test {
  protected:
    MoreAppsBoardPlaythrough() {
        // Three real pictures of the pack, each served under a name of its own.
        for (const char* source : {"main/1.png", "main/2.png", "main/3.png"}) {
            std::string name = "product" + std::to_string(pictures_.size() + 1) + ".png";
            pictures_.push_back(readFile(std::string(TUFFLES_ASSET_DIR) + "/" + source));
            server_.setPicture(name, Reply{200, pictures_.back()});
            addresses_.push_back(server_.pictureUrl(name));
        }
        server_.setCatalogue(Reply{200, catalogueJson(addresses_)});
    }

    std::vector<std::string> launchArgs() const {
        return {"--catalogue-url", server_.base(), "--clock", kClock, "--writable", writable_.path()};
    }

    // Steps the runner to exactly that time after the main screen started to run.
    void stepTo(RunnerSession& s, double seconds) const {
        long frames = std::lround((start_ + seconds - s.now()) / kFrame);
        ASSERT_GE(frames, 0) << "already at " << s.now();
        if (frames > 0)
            s.send("frames " + std::to_string(frames));
    }

    static const SeenNode* boardLayer(const RunnerSession& s) { return s.tree().byClass("ZVMoreIconLayer"); }
    static const SeenNode* sign(const RunnerSession& s) {
        const SeenNode* layer = boardLayer(s);
        return layer ? layer->childByTag(1) : nullptr;
    }
    static const SeenNode* iconItem(const RunnerSession& s) { return s.tree().byClass("MenuItemSprite"); }

    // The cache file of the catalogue's picture at that index, as the board shows it.
    std::string cacheFile(size_t index) const { return "imageCache/" + md5Hex(addresses_[index]) + ".png"; }
    bool showsPicture(const RunnerSession& s, size_t index) const {
        const SeenNode* item = iconItem(s);
        return item && endsWith(item->frame, cacheFile(index));
    }

    // Through the intro movie to the main screen; its time is what the board's times count from.
    void arrive(RunnerSession& s) {
        s.send("movie-end");
        start_ = s.now();
    }

    double start_ = 0;
    TempDir writable_;
    CatalogueServer server_;
    std::vector<std::string> pictures_;
    std::vector<std::string> addresses_;
};

TEST_F(MoreAppsBoardPlaythrough, HiddenThroughTheTitleThenDropsSwingsAndShowsEachPictureInTurn) {
    RunnerSession s(launchArgs());
    arrive(s);

    // As built: the sign up out of sight, the default picture on it, the board hidden by the title.
    const SeenNode* layer = boardLayer(s);
    ASSERT_TRUE(layer) << s.traceText();
    EXPECT_EQ(layer->z, 100);
    EXPECT_FALSE(layer->visible);
    const SeenNode* board = sign(s);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->frame, kBoardPicture);
    EXPECT_EQ(board->z, 1);
    EXPECT_NEAR(board->x, kUp.x, kNear);
    EXPECT_NEAR(board->y, kUp.y, kNear);
    EXPECT_NEAR(board->sx, 0.5f, kNear);
    EXPECT_NEAR(board->sy, 0.5f, kNear);
    EXPECT_NEAR(board->anchor.x, 0.52f, kNear);
    EXPECT_NEAR(board->anchor.y, 0.67f, kNear);
    const SeenNode* menu = board->childByTag(1);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->cls, "Menu");
    EXPECT_EQ(menu->z, 1);
    EXPECT_NEAR(menu->x, 0, kNear);
    EXPECT_NEAR(menu->y, 0, kNear);
    EXPECT_NEAR(menu->anchor.x, 0, kNear);
    EXPECT_NEAR(menu->anchor.y, 0, kNear);
    const SeenNode* item = menu->childByTag(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->cls, "MenuItemSprite");
    EXPECT_NEAR(item->x, 120, kNear);
    EXPECT_NEAR(item->y, 130, kNear);
    EXPECT_EQ(item->frame, kDefaultIcon);
    ASSERT_EQ(item->children.size(), 2u) << "the normal and the pressed picture";
    const SeenNode& pressed = item->children[1];
    EXPECT_EQ(pressed.frame, kDefaultIcon);
    EXPECT_EQ(pressed.r, 166);
    EXPECT_EQ(pressed.g, 166);
    EXPECT_EQ(pressed.b, 166);

    // Dropping from 0.3 s to 0.9 s, swinging to 12° and -12° in 2 s each from 1.2 s.
    stepTo(s, 0.3);
    EXPECT_NEAR(sign(s)->y, kUp.y, kNear);
    stepTo(s, 0.9);
    EXPECT_NEAR(sign(s)->y, kDown.y, kNear);
    stepTo(s, 1.2);
    EXPECT_NEAR(sign(s)->rot, 0, kNear);
    stepTo(s, 3.2);
    EXPECT_NEAR(sign(s)->rot, 12, kNear);
    stepTo(s, 5.2);
    EXPECT_NEAR(sign(s)->rot, -12, kNear);
    stepTo(s, 6.0 - kFrame);
    EXPECT_FALSE(boardLayer(s)->visible);
    stepTo(s, 6.0);
    EXPECT_TRUE(boardLayer(s)->visible) << "shown as the title starts to vanish";

    // Raised at 16 s: straightened in 0.3 s, 0.2 s still, up in 0.6 s with the first picture on it.
    stepTo(s, 16.3);
    EXPECT_NEAR(sign(s)->rot, 0, kNear);
    EXPECT_NEAR(sign(s)->y, kDown.y, kNear);
    stepTo(s, 16.5);
    EXPECT_NEAR(sign(s)->y, kDown.y, kNear);
    stepTo(s, kFirstChange - kFrame);
    EXPECT_EQ(iconItem(s)->frame, kDefaultIcon);
    stepTo(s, kFirstChange);
    EXPECT_NEAR(sign(s)->y, kUp.y, kNear);
    EXPECT_TRUE(showsPicture(s, 0)) << iconItem(s)->frame;
    EXPECT_EQ(iconItem(s)->children[1].r, 166) << "the pressed picture keeps its tint";
    stepTo(s, kFirstChange + 0.9);
    EXPECT_NEAR(sign(s)->y, kDown.y, kNear);

    // A tap on the picture plays the sound and asks the host for the other apps.
    size_t mark = s.send("frames 1");
    s.tap(iconItem(s)->centre());
    size_t plays = 0, calls = 0;
    for (const TraceEvent* e : s.eventsSince(mark)) {
        plays += e->ev() == "effect" && e->str("op") == "play" && e->str("file") == kTapEffect;
        calls += e->ev() == "host" && e->str("call") == kMoreAppsClick;
    }
    EXPECT_EQ(plays, 1u);
    EXPECT_EQ(calls, 1u);

    // One picture a cycle, in catalogue order, then the first again.
    for (size_t cycle = 1; cycle <= 3; ++cycle) {
        stepTo(s, kFirstChange + cycle * kCycle - kFrame);
        EXPECT_TRUE(showsPicture(s, cycle - 1)) << cycle;
        stepTo(s, kFirstChange + cycle * kCycle);
        EXPECT_TRUE(showsPicture(s, cycle % 3)) << cycle << ": " << iconItem(s)->frame;
    }
    EXPECT_EQ(s.finish(), 0);

    // Each picture fetched once, kept byte for byte under the MD5 of its address.
    EXPECT_EQ(server_.hits("/goods/goodsinfo"), 1);
    for (size_t i = 0; i < addresses_.size(); ++i) {
        EXPECT_EQ(server_.hits("/img/product" + std::to_string(i + 1) + ".png"), 1) << i;
        EXPECT_EQ(readFile(writable_.path() + "/" + cacheFile(i)), pictures_[i]) << i;
    }
}

TEST_F(MoreAppsBoardPlaythrough, ALaterLaunchShowsTheCachedPicturesWithoutFetchingThemAgain) {
    {
        RunnerSession first(launchArgs());
        first.send("movie-end");
        first.send("wait 1");
        EXPECT_EQ(first.finish(), 0);
    }
    ASSERT_EQ(server_.hits("/img/product1.png"), 1);

    RunnerSession s(launchArgs());
    arrive(s);
    stepTo(s, kFirstChange);
    EXPECT_TRUE(showsPicture(s, 0)) << iconItem(s)->frame;
    stepTo(s, kFirstChange + kCycle);
    EXPECT_TRUE(showsPicture(s, 1)) << iconItem(s)->frame;
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(server_.hits("/goods/goodsinfo"), 2) << "the catalogue is asked for on each launch";
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(server_.hits("/img/product" + std::to_string(i) + ".png"), 1) << i;
}

TEST_F(MoreAppsBoardPlaythrough, OnlyADeviceClockAfterTheStartDayShowsTheBoard) {
    struct Case {
        const char* clock;
        bool board;
    };
    for (const Case& c : {Case{"1500703630", false}, Case{"1500703631", true}}) {
        SCOPED_TRACE(c.clock);
        RunnerSession s({"--clock", c.clock});
        s.send("movie-end");
        EXPECT_EQ(boardLayer(s) != nullptr, c.board);
        EXPECT_TRUE(s.tree().byClass("MainLayer"));
        EXPECT_EQ(s.finish(), 0);
    }
}

}  // namespace
