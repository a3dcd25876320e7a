// The loader opens the alpaca at a level it draws afresh each time: over many openings several
// levels come up, and each opening's layout is the one of the level it was built with.
#include <set>

#include "AlpacaPlay.h"
#include "engine/Director.h"

using namespace alpacatest;

namespace {

constexpr int kOpenings = 16;

// The pattern row and the loose candies of the running game, checked against its level.
void expectLayoutOfItsLevel(const AlpacaSession& s) {
    AlpacaLayer* game = s.layer();
    ASSERT_NE(game, nullptr);
    ASSERT_GE(game->getLevel(), 0);
    ASSERT_LT(game->getLevel(), 4);
    const LevelCase& c = kLevelCases[static_cast<size_t>(game->getLevel())];
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frameOf(s.spritesTagged(kFirstPatternTag + i).at(0)),
                  candyFrame(c.pattern[static_cast<size_t>(i)]))
            << "level " << c.level << " pattern " << i;
    for (int j = 0; j < kCandies; ++j)
        EXPECT_EQ(frameOf(s.candy(j + 1)), candyFrame(j % 2 == 1 ? c.oddKind : c.evenKind))
            << "level " << c.level << " home " << j;
}

}  // namespace

TEST(AlpacaThroughTheLoader, OpeningsDrawSeveralLevelsEachLaidOutAsItsLevel) {
    AlpacaSession s;
    std::multiset<int> levels;
    for (int opening = 0; opening < kOpenings; ++opening) {
        ASSERT_NE(s.openAnimalGame(GameId::Alpaca, "AlpacaLayer"), nullptr) << s.h.traceText();
        ASSERT_NO_FATAL_FAILURE(expectLayoutOfItsLevel(s));
        levels.insert(s.layer()->getLevel());
        // Leave the game for a loading scene first, so that the next opening finds a new layer.
        engine::Director::getInstance()->replaceScene(
            LoadingLayer::initWithTargetLayer(AnimalGameScene, 105));
        s.h.frame();
    }
    EXPECT_EQ(s.analytics("alpacagame"), static_cast<size_t>(kOpenings));
    std::set<int> distinct(levels.begin(), levels.end());
    EXPECT_GE(distinct.size(), 3u) << "levels drawn: " << levels.size();
    for (int level : distinct) EXPECT_LT(levels.count(level), static_cast<size_t>(kOpenings - 2));
    EXPECT_TRUE(s.h.events("missing").empty()) << s.h.traceText();
}
