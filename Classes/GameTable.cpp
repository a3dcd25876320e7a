#include "GameTable.h"

#include <array>

#include "Tuffle/lion/TuffleLionlayer.h"

namespace {

const std::array<AnimalGame, 8> kAnimalGames{{
    {GameId::Lion, "liongame", &TuffleLionlayer::scene},
    {GameId::Crocodile, "crocgame", nullptr},
    {GameId::Dog, "doggame", nullptr},
    {GameId::Cat, "catgame", nullptr},
    {GameId::Alpaca, "alpacagame", nullptr},
    {GameId::Mouse, "mousegame", nullptr},
    {GameId::Elephant, "elegame", nullptr},
    {GameId::Worm, "wormgame", nullptr},
}};

const std::array<PuzzleGame, 2> kPuzzles{{
    {MazeScene, nullptr},
    {CastleScene, nullptr},
}};

}  // namespace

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

std::span<const AnimalGame> allAnimalGames() { return kAnimalGames; }

std::span<const PuzzleGame> allPuzzles() { return kPuzzles; }
