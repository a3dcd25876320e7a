/*
 * Turns a game's name from the command line into the scene and game number the loading scene
 * needs. One fixed table holds the names; lookup, the list for messages and the check for a usable
 * target all read it, so a new row reaches all of them. openGame makes no check of its own, so
 * openProblem should have accepted the name first.
 */
#include "OpenTarget.h"

#include <array>

#include "GameTable.h"
#include "engine/Director.h"

namespace tuffles {

namespace {

constexpr std::array<OpenTarget, 10> kTargets{{
    {"mouse", AnimalGameScene, toInt(GameId::Mouse)},
    {"lion", AnimalGameScene, toInt(GameId::Lion)},
    {"dog", AnimalGameScene, toInt(GameId::Dog)},
    {"cat", AnimalGameScene, toInt(GameId::Cat)},
    {"worm", AnimalGameScene, toInt(GameId::Worm)},
    {"elephant", AnimalGameScene, toInt(GameId::Elephant)},
    {"crocodile", AnimalGameScene, toInt(GameId::Crocodile)},
    {"alpaca", AnimalGameScene, toInt(GameId::Alpaca)},
    {"maze", MazeScene, 0},
    {"castle", CastleScene, 0},
}};

}  // namespace

std::span<const OpenTarget> openTargets() {
    return kTargets;
}

// Matches the whole name, case included. The pointer leads into the constant table, so it stays
// valid for the program's life.
const OpenTarget* findOpenTarget(std::string_view name) {
    for (const OpenTarget& target : kTargets)
        if (name == target.name)
            return &target;
    return nullptr;
}

std::string openTargetNames() {
    std::string names;
    for (const OpenTarget& target : kTargets) {
        if (!names.empty())
            names += ", ";
        names += target.name;
    }
    return names;
}

// Animal games share one scene and are looked up by game number, where either kind of builder will
// do. Puzzles are looked up by their scene, so their game number plays no part.
bool isBuilt(const OpenTarget& target) {
    if (target.scene == AnimalGameScene) {
        const AnimalGame* game = findAnimalGame(target.game);
        return game && (game->build || game->buildAtLevel);
    }
    const PuzzleGame* puzzle = findPuzzle(target.scene);
    return puzzle && puzzle->build;
}

std::string openProblem(std::string_view name) {
    const OpenTarget* target = findOpenTarget(name);
    if (!target)
        return "--open knows no game '" + std::string(name) + "' (one of: " + openTargetNames() + ")";
    if (!isBuilt(*target))
        return "--open " + std::string(name) + ": that game is not in this build yet";
    return {};
}

void openGame(const OpenTarget& target) {
    engine::Director::getInstance()->replaceScene(
        LoadingLayer::initWithTargetLayer(target.scene, target.game));
}

}  // namespace tuffles
