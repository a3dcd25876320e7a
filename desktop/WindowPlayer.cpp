// The desktop player: a resizable window, the mouse as the single finger, Escape or Backspace as the
// device back key, minimise/restore as background/foreground, real sound, real time at 60 frames a
// second.
#include "WindowPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "GlContext.h"
#include "Host.h"
#include "WindowInput.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FrameDriver.h"
#include "engine/GLES2Renderer.h"
#include "engine/Log.h"
#include "engine/SdlMixerAudio.h"

namespace tuffles {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// A stall (a dragged window, a debugger) must not jump the game ahead by seconds.
constexpr double kLongestFrame = 0.25;
// While minimised nothing is drawn; events are still read this often.
constexpr int kBackgroundPollMs = 100;

// The host's quit dialog: true when the user chose to quit.
bool askQuit(SDL_Window* window) {
    enum Answer { kStay, kQuit };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kStay, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kQuit, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = "tuffles";
    box.message = "Quit the game?";
    box.numbuttons = SDL_arraysize(buttons);
    box.buttons = buttons;
    int chosen = kStay;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return false;
    return chosen == kQuit;
}

class WindowPlayer {
public:
    WindowPlayer(GlContext& gl, Host& host) : gl_(gl), host_(host) {}

    int run() {
        auto* director = engine::Director::getInstance();
        updateSizes();
        Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        while (!quit_ && !director->hasEnded()) {
            if (minimised_) {
                SDL_WaitEventTimeout(nullptr, kBackgroundPollMs);
            }
            handleEvents();
            Uint64 now = SDL_GetPerformanceCounter();
            double dt = std::min(double(now - last) / double(frequency), kLongestFrame);
            last = now;
            if (minimised_) continue;
            director->mainLoop(static_cast<float>(dt));
            gl_.swap();
            waitForNextFrame(now, frequency);
        }
        return 0;
    }

private:
    // Without vsync the swap returns at once; sleep the rest of the frame.
    static void waitForNextFrame(Uint64 frameStart, Uint64 frequency) {
        double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(frequency);
        if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000));
    }

    void updateSizes() {
        gl_.windowSize(windowWidth_, windowHeight_);
        int w = 0, h = 0;
        gl_.drawableSize(w, h);
        engine::Director::getInstance()->setFrameSize(engine::Size(float(w), float(h)));
    }

    engine::Vec2 toDesign(int x, int y) const { return windowToDesign(float(x), float(y), windowWidth_, windowHeight_); }

    void handleEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit_ = true; break;
                case SDL_WINDOWEVENT: windowEvent(e.window); break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) finger_.touchDown(toDesign(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    if (finger_.isTouching()) finger_.touchMove(toDesign(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT) finger_.touchUp(toDesign(e.button.x, e.button.y));
                    break;
                case SDL_KEYDOWN:
                    if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                          e.key.keysym.sym == SDLK_AC_BACK))
                        finger_.backKey();
                    break;
                default: break;
            }
        }
    }

    void windowEvent(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: updateSizes(); break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (!minimised_) {
                    minimised_ = true;
                    // A finger cannot stay down on a window that is gone.
                    if (finger_.isTouching()) finger_.touchCancel(engine::Vec2());
                    host_.background();
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                if (minimised_) {
                    minimised_ = false;
                    updateSizes();
                    host_.foreground();
                }
                break;
            default: break;
        }
    }

    GlContext& gl_;
    Host& host_;
    engine::FrameDriver finger_;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool minimised_ = false;
    bool quit_ = false;
};

}  // namespace

int runWindow(const Options& options) {
    std::string why;
    auto gl = GlContext::openWindow("tuffles", static_cast<int>(engine::Director::kDesignWidth),
                                    static_cast<int>(engine::Director::kDesignHeight), why);
    if (!gl) {
        std::fprintf(stderr, "tuffles: cannot open the window: %s\n", why.c_str());
        return 1;
    }
    // Vsync paces the frames where the driver offers it; the player sleeps where it does not.
    SDL_GL_SetSwapInterval(1);

    applyOptions(options);
    if (auto audio = engine::SdlMixerAudio::open(why))
        engine::AudioEngine::instance().setBackend(std::move(audio));
    else
        engine::log("audio: no sound (%s)", why.c_str());

    int exitCode = 0;
    {
        engine::GLES2Renderer renderer;
        auto* director = engine::Director::getInstance();
        director->setRenderer(&renderer);
        // The first surface report launches the library with the window's size in pixels.
        int width = 0, height = 0;
        gl->drawableSize(width, height);
        director->setFrameSize(engine::Size(float(width), float(height)));
        // There is no intro movie to show on the desktop; the quit dialog is a real one.
        HostSetup setup;
        setup.movieEndsAtOnce = true;
        setup.askQuit = [window = gl->window()] { return askQuit(window); };
        auto host = makeHost(options, std::move(setup));
        host->launch();
        exitCode = WindowPlayer(*gl, *host).run();
        director->setRenderer(nullptr);
    }
    engine::AudioEngine::instance().setBackend(nullptr);
    return exitCode;
}

}  // namespace tuffles
