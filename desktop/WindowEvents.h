#pragma once
// What the player's window events mean to the game: the left mouse button is the single finger (in
// design points, origin bottom-left, stretched from the window's size), Escape and Backspace are the
// device back key, minimise and restore are the host's background and foreground.
#include <SDL.h>

#include "Host.h"
#include "engine/FrameDriver.h"
#include "engine/Geometry.h"

namespace tuffles {

engine::Vec2 windowToDesign(float x, float y, int windowWidth, int windowHeight);

class WindowEvents {
public:
    explicit WindowEvents(Host& host) : host_(host) {}

    // The window's size in its own coordinates, which mouse positions are in.
    void setWindowSize(int width, int height);
    void handle(const SDL_Event& event);

    bool quitRequested() const { return quit_; }
    bool isMinimised() const { return minimised_; }
    // The window changed size since the last call.
    bool takeResized();

private:
    engine::Vec2 toDesign(int x, int y) const;
    void windowEvent(const SDL_WindowEvent& event);

    Host& host_;
    engine::FrameDriver finger_;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool minimised_ = false;
    bool resized_ = false;
    bool quit_ = false;
};

}  // namespace tuffles
