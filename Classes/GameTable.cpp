#include "GameTable.h"

#include <array>

#include "Tuffle/lion/TuffleLionlayer.h"

namespace {

const std::array<AnimalGame, 8> kAnimalGames{{
    {101, "liongame", &TuffleLionlayer::scene},
    {102, "crocgame", nullptr},
    {103, "doggame", nullptr},
    {104, "catgame", nullptr},
    {105, "alpacagame", nullptr},
    {107, "mousegame", nullptr},
    {108, "elegame", nullptr},
    {110, "wormgame", nullptr},
}};

const std::array<PuzzleGame, 2> kPuzzles{{
    {MazeScene, nullptr},
    {CastleScene, nullptr},
}};

}  // namespace

const AnimalGame* findAnimalGame(int wayToInToLayer) {
    for (const auto& game : kAnimalGames)
        if (game.id == wayToInToLayer)
            return &game;
    return nullptr;
}

const PuzzleGame* findPuzzle(TargetScenes sceneId) {
    for (const auto& puzzle : kPuzzles)
        if (puzzle.sceneId == sceneId)
            return &puzzle;
    return nullptr;
}
