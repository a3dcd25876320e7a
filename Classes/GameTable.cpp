/*
 * Keeps two fixed tables whose entries carry the address of a scene function, and looks them up by
 * scanning for an identifier. The spans and pointers handed out refer to the tables themselves, so
 * they stay valid while the program runs. An animal game fills either build or buildAtLevel, and a
 * caller must test which before calling.
 */
#include "GameTable.h"

#include <array>
#include <bit>

#include "Tuffle/AlpacaLayer/AlpacaLayer.h"
#include "Tuffle/CatLayer/CatLayer.h"
#include "Tuffle/CrocodileLayer/CrocodileLayer.h"
#include "Tuffle/DogLayer/DogLayer.h"
#include "Tuffle/ElephantLayer/ElephantLayer.h"
#include "Tuffle/MouseLayer/MouseLayer.h"
#include "Tuffle/lion/TuffleLionlayer.h"
#include "Tuffle/worm/TuffleWormlayer.h"
#include "puzzles/castle/ZVCastleLayer.h"
#include "puzzles/maze/MazeLayer.h"

namespace {

constexpr std::array<AnimalGame, 8> kAnimalGames{{
    {GameId::Lion, "liongame", &TuffleLionlayer::scene},
    {GameId::Crocodile, "crocgame", &CrocodileLayer::scene},
    {GameId::Dog, "doggame", &DogLayer::scene},
    {GameId::Cat, "catgame", &CatLayer::scene},
    {GameId::Alpaca, "alpacagame", nullptr, &AlpacaLayer::scene, AlpacaLayer::kLevelCount},
    {GameId::Mouse, "mousegame", &MouseLayer::scene},
    {GameId::Elephant, "elegame", &ElephantLayer::scene},
    {GameId::Worm, "wormgame", &TuffleWormlayer::scene},
}};

// Games without buildAtLevel are passed over, their level count staying 0.
constexpr bool everyLevelCountMasks() {
    for (const AnimalGame& game : kAnimalGames)
        if (game.buildAtLevel &&
            (game.levelCount <= 0 || !std::has_single_bit(static_cast<unsigned>(game.levelCount))))
            return false;
    return true;
}
// With 4 levels the mask is 3 and draws 0 to 3; with 6 it would be 5 (binary 101), which can never
// give 2 or 3.
static_assert(everyLevelCountMasks(),
              "a level is drawn by masking a random number: level counts are powers of two");

const std::array<PuzzleGame, 2> kPuzzles{{
    {MazeScene, &MazeLayer::scene},
    {CastleScene, &ZVCastleLayer::scene},
}};

}  // namespace

std::span<const AnimalGame> animalGames() {
    return kAnimalGames;
}

std::span<const PuzzleGame> puzzleGames() {
    return kPuzzles;
}

const AnimalGame* findAnimalGame(int wayToInToLayer) {
    for (const auto& game : kAnimalGames)
        if (toInt(game.id) == wayToInToLayer)
            return &game;
    return nullptr;
}

const PuzzleGame* findPuzzle(TargetScenes sceneId) {
    for (const auto& puzzle : kPuzzles)
        if (puzzle.sceneId == sceneId)
            return &puzzle;
    return nullptr;
}
