// The window player on SDL's offscreen video driver: it opens its GL ES 2 window, starts the game as
// the host does (the intro movie ends at once on the desktop), plays frames in real time and stops
// when the window is closed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "Harness.h"
#include "WindowPlayer.h"
#include "engine/Director.h"

using namespace engine;

namespace tuffles::testing {
namespace {

constexpr Uint32 kCloseAfterMs = 500;

Uint32 closeWindow(Uint32, void*) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

TEST(WindowPlayer, PlaysFramesUntilTheWindowIsClosed) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Harness harness;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_TimerID timer = SDL_AddTimer(kCloseAfterMs, closeWindow, nullptr);
    ASSERT_NE(timer, 0) << SDL_GetError();

    EXPECT_EQ(runWindow(Options{}), 0);

    EXPECT_GT(Director::getInstance()->getTotalFrames(), 3u);
    EXPECT_EQ(harness.count("host", "call", "sendMSG_PlayVedio"), 1u) << harness.traceText();
    EXPECT_EQ(harness.count("native", "entry", "nativePlayMovieEnd"), 1u) << harness.traceText();
    EXPECT_FALSE(harness.events("scene").empty()) << "the first scene runs in the window";
    EXPECT_EQ(Director::getInstance()->getRenderer(), nullptr) << "the window's renderer is gone with it";
    SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace tuffles::testing
