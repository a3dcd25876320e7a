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
#include "WindowEvents.h"
#include "engine/Audio.h"
#include "engine/Director.h"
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

// Real time, capped, one frame after another; nothing is drawn while the window is minimised.
int play(GlContext& gl, Host& host) {
    auto* director = engine::Director::getInstance();
    WindowEvents events(host);
    auto updateSizes = [&] {
        int w = 0, h = 0;
        gl.windowSize(w, h);
        events.setWindowSize(w, h);
        gl.drawableSize(w, h);
        director->setFrameSize(engine::Size(float(w), float(h)));
    };
    updateSizes();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director->hasEnded()) {
        if (events.isMinimised()) SDL_WaitEventTimeout(nullptr, kBackgroundPollMs);
        SDL_Event e;
        while (SDL_PollEvent(&e)) events.handle(e);
        if (events.quitRequested()) break;
        if (events.takeResized()) updateSizes();
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = std::min(double(now - last) / double(frequency), kLongestFrame);
        last = now;
        if (events.isMinimised()) continue;
        director->mainLoop(static_cast<float>(dt));
        gl.swap();
        // Without vsync the swap returns at once: sleep the rest of the frame.
        double spent = double(SDL_GetPerformanceCounter() - now) / double(frequency);
        if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000));
    }
    return 0;
}

// The quit dialog the host shows when the game asks whether to leave: true to quit.
bool askToQuit(SDL_Window* window) {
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
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        engine::log("quit dialog: %s", SDL_GetError());
        return false;
    }
    return chosen == kQuit;
}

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
        HostSetup setup;
        // No intro movie plays on the desktop; the game goes on as if it had ended.
        setup.movieEndsAtOnce = true;
        setup.askQuit = [window = gl->window()] { return askToQuit(window); };
        auto host = makeHost(options, std::move(setup));
        host->launch();
        exitCode = play(*gl, *host);
        // The game's scenes give back their textures while the renderer and its context are alive.
        director->reset();
        director->setRenderer(nullptr);
    }
    engine::AudioEngine::instance().setBackend(nullptr);
    return exitCode;
}

}  // namespace tuffles
