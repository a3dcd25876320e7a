// The lion's walk rule on its own, and the per-frame step on small maps made for each case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MazePlay.h"
#include "puzzles/maze/MazeWalk.h"

using namespace engine;
using namespace mazetest;
using maze::Step;

namespace {

struct RuleCase {
    int currentTag;
    Vec2 at;
    Step expected;
};
const RuleCase kRuleCases[] = {
    {-1, {239, 400}, Step::Right}, {-1, {240, 400}, Step::Down},  {-1, {240, 251}, Step::Down},
    {-1, {240, 250}, Step::Right}, {0, {549, 100}, Step::Right},  {0, {550, 699}, Step::Up},
    {0, {550, 700}, Step::Right},  {1, {1099, 100}, Step::Right}, {1, {1100, 649}, Step::Up},
    {1, {1100, 650}, Step::Right}, {2, {849, 600}, Step::Right},  {2, {850, 316}, Step::Down},
    {2, {850, 315}, Step::Right},  {3, {1399, 600}, Step::Right}, {3, {1400, 351}, Step::Down},
    {3, {1400, 350}, Step::Right}, {4, {1749, 300}, Step::Right}, {4, {1750, 300}, Step::Up},
    {4, {1750, 710}, Step::Up},    {5, {1750, 500}, Step::None},  {6, {100, 100}, Step::None},
};

struct StepCase {
    Step step;
    Vec2 at;
    Vec2 position;
    Vec2 probe;
};
const Size kLionSize{100, 80};
const StepCase kStepCases[] = {
    {Step::Right, {100, 100}, {102, 100}, {152, 100}},
    {Step::Up, {100, 100}, {100, 102}, {100, 142}},
    {Step::Down, {100, 100}, {100, 98}, {100, 58}},
    {Step::None, {100, 100}, {100, 100}, {100, 100}},
    // The clamps hold the new position; the probe stays where the step points.
    {Step::Right, {1919, 300}, {1920, 300}, {1971, 300}},
    {Step::Right, {1920, 300}, {1920, 300}, {1972, 300}},
    {Step::Right, {10, 300}, {40, 300}, {62, 300}},
    {Step::Up, {1750, 709}, {1750, 710}, {1750, 751}},
    {Step::Up, {1750, 710}, {1750, 710}, {1750, 752}},
    {Step::Down, {100, 1}, {100, -1}, {100, -41}},
};

}  // namespace

TEST(MazeWalkRule, EachFigureTurnsTheLionAtItsColumnAndRow) {
    for (const RuleCase& c : kRuleCases)
        EXPECT_EQ(maze::walkRule(c.currentTag, c.at), c.expected)
            << "figure " << c.currentTag << " at (" << c.at.x << ", " << c.at.y << ")";
}

TEST(MazeWalkRule, AStepIsTwoPointsAndProbesHalfTheLionAhead) {
    for (const StepCase& c : kStepCases) {
        maze::WalkStep s = maze::walkStep(c.step, c.at, kLionSize);
        EXPECT_EQ(s.position, c.position) << "from (" << c.at.x << ", " << c.at.y << ")";
        EXPECT_EQ(s.probe, c.probe) << "from (" << c.at.x << ", " << c.at.y << ")";
    }
}

