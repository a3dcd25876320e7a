#pragma once
// The one table of the games: one row per game the loader can build, read by the loader, the main
// screen's carousel, `--open`, the preload-list tool, the tests and the tour's check. Adding a game
// is its folder plus one row in GameTable.cpp; the checks there refuse a row that repeats another's
// id, name, event, picture, carousel place or preload key.
#include <span>
#include <string_view>

#include "GameId.h"
#include "LoadingLayer.h"
#include "engine/Layer.h"

using SceneFactory = engine::RefPtr<engine::Scene> (*)();
// A game played at a level the loader draws afresh at every opening.
using LevelSceneFactory = engine::RefPtr<engine::Scene> (*)(int level);

// The carousel index of a game that is not on the carousel (the puzzles).
inline constexpr int kOffCarousel = -1;

struct Game {
    TargetScenes scene;
    // The animal game's identifier; 0 for the puzzles.
    int wayToInToLayer;
    // `--open NAME`.
    const char* openName;
    // The class of the game's layer, as the trace names it.
    const char* layerClass;
    // Sent to the host's analytics as the loader opens it; null for the puzzles, which send none.
    const char* eventName;
    // The main screen's picture of the animal and its place on the carousel; null and kOffCarousel for the
    // puzzles, which open from the cave and the castle's square.
    const char* picture;
    int carouselIndex;
    // Its entry in the preload list ("1/101" for the lion, "4/0" for the maze).
    const char* preloadKey;
    SceneFactory build;
    // Set instead of `build` for a game with levels; the loader draws one of `levelCount` by masking
    // a random number, so the count is a power of two (checked where the table is written).
    LevelSceneFactory buildAtLevel = nullptr;
    int levelCount = 0;

    constexpr bool isAnimal() const { return scene == AnimalGameScene; }
    // The bits of a random number that draw a level.
    constexpr unsigned levelMask() const { return static_cast<unsigned>(levelCount) - 1; }
};

// Every row: the animal games in the order of their identifiers, then the puzzles.
std::span<const Game> games();
// The number of animals on the carousel: its indexes run from 0 up to this, each one game.
int carouselSize();

// Null for an identifier, a scene, a name or a carousel index that is no game's.
const Game* findAnimalGame(int wayToInToLayer);
const Game* findPuzzle(TargetScenes sceneId);
const Game* findGameNamed(std::string_view openName);
const Game* gameAtCarouselIndex(int index);
