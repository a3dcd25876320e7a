// The tour (desktop/tours/tour.txt) looks around every game of the game table: the lion's first,
// then each further animal one carousel turn on, then the puzzles, each left for the main screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTable.h"
#include "RunOnce.h"

using namespace tuffles::testing;

TEST(Tour, VisitsEveryGameOfTheTableInCarouselOrderThenThePuzzles) {
    const std::string lion = "lion";
    std::vector<std::string> expected;
    const int start = findGameNamed(lion)->carouselIndex;
    for (int step = 0; step < carouselSize(); ++step)
        expected.push_back(gameAtCarouselIndex((start + step) % carouselSize())->layerClass);
    for (const Game& game : games())
        if (game.carouselIndex == kOffCarousel)
            expected.push_back(game.layerClass);

    RunOutcome tour = runOnce({"--offline"}, readFile(TUFFLES_TOUR));
    ASSERT_EQ(tour.exitCode, 0) << tour.stderrText;
    auto isGameLayer = [](const std::string& layer) {
        for (const Game& game : games())
            if (layer == game.layerClass)
                return true;
        return false;
    };
    std::vector<std::string> visited;
    std::string previous;
    for (const TraceEvent* e : tour.trace.events("scene")) {
        const std::string layer = e->str("layer");
        if (layer != previous && isGameLayer(layer))
            visited.push_back(layer);
        previous = layer;
    }
    EXPECT_EQ(visited, expected) << "a game the table gains wants its stop in the tour";
    EXPECT_TRUE(tour.trace.events("missing").empty()) << tour.trace.text();
}
