#pragma once
// Plays the main screen as a child would: waits through the title, swipes, taps, and reads what the
// screen did from its nodes and the trace.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Harness.h"
#include "MainLayer.h"
#include "engine/Clock.h"
#include "engine/Director.h"

namespace mainscreentest {

constexpr double kFrame = 1.0 / 60;
constexpr double kTitleSeconds = 7;
constexpr double kTurnSeconds = 0.4;
// The more-apps board shows only when the clock is past this moment.
constexpr int64_t kBoardEpoch = 1500703630;
// A tap on the front animal, well inside its picture.
const engine::Vec2 kFrontPoint{700, 330};
const engine::Vec2 kCavePoint{1109, 110};
constexpr const char* kClickSound = "iPad/PublicLayer/audio/pubBtnClickAudio.mp3";
constexpr const char* kTitleMusic = "iPad/Tuffle/audio/liontalk.mp3";
constexpr const char* kMainMusic = "iPad/UnitMenuLayer/audio/main_music.mp3";

class MainScreenPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process-wide values as a fresh process has them.
        curAniIndex = 1;
        isFirstCome = true;
        engine::WallClock::set(kBoardEpoch + 86400);
    }
    void TearDown() override {
        engine::WallClock::set(std::nullopt);
        EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
    }

    // Runs a new main screen as the first scene, as the movie's end does.
    MainLayer* start() {
        engine::Director::getInstance()->runWithScene(MainLayer::scene());
        h.frame();
        return screen();
    }
    // A main screen whose title has already been seen, with the animal at the index in front.
    MainLayer* startReturning(int front) {
        curAniIndex = front;
        isFirstCome = false;
        return start();
    }
    MainLayer* screen() const { return dynamic_cast<MainLayer*>(h.findByClass("MainLayer")); }
    engine::Node* animal(int index) const { return screen()->getChildByTag(200 + index); }

    // Finger down, one frame, to the second y (one move, one frame), then up there.
    void swipe(float fromY, float toY, float x = 700) {
        h.down(x, fromY);
        h.frame();
        h.move(x, toY);
        h.frame();
        h.up(x, toY);
        h.frame();
    }
    // Down at one y and up at another without moves in between.
    void press(float x, float fromY, float toY) {
        h.down(x, fromY);
        h.frame();
        h.up(x, toY);
        h.frame();
    }
    void waitForTurn() { h.advance(kTurnSeconds + 2 * kFrame); }

    size_t plays(const std::string& ev, const std::string& file) const {
        size_t n = 0;
        for (const auto* e : h.events(ev, "file", file))
            if (e->str("op") == "play")
                ++n;
        return n;
    }
    size_t hostCalls(const std::string& method) const { return h.count("host", "call", method); }
    bool loaderShown() const { return h.count("scene", "scene", "LoadingLayer") > 0; }
    // The analytics events the loader sent for animal games.
    size_t analytics(const std::string& name) const {
        size_t n = 0;
        for (const auto* e : h.events("host", "call", "sendMSG_UmengEvent"))
            if (e->str("arg") == name)
                ++n;
        return n;
    }

    tuffles::testing::Harness h;
};

}  // namespace mainscreentest
