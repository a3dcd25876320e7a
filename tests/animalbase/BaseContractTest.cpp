// What every animal game gets from its base, checked for each animal game of the game table: the
// back button, the win flow over the game, replay through the loader with the game's own event, and
// the game's atlases gone once the child has left.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "GamePlay.h"
#include "GameTable.h"
#include "LoadingLayer.h"
#include "LayerManeger.h"
#include "MainLayer.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;
using tuffles::testing::GameSession;
using tuffles::testing::Harness;

namespace {

std::vector<Game> animalGames() {
    std::vector<Game> animals;
    std::copy_if(games().begin(), games().end(), std::back_inserter(animals),
                 [](const Game& game) { return game.isAnimal(); });
    return animals;
}

// The atlases the main screen and the loading scene hold of their own, which stay when a game is
// left for the main screen.
std::vector<std::string> atlasesOutsideTheGames() {
    Harness h;
    Director::getInstance()->runWithScene(MainLayer::scene());
    h.frame();
    auto loading = LoadingLayer::initWithTargetLayer(AnimalGameScene, games().front().wayToInToLayer);
    return SpriteFrameCache::instance().loadedAtlases();
}

std::vector<std::string> without(const std::vector<std::string>& all, const std::vector<std::string>& left) {
    std::vector<std::string> out;
    std::set_difference(all.begin(), all.end(), left.begin(), left.end(), std::back_inserter(out));
    return out;
}

// Taps go to these points, and the back button's own position is compared with the first of them.
const Vec2 kBackButton{64, 691.2f};
const Vec2 kReplayButton{232, 707.52f};
constexpr double kFadeSeconds = 0.3;
// The win screen's buttons are looked for only once this time and a tenth of a second have passed.
constexpr double kButtonsSeconds = 3.5;
constexpr const char* kClickSound = "iPad/PublicLayer/audio/pubBtnClickAudio.mp3";

class BaseContract : public ::testing::TestWithParam<Game>, public GameSession {
  protected:
    // Before any game session: each harness starts a fresh engine.
    static void SetUpTestSuite() { outsideTheGames_ = atlasesOutsideTheGames(); }
    void SetUp() override {
        ASSERT_NE(openThroughLoader(AnimalGameScene, GetParam().wayToInToLayer, GetParam().layerClass), nullptr)
            << h.traceText();
    }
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

    static inline std::vector<std::string> outsideTheGames_;
};

}  // namespace

// Failure messages name the game, not the row's bytes.
void PrintTo(const Game& game, std::ostream* os) {
    *os << game.openName;
}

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
    const std::vector<std::string> own = without(SpriteFrameCache::instance().loadedAtlases(), outsideTheGames_);
    ASSERT_FALSE(own.empty()) << "the game plays with atlases of its own";
    h.tap(kBackButton.x, kBackButton.y);
    // Once the fade is over the main screen's scene runs alone and the game's scene is gone.
    ASSERT_TRUE(waitFor([&] { return h.scene()->className() == "Scene" && h.findByClass("MainLayer"); }, 1));
    h.frame();
    for (const std::string& atlas : own)
        EXPECT_FALSE(SpriteFrameCache::instance().isAtlasLoaded(atlas)) << atlas << " stayed loaded";
}

INSTANTIATE_TEST_SUITE_P(Games, BaseContract, ::testing::ValuesIn(animalGames()),
                         [](const auto& info) { return std::string(info.param.layerClass); });
