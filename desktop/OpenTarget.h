#pragma once
// The games `--open TARGET` starts in, by their names in the game table: the carousel's animals, the
// maze and the castle.
#include <string>
#include <string_view>

#include "GameTable.h"

namespace tuffles {

// Null for a name that is no game's.
const Game* findOpenTarget(std::string_view name);
// The names, comma-separated, for messages and the help: the carousel's animals in carousel order,
// then the puzzles.
std::string openTargetNames();

// Empty when `--open NAME` can be done; otherwise the one line that says why not.
std::string openProblem(std::string_view name);

// Leaves the running scene for the target's loading scene, as the main screen does when the game is
// chosen there.
void openGame(const Game& target);

}  // namespace tuffles
