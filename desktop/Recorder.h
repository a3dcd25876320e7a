#pragma once
// Writes a window session as a runner script: the finger's events, the back key, the app's trips to
// the background and the host's answers, with `frames N` for the frames in between, so that the
// headless runner replays the session frame for frame.
#include <ostream>
#include <string>

#include "Script.h"
#include "engine/Geometry.h"

namespace tuffles {

class Recorder {
  public:
    // Lines are written to out as they happen; out must outlive the recorder.
    explicit Recorder(std::ostream& out) : out_(out) {}
    ~Recorder() { finish(); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // A comment line at the top: how the session was started and how to replay it.
    void comment(const std::string& text);
    // A frame with no input of its own.
    void frame();
    // `down`, `move`, `up` or `cancel` at the point: the event and the frame after it, as the runner
    // plays them. The point must be one recordable() gave.
    void touch(CommandKind kind, engine::Vec2 point);
    // `back`, `background`, `foreground`, `movie-end`, `quit-confirm` or `quit-cancel`: no frame.
    void command(CommandKind kind);
    // Writes the frames since the last event. Further calls add nothing.
    void finish();

    // The point as a script line can carry it exactly (hundredths of a design point); the player
    // hands this point to the game, so the replay gets the very same one.
    static engine::Vec2 recordable(engine::Vec2 point);

  private:
    void writeFrames();
    std::ostream& out_;
    unsigned frames_ = 0;
};

}  // namespace tuffles
