// The window player on SDL's offscreen video driver: it opens its GL ES 2 window, starts the game as
// the host does (the intro movie ends at once on the desktop), plays frames in real time and stops
// when the window is closed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Harness.h"
#include "WindowPlayer.h"
#include "engine/Director.h"

using namespace engine;

namespace tuffles::testing {
namespace {

constexpr unsigned kFramesBeforeClosing = 10;

TEST(WindowPlayer, PlaysFramesUntilTheWindowIsClosed) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Harness harness;
    // The user closes the window once some frames have been played.
    auto closer = Node::create();
    unsigned frames = 0;
    Director::getInstance()->getScheduler().schedule(
        closer.get(), "close",
        [&frames](float) {
            if (++frames != kFramesBeforeClosing)
                return;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        },
        0, kRepeatForever, 0, false);

    EXPECT_EQ(runWindow(Options{}), 0);

    EXPECT_EQ(frames, kFramesBeforeClosing) << "the window closes at the frame it was closed on";
    EXPECT_EQ(harness.count("host", "call", "sendMSG_PlayVedio"), 1u) << harness.traceText();
    EXPECT_EQ(harness.count("native", "entry", "nativePlayMovieEnd"), 1u) << harness.traceText();
    EXPECT_FALSE(harness.events("scene").empty()) << "the first scene runs in the window";
    EXPECT_EQ(Director::getInstance()->getRenderer(), nullptr) << "the window's renderer is gone with it";
}

}  // namespace
}  // namespace tuffles::testing
