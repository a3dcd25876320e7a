#pragma once
// What the scene loader can build: the animal games by game identifier, with their analytics event
// names, and the puzzles by scene identifier. A game that is not built yet has no factory.
#include <span>

#include "GameId.h"
#include "LoadingLayer.h"
#include "engine/Layer.h"

using SceneFactory = engine::RefPtr<engine::Scene> (*)();

struct AnimalGame {
    GameId id;
    const char* eventName;
    SceneFactory build;
};

struct PuzzleGame {
    TargetScenes sceneId;
    SceneFactory build;
};

// Null for an identifier that names no game.
const AnimalGame* findAnimalGame(int wayToInToLayer);
const PuzzleGame* findPuzzle(TargetScenes sceneId);

// Every entry, built or not, in table order.
std::span<const AnimalGame> allAnimalGames();
std::span<const PuzzleGame> allPuzzles();
