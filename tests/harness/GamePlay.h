#pragma once
// Plays one game in the harness as the loader opens it: the game's layer found by its class, the
// sounds it played, waits that must be checked, the win screen and its buttons, and a check that
// nothing the game asked for was missing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GameId.h"
#include "Harness.h"
#include "LoadingLayer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace tuffles::testing {

class GameSession {
  public:
    // Runs the loader for the scene and game ids and waits until the layer of the class runs.
    engine::Node* openThroughLoader(TargetScenes scene, int gameId, const std::string& layerClass);
    engine::Node* openAnimalGame(GameId id, const std::string& layerClass) {
        return openThroughLoader(AnimalGameScene, toInt(id), layerClass);
    }
    // Runs a game's own scene, built the way the loader would build it, for one frame.
    engine::Node* openScene(engine::RefPtr<engine::Scene> scene, const std::string& layerClass);
    // The game's layer in the running scene; null once the scene has changed.
    engine::Node* game() const { return layerClass_.empty() ? nullptr : h.findByClass(layerClass_); }

    // The game layer's sprites showing a frame or picture whose name starts with the prefix, and
    // those with the tag (the back button's menu, tag 1 too, is no sprite), in drawing order.
    std::vector<engine::Sprite*> spritesShowing(const std::string& prefix) const;
    std::vector<engine::Sprite*> spritesTagged(int tag) const;

    size_t plays(const std::string& file) const;
    std::vector<double> playTimes(const std::string& file) const;
    // Plays of any effect whose file name starts with the prefix (one of a numbered set of sounds).
    size_t playsStartingWith(const std::string& prefix) const;
    // Advances frame by frame until the condition holds; answers the time it held, nothing when it
    // did not within the limit.
    template <class Condition>
    [[nodiscard]] std::optional<double> waitFor(Condition condition, double limit) {
        double until = h.now() + limit;
        while (!condition()) {
            if (h.now() >= until)
                return std::nullopt;
            h.frame();
        }
        return h.now();
    }

    engine::Node* winScreen() const { return h.findByClass("SKWinLayer"); }
    // The win screen's replay and main-screen menu, once it is there.
    engine::Menu* winButtons() const;
    // The scenes entered so far, by the class the trace names.
    size_t scenesEntered(const std::string& sceneClass) const {
        return h.count("scene", "scene", sceneClass);
    }
    size_t analytics(const std::string& eventName) const { return h.count("host", "arg", eventName); }

    Harness h;
    double openedAt = 0;

  private:
    std::string layerClass_;
};

// A test fixture around one session that fails when a `missing` event happened.
class GamePlay : public ::testing::Test, public GameSession {
  protected:
    void TearDown() override { EXPECT_TRUE(h.events("missing").empty()) << h.traceText(); }
};

}  // namespace tuffles::testing
