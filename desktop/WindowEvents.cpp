/*
 * Translates SDL events into game inputs in two stages. handle() only queues inputs or sets flags;
 * deliver() later empties the queue in order, stopping after a touch so that a frame can run. The
 * two stages keep separate state: fingerDown_ and minimised_ follow what was queued, background_
 * follows what was delivered. The take...() calls read a flag and clear it, so each needs a single
 * reader. setWindowSize() has to be called before mouse events and after a resize for positions to
 * scale correctly.
 */
#include "WindowEvents.h"

#include "engine/Director.h"

namespace tuffles {

// Each axis is scaled on its own and y is flipped. With a 1280 × 768 design and a 2560 × 1536
// window, (640, 384) becomes (320, 576). A size of zero or less counts as the design size, which
// avoids dividing by zero.
engine::Vec2 windowToDesign(float x, float y, int windowWidth, int windowHeight) {
    using engine::Director;
    float w = windowWidth > 0 ? float(windowWidth) : Director::kDesignWidth;
    float h = windowHeight > 0 ? float(windowHeight) : Director::kDesignHeight;
    return {x * Director::kDesignWidth / w, Director::kDesignHeight - y * Director::kDesignHeight / h};
}

void WindowEvents::setWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

// Rounded before it is queued, so fingerAt_, and a Cancel made from it, is recordable too.
engine::Vec2 WindowEvents::toDesign(int x, int y) const {
    return Recorder::recordable(windowToDesign(float(x), float(y), windowWidth_, windowHeight_));
}

bool WindowEvents::takeResized() {
    return std::exchange(resized_, false);
}

bool WindowEvents::takeOverlayToggle() {
    return std::exchange(overlayToggle_, false);
}

bool WindowEvents::takeScreenshotRequest() {
    return std::exchange(screenshot_, false);
}

void WindowEvents::queueTouch(CommandKind kind, engine::Vec2 point) {
    // Updated when queued, not when delivered, so a motion read in the same batch as its button
    // press already counts as a drag.
    fingerDown_ = kind == CommandKind::Down || kind == CommandKind::Move;
    fingerAt_ = point;
    inputs_.push_back({kind, point});
}

// The answer waits its turn behind inputs queued earlier.
void WindowEvents::queueAnswer(CommandKind answer) {
    inputs_.push_back({answer, {}});
}

void WindowEvents::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            windowEvent(e.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                queueTouch(CommandKind::Down, toDesign(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (fingerDown_)
                queueTouch(CommandKind::Move, toDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a finger down is ignored, for example after minimising has already
            // cancelled the touch.
            if (e.button.button == SDL_BUTTON_LEFT && fingerDown_)
                queueTouch(CommandKind::Up, toDesign(e.button.x, e.button.y));
            break;
        case SDL_KEYDOWN:
            key(e.key);
            break;
        default:
            break;
    }
}

void WindowEvents::key(const SDL_KeyboardEvent& e) {
    // A held key repeats, which would otherwise send a row of back keys or keep flipping the
    // overlay.
    if (e.repeat)
        return;
    switch (e.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            inputs_.push_back({CommandKind::Back, {}});
            break;
        case SDLK_F1:
            overlayToggle_ = !overlayToggle_;
            break;
        case SDLK_F12:
            screenshot_ = true;
            break;
        default:
            break;
    }
}

void WindowEvents::windowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resized_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!minimised_) {
                minimised_ = true;
                // A finger cannot stay down on a window that is gone.
                if (fingerDown_)
                    queueTouch(CommandKind::Cancel, fingerAt_);
                inputs_.push_back({CommandKind::Background, {}});
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            // These events also come for a window that was not minimised; without this test the
            // game would get a Foreground with no Background before it.
            if (minimised_) {
                minimised_ = false;
                resized_ = true;
                inputs_.push_back({CommandKind::Foreground, {}});
            }
            break;
        default:
            break;
    }
}

// Back, Down, Move, Move, Up in the queue take three calls: the first delivers Back and Down, the
// second only the later Move, the third Up. A fourth answers false.
bool WindowEvents::deliver(engine::FrameDriver& finger, Recorder* recorder) {
    while (!inputs_.empty()) {
        Input in = inputs_.front();
        inputs_.pop_front();
        switch (in.kind) {
            case CommandKind::Back:
                if (recorder)
                    recorder->command(in.kind);
                finger.backKey();
                break;
            case CommandKind::Background:
                // Set on delivery, so touches queued before the Background still reach the game
                // and later ones are dropped until Foreground.
                background_ = true;
                if (recorder)
                    recorder->command(in.kind);
                host_.background();
                break;
            case CommandKind::Foreground:
                background_ = false;
                if (recorder)
                    recorder->command(in.kind);
                host_.foreground();
                break;
            case CommandKind::QuitConfirm:
                if (recorder)
                    recorder->command(in.kind);
                host_.quitConfirm();
                break;
            case CommandKind::QuitCancel:
                if (recorder)
                    recorder->command(in.kind);
                host_.quitCancel();
                break;
            default: {
                // No frame runs in the background, so no touch is delivered there either.
                if (background_)
                    break;
                // Only neighbouring moves merge; a back key between two moves keeps both.
                if (in.kind == CommandKind::Move && !inputs_.empty() &&
                    inputs_.front().kind == CommandKind::Move)
                    break;
                if (recorder)
                    recorder->touch(in.kind, in.point);
                if (in.kind == CommandKind::Down)
                    finger.touchDown(in.point);
                if (in.kind == CommandKind::Move)
                    finger.touchMove(in.point);
                if (in.kind == CommandKind::Up)
                    finger.touchUp(in.point);
                if (in.kind == CommandKind::Cancel)
                    finger.touchCancel(in.point);
                // The rest stays queued for later frames, so a quick press and release are seen in
                // two separate frames.
                return true;
            }
        }
    }
    return false;
}

}  // namespace tuffles
