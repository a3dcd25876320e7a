#pragma once
// An SDL2 window with an OpenGL ES 2.0 context current on it: a visible one for the player, or a
// hidden one for drawing where there is no display (screenshots, tests).
#include <memory>
#include <string>

struct SDL_Window;

namespace tuffles {

class GlContext {
  public:
    // Empty when a window can be shown here (an X or Wayland display answers), and SDL's video
    // stays initialised for the window; otherwise the one line that says why not and what to run
    // instead.
    static std::string windowDisplayProblem();
    // A visible, resizable window.
    static std::unique_ptr<GlContext> openWindow(const char* title, int width, int height, std::string& why);
    // A hidden surface: SDL's "offscreen" video driver (EGL, Mesa's software GL) first, then the
    // default video driver (an X server such as Xvfb) when that does not work.
    static std::unique_ptr<GlContext> openOffscreen(int width, int height, std::string& why);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    void makeCurrent() const;
    void swap() const;
    // Of the window, in its own coordinates (mouse positions) and in pixels (the viewport).
    void windowSize(int& width, int& height) const;
    void drawableSize(int& width, int& height) const;
    // The SDL video driver in use ("offscreen", "x11", ...).
    std::string videoDriver() const;

  private:
    GlContext() = default;
    static std::unique_ptr<GlContext> open(const char* title, int width, int height, unsigned windowFlags,
                                           std::string& why);
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace tuffles
