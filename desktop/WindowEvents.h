#pragma once
// What the player's window events mean to the game: the left mouse button is the single finger (in
// design points, origin bottom-left, stretched from the window's size), Escape and Backspace are the
// device back key, minimise and restore are the host's background and foreground; F1 and F12 are the
// player's own (the node overlay, a screenshot).
//
// Events are queued and handed to the game frame by frame, as the headless runner plays a script: the
// back key and the app's notices as they come, and at most one touch event before each frame (moves
// in a row count as the last of them). So the session can be recorded as a script that the runner
// replays frame for frame.
#include <SDL.h>

#include <deque>

#include "Host.h"
#include "Recorder.h"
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
    // The user's answer to the quit dialog (QuitConfirm or QuitCancel), delivered with the rest.
    void queueAnswer(CommandKind answer);

    // Hands the game what is due before the next frame, through the finger and the host, and writes
    // it to the recorder when there is one. Answers true when a touch event was delivered: the frame
    // that follows belongs to it.
    bool deliver(engine::FrameDriver& finger, Recorder* recorder);
    // The game was sent to the background and not brought back: no frames run.
    bool inBackground() const { return background_; }

    bool quitRequested() const { return quit_; }
    bool isMinimised() const { return minimised_; }
    // The window changed size since the last call.
    bool takeResized();
    // F1 was pressed since the last call (an odd number of times: the overlay flips).
    bool takeOverlayToggle();
    // F12 was pressed since the last call.
    bool takeScreenshotRequest();

  private:
    struct Input {
        CommandKind kind;  // Down, Move, Up, Cancel, Back, Background, Foreground, QuitConfirm, QuitCancel
        engine::Vec2 point;
    };
    engine::Vec2 toDesign(int x, int y) const;
    void windowEvent(const SDL_WindowEvent& event);
    void key(const SDL_KeyboardEvent& event);
    void queueTouch(CommandKind kind, engine::Vec2 point);

    Host& host_;
    std::deque<Input> inputs_;
    int windowWidth_ = 0, windowHeight_ = 0;
    // The finger as the queued events leave it.
    bool fingerDown_ = false;
    engine::Vec2 fingerAt_;
    bool minimised_ = false;
    bool background_ = false;
    bool resized_ = false;
    bool quit_ = false;
    bool overlayToggle_ = false;
    bool screenshot_ = false;
};

}  // namespace tuffles
