#pragma once
// Plays the cat game from the scene loader: the cat, the pieces in the air, drags, waits.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GamePlay.h"
#include "Tuffle/CatLayer/CatLayer.h"
#include "engine/Sprite.h"

namespace cattest {

constexpr double kFrame = 1.0 / 60;
constexpr int kHandTag = 1999;
constexpr int kBlackCatTag = 2000;
constexpr int kBombTag = 777;
constexpr float kCatY = 171;
// Far enough right that nothing falling can reach the cat.
constexpr float kOutOfTheWay = 1270;
constexpr float kBottom = 190;
// The cat catches food 37 points left of its middle; bombs from 160 left to 112 right of it.
constexpr float kTrayFromMiddle = 37;
constexpr float kBombReachLeft = 200;
constexpr float kBombReachRight = 150;
constexpr const char* kFoodFrame = "s36food.png";
constexpr const char* kCatchSound = "s36get1.mp3";
constexpr const char* kDisappearSound = "iPad/Tuffle/CatLayer/audio/s36disappear.wav";
constexpr const char* kWordSound = "iPad/Tuffle/CatLayer/audio/s36hamburger.mp3";
constexpr const char* kSuccessSound = "iPad/Tuffle/CatLayer/audio/s36success.wav";
constexpr const char* kMusic = "iPad/Tuffle/CatLayer/audio/bread_music.mp3";
constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
constexpr const char* kFoodList = "iPad/Tuffle/CatLayer/images/s36foodPositions.plist";

class CatPlay : public tuffles::testing::GamePlay {
  protected:
    void SetUp() override { open(); }

    void open() { ASSERT_NE(openAnimalGame(GameId::Cat, "CatLayer"), nullptr) << h.traceText(); }
    engine::Layer* layer() const { return dynamic_cast<engine::Layer*>(game()); }
    engine::Sprite* cat() const {
        for (const auto& child : game()->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child.get()))
                if (s->getChildByTag(kBlackCatTag))
                    return s;
        return nullptr;
    }
    engine::Node* hand() const { return cat()->getChildByTag(kHandTag); }
    engine::Node* blackCat() const { return cat()->getChildByTag(kBlackCatTag); }
    std::string catFrame() const {
        engine::Sprite* c = cat();
        return c && c->displayFrame() ? c->displayFrame()->getName() : std::string();
    }
    // Food and bombs in the air, in the order they were added.
    std::vector<engine::Sprite*> falling() const {
        std::vector<engine::Sprite*> out;
        if (!game())
            return out;
        for (const auto& child : game()->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child.get()))
                if (s->getZOrder() == 3 && s != cat())
                    out.push_back(s);
        return out;
    }
    std::vector<engine::Node*> tray() const {
        std::vector<engine::Node*> out;
        for (const auto& child : cat()->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child.get()))
                if (s->displayFrame() && s->displayFrame()->getName() == kFoodFrame)
                    out.push_back(s);
        return out;
    }
    static bool isBomb(const engine::Node* item) { return item->getTag() == kBombTag; }

    // Touches the cat and slides it to x; the finger stays down when `hold`.
    void dragCatTo(float x, bool hold = false) {
        engine::Vec2 from = cat()->getPosition();
        h.down(from.x, from.y);
        h.frame();
        h.move(x, kCatY);
        h.frame();
        if (!hold) {
            h.up(x, kCatY);
            h.frame();
        }
    }
    void parkCat() { dragCatTo(kOutOfTheWay); }

    // The next piece to come down: the earliest dropped one not handed out before, waiting for a new
    // drop when every piece in the air has been. Handed-out pieces are held, so that no new piece can
    // take the place in memory of one that went.
    engine::RefPtr<engine::Sprite> nextItem(double limit = 4) {
        double until = h.now() + limit;
        for (;;) {
            for (engine::Sprite* s : falling()) {
                engine::RefPtr<engine::Sprite> item(s);
                if (std::find(handedOut.begin(), handedOut.end(), item) == handedOut.end()) {
                    handedOut.push_back(item);
                    return item;
                }
            }
            if (h.now() >= until)
                return nullptr;
            h.frame();
        }
    }
    // Advances until the item is gone; answers the height it was last seen at.
    float followUntilGone(const engine::RefPtr<engine::Sprite>& item, double limit = 5) {
        float y = item->getPositionY();
        double until = h.now() + limit;
        while (item->getParent() && h.now() < until) {
            y = item->getPositionY();
            h.frame();
        }
        return y;
    }
    static bool caughtAbove(float lastY) { return lastY > kBottom + 0.5f; }

    // Whether a bomb in the air would come down on the cat standing at x.
    bool bombNear(float catX) const {
        for (engine::Sprite* s : falling())
            if (isBomb(s) && s->getPositionX() > catX - kBombReachLeft &&
                s->getPositionX() < catX + kBombReachRight)
                return true;
        return false;
    }
    // Puts the cat under the next food that no bomb endangers and parks it again once the food is
    // caught or gone; answers whether it was caught.
    testing::AssertionResult catchNextFood() {
        for (;;) {
            auto item = nextItem(6);
            if (!item)
                return testing::AssertionFailure() << "nothing more falls";
            float catX = item->getPositionX() + kTrayFromMiddle;
            if (isBomb(item.get()) || bombNear(catX))
                continue;
            dragCatTo(catX);
            bool caught = caughtAbove(followUntilGone(item));
            parkCat();
            if (!caught)
                return testing::AssertionFailure() << "food at x " << item->getPositionX() << " not caught";
            return testing::AssertionSuccess();
        }
    }

    std::vector<engine::RefPtr<engine::Sprite>> handedOut;
};

}  // namespace cattest
