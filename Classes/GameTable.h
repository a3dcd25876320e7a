#pragma once
// What the scene loader can build: the animal games by game identifier, with their analytics event
// names, and the puzzles by scene identifier. A game that is not built yet has no factory.
#include <span>

#include "GameId.h"
#include "LoadingLayer.h"
#include "engine/Layer.h"

using SceneFactory = engine::RefPtr<engine::Scene> (*)();
// A game played at a level the loader draws afresh at every opening.
using LevelSceneFactory = engine::RefPtr<engine::Scene> (*)(int level);

struct AnimalGame {
    GameId id;
    const char* eventName;
    SceneFactory build;
    // Set instead of `build` for a game with levels; the loader draws one of `levelCount` by masking
    // a random number, so the count is a power of two (checked where the table is written).
    LevelSceneFactory buildAtLevel = nullptr;
    int levelCount = 0;

    // The bits of a random number that draw a level.
    constexpr unsigned levelMask() const { return static_cast<unsigned>(levelCount) - 1; }
};

struct PuzzleGame {
    TargetScenes sceneId;
    SceneFactory build;
};

// Every entry, in the order of the game identifiers.
std::span<const AnimalGame> animalGames();
std::span<const PuzzleGame> puzzleGames();

// Null for an identifier that names no game.
const AnimalGame* findAnimalGame(int wayToInToLayer);
const PuzzleGame* findPuzzle(TargetScenes sceneId);
