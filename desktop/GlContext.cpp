/*
 * Opens an SDL window with an OpenGL ES 2.0 context and steers which video driver shows it. The
 * public ways in set SDL's driver hint first and then go through open(), because SDL reads that
 * hint only when its video subsystem starts. The window, the context and one reference on the
 * video subsystem belong to the object, and the destructor gives them back. A failure comes back
 * as a null pointer, with the reason in why.
 */
#include "GlContext.h"

#include <SDL.h>

#include <cstdlib>

namespace tuffles {

namespace {

constexpr int kColorBits = 8;

struct DisplayDriver {
    const char* variable;  // names the display the driver shows its windows on
    const char* driver;
};
constexpr DisplayDriver kDisplayDrivers[] = {{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}};

// Only the drivers whose display is named: without this SDL falls back to its offscreen driver when
// no display answers, and the game plays unseen. SDL_VIDEODRIVER, when set, still wins.
void preferDisplayDrivers() {
    // SDL tries the drivers of a comma-separated list in order: with both variables set the hint
    // is "x11,wayland", with only WAYLAND_DISPLAY it is "wayland". A variable that is set but
    // empty counts as not set.
    std::string drivers;
    for (const DisplayDriver& d : kDisplayDrivers)
        if (const char* value = std::getenv(d.variable); value && *value)
            drivers += std::string(drivers.empty() ? "" : ",") + d.driver;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

std::string namedDisplays() {
    std::string named;
    for (const DisplayDriver& d : kDisplayDrivers)
        if (const char* value = std::getenv(d.variable); value && *value)
            named += std::string(named.empty() ? "" : ", ") + d.variable + "=" + value;
    return named;
}

// SDL accepts these attributes only once its video subsystem is up, and uses them when it creates
// the window and the context, so open() calls this between the two.
void requestGles2() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kColorBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kColorBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kColorBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, kColorBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

std::unique_ptr<GlContext> GlContext::open(const char* title, int width, int height, unsigned windowFlags,
                                           std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("video: ") + SDL_GetError();
        return nullptr;
    }
    requestGles2();
    // From here on the object owns the video reference taken above, so an early return below also
    // releases whatever was already made.
    std::unique_ptr<GlContext> gl(new GlContext);
    gl->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | windowFlags);
    if (!gl->window_) {
        // The error text is copied before the return, because the destructor makes further SDL
        // calls that could replace it.
        why = std::string("window: ") + SDL_GetError();
        return nullptr;
    }
    gl->context_ = SDL_GL_CreateContext(gl->window_);
    if (!gl->context_) {
        why = std::string("GL ES 2 context: ") + SDL_GetError();
        return nullptr;
    }
    return gl;
}

std::string GlContext::windowDisplayProblem() {
    constexpr const char* kInstead =
        "; without a window, run a script with --headless, or scripts/play for the headless tour";
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const std::string named = namedDisplays();
    // A driver named in SDL_VIDEODRIVER is worth a try even when neither display variable is set.
    if (named.empty() && !(chosen && *chosen))
        return std::string("no display: neither DISPLAY nor WAYLAND_DISPLAY is set") + kInstead;
    preferDisplayDrivers();
    // Kept up on success: an X server whose last client leaves resets, and would refuse the
    // window's own connection for a moment.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return {};
    // When named is empty here, the test above has made sure that chosen is not null.
    return "no display: " + (named.empty() ? std::string("SDL_VIDEODRIVER=") + chosen : named) +
           " cannot be opened (" + SDL_GetError() + ")" + kInstead;
}

std::unique_ptr<GlContext> GlContext::openWindow(const char* title, int width, int height, std::string& why) {
    preferDisplayDrivers();
    return open(title, width, height, SDL_WINDOW_RESIZABLE, why);
}

std::unique_ptr<GlContext> GlContext::openOffscreen(int width, int height, std::string& why) {
    // A driver named in SDL_VIDEODRIVER still wins over this default.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    auto gl = open("tuffles", width, height, SDL_WINDOW_HIDDEN, why);
    if (gl)
        return gl;
    // The second try overwrites why, so the first reason is kept for the joint message. The failed
    // open() has dropped its video reference; unless another is held, SDL starts video again and
    // picks a driver anew.
    std::string offscreenWhy = why;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    gl = open("tuffles", width, height, SDL_WINDOW_HIDDEN, why);
    if (!gl)
        why = "offscreen driver: " + offscreenWhy + "; default driver: " + why;
    return gl;
}

GlContext::~GlContext() {
    // Either handle may still be null when open() gave up halfway. The context goes before the
    // window it was created for.
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    // SDL counts these references, so video stays up while another one is held, such as the one
    // windowDisplayProblem() leaves.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::makeCurrent() const {
    SDL_GL_MakeCurrent(window_, context_);
}

void GlContext::swap() const {
    SDL_GL_SwapWindow(window_);
}

void GlContext::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void GlContext::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

std::string GlContext::videoDriver() const {
    // SDL answers null while video is not initialised, and a std::string must not be built from
    // null.
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

}  // namespace tuffles
