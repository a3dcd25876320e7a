// What every animal game gets from its base, checked for each game of the loader's table: the back
// button, the win flow over the game, replay through the loader with the game's own event, and the
// game's atlases gone once the child has left. Each game adds its row below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GamePlay.h"
#include "LayerManeger.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;
using tuffles::testing::GameSession;

namespace {

// Holds each animal game to the behaviour it shares with the others, whatever its own play is
// like. A row of kGames says how to open a game, which layer class and analytics event to expect,
// and which atlases it loads. The fixture opens the row's game through the loader before each
// test, and the tests then press the back button or call up the win screen directly, so no game
// has to be played to its end. What happened is read from the harness's trace, the scene's nodes
// and the sprite frame cache.
struct AnimalGameRow {
    GameId id;
    const char* layerClass;
    const char* eventName;
    // Loaded while the game runs and unloaded when it goes.
    std::vector<const char*> atlases;
};

// gtest finds this overload by the type's namespace and uses it in its messages; without it a
// failing row would be printed as raw bytes.
void PrintTo(const AnimalGameRow& row, std::ostream* os) {
    *os << row.layerClass << " (" << toInt(row.id) << ")";
}

// The layer class also becomes the test's name, so it must be unique in the table and hold only
// characters gtest accepts there.
const AnimalGameRow kGames[] = {
    {GameId::Lion,
     "TuffleLionlayer",
     "liongame",
     {"iPad/Tuffle/lion/image/s33lionImgOne.plist", "iPad/Tuffle/lion/image/s33lionImgTwo.plist"}},
    {GameId::Crocodile,
     "CrocodileLayer",
     "crocgame",
     {"iPad/Tuffle/crocodileLayer/images/croc_crocs1.plist",
      "iPad/Tuffle/crocodileLayer/images/croc_crocs2.plist",
      "iPad/Tuffle/crocodileLayer/images/croc_pics.plist"}},
    {GameId::Dog, "DogLayer", "doggame", {"iPad/Tuffle/DogLayer/images/dog_pics.plist"}},
    {GameId::Alpaca,
     "AlpacaLayer",
     "alpacagame",
     {"iPad/Tuffle/AlpacaLayer/images/alpaca_pics.plist",
      "iPad/Tuffle/AlpacaLayer/images/alpaca_alpacas.plist"}},
    {GameId::Elephant,
     "ElephantLayer",
     "elegame",
     {"iPad/Tuffle/ElephantLayer/images/ele_eles.plist", "iPad/Tuffle/ElephantLayer/images/ele_pics.plist"}},
    {GameId::Worm, "TuffleWormlayer", "wormgame", {"iPad/Tuffle/worm/image/s42wormImg.plist"}},
    {GameId::Cat, "CatLayer", "catgame", {"iPad/Tuffle/CatLayer/images/cat_pics.plist"}},
    {GameId::Mouse, "MouseLayer", "mousegame", {"iPad/Tuffle/MouseLayer/images/mouse_pics.plist"}},
};

// Taps go to these points, and the back button's own position is compared with the first of them.
const Vec2 kBackButton{64, 691.2f};
const Vec2 kReplayButton{232, 707.52f};
constexpr double kFadeSeconds = 0.3;
// The win screen's buttons are looked for only once this time and a tenth of a second have passed.
constexpr double kButtonsSeconds = 3.5;
constexpr const char* kClickSound = "iPad/PublicLayer/audio/pubBtnClickAudio.mp3";

class BaseContract : public ::testing::TestWithParam<AnimalGameRow>, public GameSession {
  protected:
    void SetUp() override {
        ASSERT_NE(openAnimalGame(GetParam().id, GetParam().layerClass), nullptr) << h.traceText();
    }
    // A file the game asked for and did not find fails the test, whichever behaviour was being
    // checked.
    void TearDown() override { EXPECT_TRUE(h.events("missing").empty()) << h.traceText(); }

    Menu* backMenu() const {
        // The tag alone would not do, as a game may use 1 for its own sprites too: the alpaca's
        // first candy has it. Hence the check of the type as well.
        for (const auto& child : game()->getChildren())
            if (auto* menu = dynamic_cast<Menu*>(child.get()); menu && menu->getTag() == 1)
                return menu;
        return nullptr;
    }
    // Calls the base's win step straight on the layer, then runs a frame. The cast fails the test
    // if a game's layer does not derive from LayerManeger.
    void win() {
        auto* layer = dynamic_cast<LayerManeger*>(game());
        ASSERT_NE(layer, nullptr) << "the game's layer is not an animal-game layer";
        layer->WinLayer();
        h.frame();
    }
};

}  // namespace

