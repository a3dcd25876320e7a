#pragma once
// The animal games' identifiers: what the carousel opens, what the loader builds, what the win
// screen's replay asks for again. 106 and 109 belong to no game.
enum class GameId : int {
    Lion = 101,
    Crocodile = 102,
    Dog = 103,
    Cat = 104,
    Alpaca = 105,
    Mouse = 107,
    Elephant = 108,
    Worm = 110,
};

constexpr int toInt(GameId id) {
    return static_cast<int>(id);
}
