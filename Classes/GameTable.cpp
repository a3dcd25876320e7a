/*
 * Holds the constant table of games and finds rows in it by identifier, scene, name or carousel
 * index. The checks run during compilation: constexpr functions walk the rows, and a static_assert
 * stops the build when a key repeats, a preload key is misspelt, a factory is absent or a level
 * count cannot serve as a mask. The lookups rely on this and return the first match without
 * looking for a second.
 */
#include "GameTable.h"

#include <algorithm>
#include <array>
#include <bit>

#include "Tuffle/AlpacaLayer/AlpacaLayer.h"
#include "Tuffle/CatLayer/CatLayer.h"
#include "Tuffle/CrocodileLayer/CrocodileLayer.h"
#include "Tuffle/DogLayer/DogLayer.h"
#include "Tuffle/ElephantLayer/ElephantLayer.h"
#include "Tuffle/MouseLayer/MouseLayer.h"
#include "Tuffle/lion/TuffleLionlayer.h"
#include "Tuffle/worm/TuffleWormlayer.h"
#include "puzzles/castle/ZVCastleLayer.h"
#include "puzzles/maze/MazeLayer.h"

namespace {

// The initialisers must keep the order in which Game declares its fields. Row order is not
// carousel order: the lion comes first here but stands at index 1, behind the mouse at 0. In each
// animal's row the number in the picture's name is its carousel index plus one, which no check
// enforces.
constexpr Game kGames[] = {
    {.scene = AnimalGameScene, .wayToInToLayer = toInt(GameId::Lion), .openName = "lion",
     .layerClass = "TuffleLionlayer", .eventName = "liongame", .picture = "main/2.png", .carouselIndex = 1,
     .preloadKey = "1/101", .build = &TuffleLionlayer::scene},
    {.scene = AnimalGameScene, .wayToInToLayer = toInt(GameId::Crocodile), .openName = "crocodile",
     .layerClass = "CrocodileLayer", .eventName = "crocgame", .picture = "main/7.png", .carouselIndex = 6,
     .preloadKey = "1/102", .build = &CrocodileLayer::scene},
    {.scene = AnimalGameScene, .wayToInToLayer = toInt(GameId::Dog), .openName = "dog",
     .layerClass = "DogLayer", .eventName = "doggame", .picture = "main/3.png", .carouselIndex = 2,
     .preloadKey = "1/103", .build = &DogLayer::scene},
    {.scene = AnimalGameScene, .wayToInToLayer = toInt(GameId::Cat), .openName = "cat",
     .layerClass = "CatLayer", .eventName = "catgame", .picture = "main/4.png", .carouselIndex = 3,
     .preloadKey = "1/104", .build = &CatLayer::scene},
    {.scene = AnimalGameScene, .wayToInToLayer = toInt(GameId::Alpaca), .openName = "alpaca",
     .layerClass = "AlpacaLayer", .eventName = "alpacagame", .picture = "main/8.png", .carouselIndex = 7,
     .preloadKey = "1/105", .build = nullptr, .buildAtLevel = &AlpacaLayer::scene,
     .levelCount = AlpacaLayer::kLevelCount},
    {.scene = AnimalGameScene, .wayToInToLayer = toInt(GameId::Mouse), .openName = "mouse",
     .layerClass = "MouseLayer", .eventName = "mousegame", .picture = "main/1.png", .carouselIndex = 0,
     .preloadKey = "1/107", .build = &MouseLayer::scene},
    {.scene = AnimalGameScene, .wayToInToLayer = toInt(GameId::Elephant), .openName = "elephant",
     .layerClass = "ElephantLayer", .eventName = "elegame", .picture = "main/6.png", .carouselIndex = 5,
     .preloadKey = "1/108", .build = &ElephantLayer::scene},
    {.scene = AnimalGameScene, .wayToInToLayer = toInt(GameId::Worm), .openName = "worm",
     .layerClass = "TuffleWormlayer", .eventName = "wormgame", .picture = "main/5.png", .carouselIndex = 4,
     .preloadKey = "1/110", .build = &TuffleWormlayer::scene},
    {.scene = MazeScene, .wayToInToLayer = 0, .openName = "maze", .layerClass = "MazeLayer",
     .eventName = nullptr, .picture = nullptr, .carouselIndex = kOffCarousel, .preloadKey = "4/0",
     .build = &MazeLayer::scene},
    {.scene = CastleScene, .wayToInToLayer = 0, .openName = "castle", .layerClass = "ZVCastleLayer",
     .eventName = nullptr, .picture = nullptr, .carouselIndex = kOffCarousel, .preloadKey = "9/0",
     .build = &ZVCastleLayer::scene},
};

constexpr bool sameText(const char* a, const char* b) {
    // Null matches nothing, not even another null. The texts are compared rather than the
    // pointers, since equal literals need not share an address.
    return a && b && std::string_view(a) == std::string_view(b);
}

// No two rows share the field (rows without one, a puzzle's event or picture, are left out).
template <class Same>
constexpr bool noTwoRows(Same same) {
    // Each pair is compared once, the earlier row first, so the test passed in has to be
    // symmetric.
    for (size_t i = 0; i < std::size(kGames); ++i)
        for (size_t j = i + 1; j < std::size(kGames); ++j)
            if (same(kGames[i], kGames[j]))
                return false;
    return true;
}

static_assert(noTwoRows([](const Game& a, const Game& b) {
                  // Animals share one scene and differ by number, while a puzzle is known by its
                  // scene alone: the maze and the castle both have number 0 and still pass. Asking
                  // only whether a is an animal is enough, because the scenes are already equal.
                  return a.scene == b.scene && (!a.isAnimal() || a.wayToInToLayer == b.wayToInToLayer);
              }),
              "two games have the same identifier");
static_assert(noTwoRows([](const Game& a, const Game& b) { return sameText(a.openName, b.openName); }),
              "two games have the same --open name");
static_assert(noTwoRows([](const Game& a, const Game& b) { return sameText(a.layerClass, b.layerClass); }),
              "two games have the same layer class");
static_assert(noTwoRows([](const Game& a, const Game& b) { return sameText(a.eventName, b.eventName); }),
              "two games send the same analytics event");
static_assert(noTwoRows([](const Game& a, const Game& b) { return sameText(a.picture, b.picture); }),
              "two games show the same carousel picture");
static_assert(noTwoRows([](const Game& a, const Game& b) { return sameText(a.preloadKey, b.preloadKey); }),
              "two games have the same preload key");
// Off-carousel rows all hold -1 and must not count as a clash. Testing a alone suffices, as b has
// to equal it.
static_assert(noTwoRows([](const Game& a, const Game& b) { return a.carouselIndex != kOffCarousel && a.carouselIndex == b.carouselIndex; }),
              "two games stand in the same carousel place");

// "1/101": the scene's number and the game's, as the preload list names its entries.
constexpr bool spellsKey(const Game& game) {
    std::string_view key = game.preloadKey;
    // Matches a value of 0 or more, in decimal, at the front of the key and cuts it off. For 101,
    // digits becomes 2, the number of digits after the first, and the loop compares from the last
    // place back: 1, 0, 1, while value goes 101, 10, 1.
    auto number = [&key](int value) {
        size_t digits = 0;
        for (int rest = value; rest >= 10; rest /= 10) ++digits;
        // The index is lowered after the test, so the body sees digits down to 0 and the unsigned
        // counter is never used once it has wrapped.
        for (size_t at = digits + 1; at-- > 0; value /= 10)
            if (at >= key.size() || key[at] != '0' + value % 10)
                return false;
        // Reached only when every place matched, so the key is long enough for the cut.
        key.remove_prefix(digits + 1);
        return true;
    };
    // The emptiness test has to come before front(), which is undefined on an empty view.
    if (!number(static_cast<int>(game.scene)) || key.empty() || key.front() != '/')
        return false;
    key.remove_prefix(1);
    // Evaluated left to right: emptiness is judged after the number is cut off. "1/1011" for game
    // 101 would leave a "1" and fail.
    return number(game.wayToInToLayer) && key.empty();
}
static_assert(std::all_of(std::begin(kGames), std::end(kGames), spellsKey),
              "a preload key is its scene's number, a slash and its game's number");

constexpr int countCarousel() {
    int count = 0;
    for (const Game& game : kGames)
        count += game.carouselIndex != kOffCarousel;
    return count;
}
constexpr int kCarouselSize = countCarousel();

constexpr bool everyRowComplete() {
    for (const Game& game : kGames) {
        // The two negations are equal when both factories are set or both are null, so exactly one
        // is required.
        if (!game.openName || !game.layerClass || !game.preloadKey || (!game.build == !game.buildAtLevel))
            return false;
        // The carousel shows the animals and only them, each with its picture, at indexes 0 and up.
        const bool onCarousel = game.carouselIndex != kOffCarousel;
        // The negations turn pointers into yes or no: picture and event must both be there on the
        // carousel and both be null off it.
        if (game.isAnimal() != onCarousel || !game.picture != !onCarousel || !game.eventName != !onCarousel)
            return false;
        // Together with the check for repeated places this rules out gaps: eight different
        // indexes, all from 0 to 7, fill every place.
        if (onCarousel && (game.carouselIndex < 0 || game.carouselIndex >= kCarouselSize))
            return false;
    }
    return true;
}
static_assert(everyRowComplete(),
              "a row lacks a name, class, preload key or factory, or an animal lacks its event, picture or "
              "carousel place");

// The mask is the count less one: 8 gives binary 111 and draws 0 to 7, while 6 would give 101 and
// never draw 2 or 3. The sign is tested first because the most negative int, cast to unsigned, has
// a single bit set.
constexpr bool everyLevelCountMasks() {
    for (const Game& game : kGames)
        if (game.buildAtLevel &&
            (game.levelCount <= 0 || !std::has_single_bit(static_cast<unsigned>(game.levelCount))))
            return false;
    return true;
}
static_assert(everyLevelCountMasks(),
              "a level is drawn by masking a random number: level counts are powers of two");

// Turns "not found" into null. The rows are static constants, so a returned pointer stays valid
// for the whole run.
template <class Match>
const Game* findRow(Match match) {
    const auto* found = std::find_if(std::begin(kGames), std::end(kGames), match);
    return found == std::end(kGames) ? nullptr : found;
}

}  // namespace

std::span<const Game> games() {
    return kGames;
}

int carouselSize() {
    return kCarouselSize;
}

const Game* findAnimalGame(int wayToInToLayer) {
    // Without the animal test, 0 would find the maze instead of null.
    return findRow([&](const Game& game) { return game.isAnimal() && game.wayToInToLayer == wayToInToLayer; });
}

const Game* findPuzzle(TargetScenes sceneId) {
    // AnimalGameScene yields null here rather than the first animal.
    return findRow([&](const Game& game) { return !game.isAnimal() && game.scene == sceneId; });
}

const Game* findGameNamed(std::string_view openName) {
    // An exact, case-sensitive match. Comparing with openName needs it non-null, which
    // everyRowComplete() guarantees.
    return findRow([&](const Game& game) { return openName == game.openName; });
}

const Game* gameAtCarouselIndex(int index) {
    // The first test makes -1 yield null; by the index alone it would match the maze's row.
    return findRow([&](const Game& game) { return game.carouselIndex != kOffCarousel && game.carouselIndex == index; });
}