TEST_P(BaseContract, TheBackButtonSitsTopLeftAboveTheGameAndLeavesOnce) {
    Menu* back = backMenu();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getZOrder(), 999);
    EXPECT_NEAR(back->getPositionX(), kBackButton.x, 1e-3);
    EXPECT_NEAR(back->getPositionY(), kBackButton.y, 1e-3);
    ASSERT_EQ(back->getChildrenCount(), 1u);
    EXPECT_EQ(back->getChildren().front()->getTag(), 1);

    // Opening the game changed scenes as well; with the trace emptied, the counts below cover the
    // two taps alone.
    h.clearTrace();
    h.tap(kBackButton.x, kBackButton.y);
    // Comes while the first press is still fading the scene out. A second click sound or scene
    // change would show that the button had not been locked.
    h.tap(kBackButton.x, kBackButton.y);
    EXPECT_EQ(plays(kClickSound), 1u) << "the second press does nothing";
    // Waits 0.4 s, just past the fade, so that the main screen is in place.
    h.advance(kFadeSeconds + 0.1);
    auto changes = h.events("scene");
    ASSERT_EQ(changes.size(), 1u) << h.traceText();
    EXPECT_EQ(changes.front()->str("layer"), "MainLayer");
    EXPECT_NEAR(changes.front()->num("fade"), kFadeSeconds, 1e-6);
    EXPECT_NE(h.findByClass("MainLayer"), nullptr);
}

TEST_P(BaseContract, TheWinScreenIsLaidOverTheGameInItsScene) {
    win();
    Node* winLayer = winScreen();
    ASSERT_NE(winLayer, nullptr);
    // Sharing a parent makes the two layers siblings, so the z-order of 999 decides that the win
    // screen is drawn on top.
    EXPECT_EQ(winLayer->getParent(), game()->getParent()) << "beside the game layer, in its scene";
    EXPECT_EQ(winLayer->getZOrder(), 999);
    EXPECT_NE(game(), nullptr) << "the game stays under the win screen";
}

TEST_P(BaseContract, ReplaySendsTheGamesOwnEventAgain) {
    // The opening in SetUp already sent the event once, so the replay has to bring the count to
    // two.
    EXPECT_EQ(analytics(GetParam().eventName), 1u);
    win();
    // 3.6 s after the win, when the buttons must exist; a tap before that would have nothing to
    // hit.
    h.advance(kButtonsSeconds + 0.1);
    ASSERT_NE(winButtons(), nullptr);
    h.tap(kReplayButton.x, kReplayButton.y);
    ASSERT_TRUE(waitFor([&] { return analytics(GetParam().eventName) == 2; }, 1.5)) << h.traceText();
    // The event may come before the new game is in place, so the layer gets another half second to
    // appear without the win screen.
    EXPECT_TRUE(waitFor([&] { return game() != nullptr && winScreen() == nullptr; }, 0.5));
}

TEST_P(BaseContract, LeavingUnloadsTheGamesAtlases) {
    // Checked first, because an atlas that was never loaded would pass the check at the end
    // without proving anything.
    for (const char* atlas : GetParam().atlases)
        EXPECT_TRUE(SpriteFrameCache::instance().isAtlasLoaded(atlas))
            << atlas << " is not loaded while playing";
    h.tap(kBackButton.x, kBackButton.y);
    // Once the fade is over the main screen's scene runs alone and the game's scene is gone.
    ASSERT_TRUE(waitFor([&] { return h.scene()->className() == "Scene" && h.findByClass("MainLayer"); }, 1));
    // Gives the change of scenes one more complete frame before the cache is asked.
    h.frame();
    for (const char* atlas : GetParam().atlases)
        EXPECT_FALSE(SpriteFrameCache::instance().isAtlasLoaded(atlas)) << atlas << " stayed loaded";
}

// Test names end in the layer class, such as DogLayer, so that one game can be run with a filter.
INSTANTIATE_TEST_SUITE_P(Games, BaseContract, ::testing::ValuesIn(kGames),
                         [](const auto& info) { return std::string(info.param.layerClass); });
