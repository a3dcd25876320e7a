/*
 * Opens one game inside the harness, through the loading layer or directly by its scene, and then
 * reads its sprites, sounds and win buttons back. The layer's class name, stored on opening, is
 * what later look-ups find the game by; the sound counts come from the trace.
 */
#include "GamePlay.h"

#include <functional>

#include "engine/Director.h"

namespace tuffles::testing {

namespace {
constexpr double kLoaderLimitSeconds = 2;
}

// The class name is stored first because game() searches by it. Answers null, with openedAt
// untouched, when the layer has not appeared after 2 s of engine time.
engine::Node* GameSession::openThroughLoader(TargetScenes scene, int gameId, const std::string& layerClass) {
    layerClass_ = layerClass;
    engine::Director::getInstance()->runWithScene(LoadingLayer::initWithTargetLayer(scene, gameId));
    // A game already running gives way to the loader at the next frame.
    h.frame();
    if (!waitFor([&] { return game() != nullptr; }, kLoaderLimitSeconds))
        return nullptr;
    openedAt = h.now();
    return game();
}

// Runs a single frame without waiting further, and stamps openedAt even when the answer is null.
engine::Node* GameSession::openScene(engine::RefPtr<engine::Scene> scene, const std::string& layerClass) {
    layerClass_ = layerClass;
    engine::Director::getInstance()->runWithScene(std::move(scene));
    h.frame();
    openedAt = h.now();
    return game();
}

namespace {

// Looks at direct children alone, so sprites nested deeper are left out; a null layer gives an
// empty list.
std::vector<engine::Sprite*> layerSprites(engine::Node* layer,
                                          const std::function<bool(engine::Sprite&)>& match) {
    std::vector<engine::Sprite*> found;
    if (layer)
        for (const auto& child : layer->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get()); sprite && match(*sprite))
                found.push_back(sprite);
    return found;
}

}  // namespace

// rfind with position 0 can match at the very beginning alone, which makes it a starts-with test.
std::vector<engine::Sprite*> GameSession::spritesShowing(const std::string& prefix) const {
    return layerSprites(game(), [&](engine::Sprite& s) { return s.displayName().rfind(prefix, 0) == 0; });
}

std::vector<engine::Sprite*> GameSession::spritesTagged(int tag) const {
    return layerSprites(game(), [&](engine::Sprite& s) { return s.getTag() == tag; });
}

size_t GameSession::plays(const std::string& file) const {
    return playTimes(file).size();
}

std::vector<double> GameSession::playTimes(const std::string& file) const {
    std::vector<double> out;
    for (const auto* e : h.events("effect", "file", file))
        if (e->str("op") == "play")
            out.push_back(e->t());
    return out;
}

size_t GameSession::playsStartingWith(const std::string& prefix) const {
    size_t n = 0;
    for (const auto* e : h.events("effect"))
        if (e->str("op") == "play" && e->str("file").rfind(prefix, 0) == 0)
            ++n;
    return n;
}

// Null until the win screen is up; after that, the first menu among its direct children.
engine::Menu* GameSession::winButtons() const {
    engine::Node* win = winScreen();
    if (!win)
        return nullptr;
    for (const auto& child : win->getChildren())
        if (auto* menu = dynamic_cast<engine::Menu*>(child.get()))
            return menu;
    return nullptr;
}

}  // namespace tuffles::testing
