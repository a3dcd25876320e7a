#pragma once
// An X display as a user sees it: its top-level windows and the pixels on the screen. Xlib stays in
// XScreen.cpp, away from the test sources (its macros clash with GoogleTest's names).
#include <optional>
#include <string>

#include "engine/Image.h"

namespace tuffles::testing {

struct ScreenWindow {
    unsigned long id = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;
};

class XScreen {
  public:
    explicit XScreen(const std::string& display);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    bool open() const { return display_ != nullptr; }

    // The mapped top-level window with exactly this title.
    std::optional<ScreenWindow> topWindow(const std::string& title) const;
    // The whole screen.
    engine::Image grab() const;

  private:
    void* display_;
};

}  // namespace tuffles::testing
