#include "GameTable.h"

#include <array>

#include "Tuffle/CatLayer/CatLayer.h"
#include "Tuffle/CrocodileLayer/CrocodileLayer.h"
#include "Tuffle/DogLayer/DogLayer.h"
#include "Tuffle/MouseLayer/MouseLayer.h"
#include "Tuffle/lion/TuffleLionlayer.h"

namespace {

const std::array<AnimalGame, 8> kAnimalGames{{
    {GameId::Lion, "liongame", &TuffleLionlayer::scene},
    {GameId::Crocodile, "crocgame", &CrocodileLayer::scene},
    {GameId::Dog, "doggame", &DogLayer::scene},
    {GameId::Cat, "catgame", &CatLayer::scene},
    {GameId::Alpaca, "alpacagame", nullptr},
    {GameId::Mouse, "mousegame", &MouseLayer::scene},
    {GameId::Elephant, "elegame", nullptr},
    {GameId::Worm, "wormgame", nullptr},
}};

const std::array<PuzzleGame, 2> kPuzzles{{
    {MazeScene, nullptr},
    {CastleScene, nullptr},
}};

}  // namespace

std::span<const AnimalGame> animalGames() { return kAnimalGames; }

std::span<const PuzzleGame> puzzleGames() { return kPuzzles; }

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
