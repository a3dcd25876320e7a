#pragma once
// The games `--open TARGET` starts in: the carousel's animals by name, the maze and the castle. What
// can be opened comes from the loader's game table, so a game is openable as soon as it is built.
#include <span>
#include <string>
#include <string_view>

#include "GameId.h"
#include "LoadingLayer.h"

namespace tuffles {

struct OpenTarget {
    const char* name;
    TargetScenes scene;
    int game;  // the animal game's identifier; 0 for the puzzles
};

// Every target, the carousel's animals in carousel order, then the puzzles.
std::span<const OpenTarget> openTargets();
// Null for a name that is no target.
const OpenTarget* findOpenTarget(std::string_view name);
// The names, comma-separated, for messages and the help.
std::string openTargetNames();

// The game table can build the target's game.
bool isBuilt(const OpenTarget& target);
// Empty when `--open NAME` can be done; otherwise the one line that says why not.
std::string openProblem(std::string_view name);

// Leaves the running scene for the target's loading scene, as the main screen does when the game is
// chosen there.
void openGame(const OpenTarget& target);

}  // namespace tuffles
