#pragma once
// Plays the maze in the harness: opened through the loader (or built on a map of the test's own),
// the panel tapped, plates tapped where they stand on the screen, frames advanced.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Harness.h"
#include "LoadingLayer.h"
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

class MazePlay : public ::testing::Test {
  protected:
    void TearDown() override { EXPECT_TRUE(h.events("missing").empty()) << h.traceText(); }

    // Through the loader, as the cave and the replay button open it.
    void openThroughLoader() {
        engine::Director::getInstance()->runWithScene(LoadingLayer::initWithTargetLayer(MazeScene, 0));
        waitFor([&] { return maze() != nullptr; }, 2);
        ASSERT_NE(maze(), nullptr) << h.traceText();
        openedAt = h.now();
    }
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

    MazeLayer* maze() const { return dynamic_cast<MazeLayer*>(h.findByClass("MazeLayer")); }
    // The lion: the sprite showing a lion frame.
    engine::Sprite* lion() const {
        MazeLayer* layer = maze();
        if (!layer)
            return nullptr;
        for (const auto& child : layer->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child.get()))
                if (s->displayFrame() && s->displayFrame()->getName().rfind("t1lion", 0) == 0)
                    return s;
        return nullptr;
    }
    engine::Vec2 lionAt() const { return lion() ? lion()->getPosition() : engine::Vec2(-1, -1); }
    std::string frameOf(engine::Node* node) const {
        auto* s = dynamic_cast<engine::Sprite*>(node);
        return s && s->displayFrame() ? s->displayFrame()->getName() : std::string();
    }
    // The plates on the maze now, in the order they were added.
    std::vector<engine::MenuItem*> plates() const {
        std::vector<engine::MenuItem*> out;
        if (MazeLayer* layer = maze())
            for (const auto& child : layer->getChildren())
                if (auto* menu = dynamic_cast<engine::Menu*>(child.get()); menu && menu->getZOrder() == 100)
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
        waitFor([&] { return plate(kFirstRightPlateTag + figure) != nullptr; }, 30);
        ASSERT_NE(plate(kFirstRightPlateTag + figure), nullptr) << "question " << figure << "\n"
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
    size_t plays(const std::string& file) const {
        size_t n = 0;
        for (const auto* e : h.events("effect", "file", file))
            if (e->str("op") == "play")
                ++n;
        return n;
    }
    std::vector<double> playTimes(const std::string& file) const {
        std::vector<double> out;
        for (const auto* e : h.events("effect", "file", file))
            if (e->str("op") == "play")
                out.push_back(e->t());
        return out;
    }
    size_t sceneChanges() const { return h.events("scene").size(); }
    // Advances frame by frame until the condition holds or the time is up; answers the time.
    double waitFor(const std::function<bool()>& condition, double limit) {
        double until = h.now() + limit;
        while (!condition() && h.now() < until) h.frame();
        return h.now();
    }
    // The win buttons' menu (z-order 2000), once it is there.
    engine::Menu* winButtons() const {
        if (MazeLayer* layer = maze())
            for (const auto& child : layer->getChildren())
                if (auto* menu = dynamic_cast<engine::Menu*>(child.get()); menu && menu->getZOrder() == 2000)
                    return menu;
        return nullptr;
    }
    // Plays from the panel to Pomby, answering each question right; answers when Pomby was met.
    double playToPomby() {
        start();
        for (int figure = 0; figure < 5; ++figure) {
            answer(figure);
            if (::testing::Test::HasFatalFailure())
                return h.now();
        }
        return waitFor([&] { return encounters().size() == 6; }, 30);
    }

    tuffles::testing::Harness h;
    double openedAt = 0;
};

}  // namespace mazetest
