/*
 * Opens an SDL window with an OpenGL ES 2 context and ties the lifetime of both to one object.
 * Both public openers go through open(), which stops at the first step that fails, puts the reason
 * in why and returns null. Each object holds one count on SDL's video subsystem, which the
 * destructor gives back after the context and the window.
 */
#include "GlContext.h"

#include <SDL.h>

namespace tuffles {

namespace {

constexpr int kColorBits = 8;

// Has to run before SDL_CreateWindow, because SDL chooses the window's pixel format from these
// attributes. The colour sizes are minimums, so the driver may give more bits.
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
    // From here on an early return runs the destructor, which balances the SDL_InitSubSystem
    // above. A failed init returns before there is an object, so it is not balanced by mistake.
    // The constructor is private, hence plain new instead of make_unique.
    std::unique_ptr<GlContext> gl(new GlContext);
    gl->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | windowFlags);
    if (!gl->window_) {
        why = std::string("window: ") + SDL_GetError();
        return nullptr;
    }
    // Creating the context also makes it current on this thread, so callers can draw without
    // calling makeCurrent() first.
    gl->context_ = SDL_GL_CreateContext(gl->window_);
    if (!gl->context_) {
        why = std::string("GL ES 2 context: ") + SDL_GetError();
        return nullptr;
    }
    return gl;
}

std::unique_ptr<GlContext> GlContext::openWindow(const char* title, int width, int height, std::string& why) {
    return open(title, width, height, SDL_WINDOW_RESIZABLE, why);
}

std::unique_ptr<GlContext> GlContext::openOffscreen(int width, int height, std::string& why) {
    // A driver named in SDL_VIDEODRIVER still wins over this default.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    auto gl = open("tuffles", width, height, SDL_WINDOW_HIDDEN, why);
    if (gl)
        return gl;
    // The second attempt overwrites why, so the first reason is kept for the joint message. When
    // the second attempt succeeds, why still holds the first failure, so callers must go by the
    // returned pointer and not by the text.
    std::string offscreenWhy = why;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    gl = open("tuffles", width, height, SDL_WINDOW_HIDDEN, why);
    if (!gl)
        why = "offscreen driver: " + offscreenWhy + "; default driver: " + why;
    return gl;
}

// Either member may be null after a partly failed open(). The context goes before the window it
// was created for, and the subsystem last.
GlContext::~GlContext() {
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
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
    const char* name = SDL_GetCurrentVideoDriver();
    // SDL answers null while no video driver is initialized, and a std::string must not be built
    // from null.
    return name ? name : "";
}

}  // namespace tuffles