namespace {

// A map of 20 × 10 tiles of 32 points (640 × 320), floor everywhere, walls where the case puts them.
constexpr int kCols = 20;
constexpr int kRows = 10;
constexpr int kTile = 32;

struct Placed {
    const char* name;
    Vec2 at;  // from the map's bottom-left
};

class SmallMaze : public MazePlay {
  protected:
    // walls: (column, row from the top) of each wall tile.
    std::string writeMap(const std::vector<std::pair<int, int>>& walls, const std::vector<Placed>& objects,
                         bool withBackground = true) {
        std::ostringstream placed;
        for (const Placed& o : objects)
            placed << "  <object name=\"" << o.name << "\" x=\"" << o.at.x << "\" y=\""
                   << (kRows * kTile - o.at.y) << "\"/>\n";
        return writeMapWithObjects(walls, placed.str(), withBackground);
    }
    // The objects as the map's own XML, for coordinates no number can stand for.
    std::string writeMapWithObjects(const std::vector<std::pair<int, int>>& walls,
                                    const std::string& objectsXml, bool withBackground = true) {
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(TUFFLES_ASSET_DIR) / "iPad/MazeLayer/image/mazetiles.png",
                      fs::path(dir.path()) / "mazetiles.png", fs::copy_options::overwrite_existing);
        std::vector<int> meta(kCols * kRows, 0);
        for (auto [col, row] : walls) meta[static_cast<size_t>(row) * kCols + col] = 2;
        std::ostringstream xml;
        xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
               "width=\""
            << kCols << "\" height=\"" << kRows << "\" tilewidth=\"32\" tileheight=\"32\">\n"
            << " <tileset firstgid=\"1\" name=\"maze\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"2\" "
               "columns=\"2\"><image source=\"mazetiles.png\" width=\"64\" height=\"32\"/></tileset>\n";
        auto layer = [&](const char* name, const std::vector<int>& tiles) {
            xml << " <layer name=\"" << name << "\" width=\"" << kCols << "\" height=\"" << kRows
                << "\"><data encoding=\"csv\">";
            for (size_t i = 0; i < tiles.size(); ++i) xml << (i ? "," : "") << tiles[i];
            xml << "</data></layer>\n";
        };
        if (withBackground)
            layer("Background", std::vector<int>(kCols * kRows, 1));
        layer("Meta", meta);
        xml << " <objectgroup name=\"animals\">\n" << objectsXml << " </objectgroup>\n</map>\n";
        return dir.write("small.tmx", xml.str());
    }
    // A wall over every row of a column.
    static std::vector<std::pair<int, int>> wallColumn(int col) {
        std::vector<std::pair<int, int>> out;
        for (int row = 0; row < kRows; ++row) out.emplace_back(col, row);
        return out;
    }
    void walkFor(double seconds) {
        start();
        h.advance(seconds);
    }

    tuffles::testing::TempDir dir;
};

}  // namespace

TEST_F(SmallMaze, AWallAheadHoldsTheLionWalkingOnTheSpot) {
    // Column 5 begins at x 160: the probe, 52 points ahead, reaches it from x 108.
    openOn(writeMap(wallColumn(5), {{"lion", {100, 100}}}));
    walkFor(2);
    EXPECT_EQ(lionAt(), Vec2(108, 100)) << h.traceText();
    EXPECT_EQ(frameOf(lion()).rfind("t1lionwalk", 0), 0u);
}

TEST_F(SmallMaze, TheLionStopsOnTheFrameItsBoxFirstTouchesAFigure) {
    struct EdgeCase {
        float dogX;
        float stopX;
    };
    // The lion's box is 100 wide and the dog's 110; touching edges count, the box before the move is used.
    for (EdgeCase c : {EdgeCase{207, 102}, EdgeCase{208, 104}, EdgeCase{209, 104}, EdgeCase{210, 106}}) {
        openOn(writeMap({}, {{"lion", {100, 100}}, {"dog", {c.dogX, 100}}}));
        walkFor(1);
        EXPECT_EQ(lionAt(), Vec2(c.stopX, 100)) << "dog at " << c.dogX;
        EXPECT_EQ(encounters().size(), 1u);
        h.clearTrace();
    }
}

TEST_F(SmallMaze, ABlockedFrameMeetsNoOne) {
    // The wall column 4 (x 128 to 160) is probed at once; the dog's box already overlaps the lion's.
    openOn(writeMap(wallColumn(4), {{"lion", {100, 100}}, {"dog", {190, 100}}}));
    walkFor(2);
    EXPECT_EQ(lionAt(), Vec2(100, 100));
    EXPECT_TRUE(encounters().empty());
}

TEST_F(SmallMaze, RowsCountFromTheTopTruncatedSoATileEdgeBelongsToTheRowUnder) {
    // Going down at x 240, the probe 52 below the lion. The wall is the top-down row 3 (y 192 to 224):
    // its top edge, y 224, already counts as row 3, so the lion stops at 276 and not at 274.
    std::vector<std::pair<int, int>> walls;
    for (int col = 0; col < kCols; ++col) walls.emplace_back(col, 3);
    openOn(writeMap(walls, {{"lion", {240, 300}}}));
    walkFor(2);
    EXPECT_EQ(lionAt(), Vec2(240, 276));
}

