#include "GamePlay.h"

#include "engine/Director.h"

namespace tuffles::testing {

namespace {
constexpr double kLoaderLimitSeconds = 2;
}

engine::Node* GameSession::openThroughLoader(TargetScenes scene, int gameId, const std::string& layerClass) {
    layerClass_ = layerClass;
    engine::Director::getInstance()->runWithScene(LoadingLayer::initWithTargetLayer(scene, gameId));
    if (!waitFor([&] { return game() != nullptr; }, kLoaderLimitSeconds))
        return nullptr;
    openedAt = h.now();
    return game();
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
