/*
 * Ties `--open` to the game table: names are looked up and listed from there, and a chosen game is
 * entered by replacing the running scene with its loading scene.
 */
#include "OpenTarget.h"

#include "engine/Director.h"

namespace tuffles {

const Game* findOpenTarget(std::string_view name) {
    return findGameNamed(name);
}

std::string openTargetNames() {
    std::string names;
    auto add = [&names](const Game& game) {
        if (!names.empty())
            names += ", ";
        names += game.openName;
    };
    for (int index = 0; index < carouselSize(); ++index) add(*gameAtCarouselIndex(index));
    // Off-carousel games have no index to walk, so a second pass picks them up in table order.
    for (const Game& game : games())
        if (game.carouselIndex == kOffCarousel)
            add(game);
    return names;
}

std::string openProblem(std::string_view name) {
    if (!findOpenTarget(name))
        return "--open knows no game '" + std::string(name) + "' (one of: " + openTargetNames() + ")";
    return {};
}

void openGame(const Game& target) {
    engine::Director::getInstance()->replaceScene(
        LoadingLayer::initWithTargetLayer(target.scene, target.wayToInToLayer));
}

}  // namespace tuffles