TEST_F(SmallMaze, TileCoordinatesOfPointsInAndAroundTheMap) {
    openOn(writeMap({}, {{"lion", {100, 100}}}));
    struct CoordCase {
        Vec2 point;
        Vec2 tile;
    };
    const CoordCase cases[] = {
        {{0, 0}, {-1, -1}},  // the bottom edge is row 10, past the last
        {{0, 1}, {0, 9}},       {{639.9f, 319.9f}, {19, 0}}, {{640, 100}, {-1, -1}},
        {{-1, 100}, {0, 6}},  // truncation towards zero keeps a point just left in column 0
        {{-40, 100}, {-1, -1}}, {{100, 330}, {3, 0}},        {{100, 352}, {-1, -1}},
    };
    for (const CoordCase& c : cases)
        EXPECT_EQ(maze()->tileCoordForPosition(c.point), c.tile)
            << "(" << c.point.x << ", " << c.point.y << ")";
}

TEST_F(SmallMaze, WithoutABackgroundLayerEveryLookupIsOutsideAndSaysSo) {
    openOn(writeMap({}, {{"lion", {100, 100}}}, false));
    EXPECT_EQ(maze()->tileCoordForPosition({100, 100}), Vec2(-1, -1));
    EXPECT_EQ(h.count("log", "text", "ERROR: Layer not found!"), 1u);
}

TEST_F(SmallMaze, AFigureTheMapLacksIsLeftOutAndTheOthersStillMeetTheLion) {
    // Only Pomby stands on this map, straight ahead of the lion: the scan still reaches it although
    // the five figures before it are missing.
    openOn(writeMap({}, {{"lion", {100, 100}}, {"pomby", {300, 100}}}));
    EXPECT_EQ(h.count("log", "text", "MazeLayer: the map has no object \"dog\""), 1u);
    EXPECT_EQ(maze()->getChildByTag(kFirstFigureTag), nullptr);
    ASSERT_NE(maze()->getChildByTag(kMascotTag), nullptr);
    walkFor(3);
    EXPECT_EQ(encounters(), std::vector<std::string>{"currentTag:5"}) << h.traceText();
    EXPECT_TRUE(waitFor([&] { return plays(kWinSound) == 1; }, 4)) << "Pomby hands over to the win";
}

TEST_F(SmallMaze, WhenTwoFiguresTouchTheLionTheFirstInTheEncounterOrderIsMet) {
    // The elephant (at the map's "cat") stands right on the lion; the dog only grazes its edge.
    openOn(writeMap({}, {{"lion", {100, 100}}, {"cat", {100, 100}}, {"dog", {200, 100}}}));
    walkFor(1);
    EXPECT_EQ(encounters(), std::vector<std::string>{"currentTag:0"});
    EXPECT_EQ(lionAt(), Vec2(100, 100)) << "met on the first frame, before any step";
}

TEST_F(SmallMaze, AFigureWhoseObjectStandsAtNoUsablePlaceIsLeftOut) {
    // Not a number, or beyond what the figure's whole-point position can hold: the figure is left
    // out, as when its object is missing, and the rest of the maze still plays.
    for (const char* bad : {"nan", "inf", "-inf", "1e30", "-3e9"}) {
        const std::string objects = std::string("  <object name=\"lion\" x=\"") + bad +
                                    "\" y=\"220\"/>\n  <object name=\"dog\" x=\"200\" y=\"" + bad +
                                    "\"/>\n  <object name=\"pomby\" x=\"300\" y=\"220\"/>\n";
        openOn(writeMapWithObjects({}, objects));
        EXPECT_EQ(lion(), nullptr) << bad;
        EXPECT_EQ(maze()->getChildByTag(kFirstFigureTag), nullptr) << bad;
        EXPECT_EQ(h.count("log", "text", "MazeLayer: the map's object \"lion\" stands at no usable place"),
                  1u)
            << bad << "\n"
            << h.traceText();
        EXPECT_EQ(h.count("log", "text", "MazeLayer: the map's object \"dog\" stands at no usable place"), 1u)
            << bad;
        ASSERT_NE(maze()->getChildByTag(kMascotTag), nullptr) << bad;
        EXPECT_EQ(maze()->getChildByTag(kMascotTag)->getPosition(), Vec2(300, 100)) << bad;
        start();
        h.advance(1);
        h.clearTrace();
    }
}
