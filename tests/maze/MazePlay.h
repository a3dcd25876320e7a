#pragma once
// Plays the maze in the harness: opened through the loader (or built on a map of the test's own),
// the panel tapped, plates tapped where they stand on the screen, frames advanced.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GamePlay.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "puzzles/maze/MazeLayer.h"

namespace mazetest {

constexpr double kFrame = 1.0 / 60;
constexpr int kFirstFigureTag = 11;
constexpr int kMascotTag = 16;
constexpr int kDistractorTag = 100;
constexpr int kFirstRightPlateTag = 101;
constexpr int kPlateZOrder = 100;
constexpr int kWinButtonsZOrder = 2000;
const engine::Vec2 kPanel{640, 384};
const engine::Vec2 kBackButton{70, 691.2f};
const engine::Vec2 kReplayButton{232, 707.52f};
const engine::Vec2 kHomeButton{102, 707.52f};
constexpr const char* kMazeAtlas = "iPad/MazeLayer/image/mazeImage.plist";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr const char* kClickSound = "iPad/PublicLayer/audio/pubBtnClickAudio.mp3";
constexpr const char* kRightClick = "t1clickright.wav";
constexpr const char* kWrongClick = "t1clickwrong.wav";
constexpr const char* kAnimalGo = "t1animalgo.wav";
constexpr const char* kMazeMusic = "iPad/MazeLayer/audio/t1mazemusic.mp3";

class MazePlay : public tuffles::testing::GamePlay {
  protected:
    // Through the loader, as the cave and the replay button open it.
    void openMaze() { ASSERT_NE(openThroughLoader(MazeScene, 0, "MazeLayer"), nullptr) << h.traceText(); }
    // On a map of the test's own.
    void openOn(const std::string& mapFile) {
        auto layer = engine::makeRef<MazeLayer>(mapFile);
        ASSERT_TRUE(layer->init());
        auto scene = engine::Scene::create();
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
        h.frame();
        ASSERT_NE(maze(), nullptr);
    }
    void start() { h.tap(kPanel.x, kPanel.y); }

    // Found by its class whichever way it was opened.
    MazeLayer* maze() const { return dynamic_cast<MazeLayer*>(h.findByClass("MazeLayer")); }
    // The lion: the sprite showing a lion frame.
    engine::Sprite* lion() const {
        MazeLayer* layer = maze();
        if (!layer)
            return nullptr;
        for (const auto& child : layer->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child.get()))
                if (s->displayName().rfind("t1lion", 0) == 0)
                    return s;
        return nullptr;
    }
    engine::Vec2 lionAt() const { return lion() ? lion()->getPosition() : engine::Vec2(-1, -1); }
    std::string frameOf(engine::Node* node) const {
        auto* s = dynamic_cast<engine::Sprite*>(node);
        return s ? s->displayName() : std::string();
    }
    // The menus on the maze at the z-order, in the order they were added.
    std::vector<engine::Menu*> menusAt(int z) const {
        std::vector<engine::Menu*> out;
        if (MazeLayer* layer = maze())
            for (const auto& child : layer->getChildren())
                if (auto* menu = dynamic_cast<engine::Menu*>(child.get()); menu && menu->getZOrder() == z)
                    out.push_back(menu);
        return out;
    }
    // The plates on the maze now, in the order they were added.
    std::vector<engine::MenuItem*> plates() const {
        std::vector<engine::MenuItem*> out;
        for (engine::Menu* menu : menusAt(kPlateZOrder))
            for (const auto& item : menu->getChildren())
                out.push_back(static_cast<engine::MenuItem*>(item.get()));
        return out;
    }
    engine::MenuItem* plate(int tag) const {
        for (auto* p : plates())
            if (p->getTag() == tag)
                return p;
        return nullptr;
    }
    std::string pictureOf(engine::MenuItem* item) const {
        auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item);
        return sprite && sprite->getNormalImage() ? sprite->getNormalImage()->displayName() : std::string();
    }
    // The win's replay and main-screen menu, laid on the maze itself, once it is there.
    engine::Menu* mazeWinButtons() const {
        auto menus = menusAt(kWinButtonsZOrder);
        return menus.empty() ? nullptr : menus.front();
    }
    // Where a node is on the screen.
    engine::Vec2 onScreen(engine::Node* node) const {
        engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    }
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Vec2 at = onScreen(node);
        h.tap(at.x, at.y);
    }
    // Waits for the plates of the question for the figure index, then taps the right one.
    void answer(int figure) {
        ASSERT_TRUE(waitFor([&] { return plate(kFirstRightPlateTag + figure) != nullptr; }, 30))
            << "question " << figure << "\n"
            << h.traceText();
        h.advance(2.6);  // the pulse is over: the plates rest at their size
        tapNode(plate(kFirstRightPlateTag + figure));
    }
    std::vector<std::string> encounters() const {
        std::vector<std::string> out;
        for (const auto* e : h.events("log"))
            if (e->str("text").rfind("currentTag:", 0) == 0)
                out.push_back(e->str("text"));
        return out;
    }
    size_t sceneChanges() const { return h.events("scene").size(); }
    // Plays from the panel to Pomby, answering each question right; answers when Pomby was met.
    std::optional<double> playToPomby() {
        start();
        for (int figure = 0; figure < 5; ++figure) {
            answer(figure);
            if (::testing::Test::HasFatalFailure())
                return std::nullopt;
        }
        return waitFor([&] { return encounters().size() == 6; }, 30);
    }
};

}  // namespace mazetest
