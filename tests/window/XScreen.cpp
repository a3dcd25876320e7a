/*
 * Looks at an X display from outside the program under test. The constructor opens one connection,
 * kept as an untyped pointer that x() casts back for each Xlib call, and the destructor closes it.
 * topWindow() and grab() pass that pointer on without a check, so open() has to be true before
 * either is called. Each releases what Xlib allocated for it before returning plain values.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tuffles::testing {

namespace {

Display* x(void* display) {
    return static_cast<Display*>(display);
}

// The bits of one channel of an X pixel, as 0..255.
uint8_t channel(unsigned long pixel, unsigned long mask) {
    // Without this the loop below would find no set bit to stop at.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // With mask 0xff00 the shift is 8, so pixel 0x123456 gives 0x34.
    return static_cast<uint8_t>((pixel & mask) >> shift);
}

}  // namespace

XScreen::XScreen(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XScreen::~XScreen() {
    if (display_)
        XCloseDisplay(x(display_));
}

std::optional<ScreenWindow> XScreen::topWindow(const std::string& title) const {
    Window root = DefaultRootWindow(x(display_)), parent = 0, *children = nullptr;
    unsigned count = 0;
    std::optional<ScreenWindow> found;
    if (!XQueryTree(x(display_), root, &root, &parent, &children, &count))
        return found;
    // Only direct children of the root are looked at, and the first match ends the loop.
    for (unsigned i = 0; i < count && !found; ++i) {
        // The title's bytes as they are: SDL names its windows in UTF-8, which XFetchName does not read.
        XTextProperty name{};
        XWindowAttributes a{};
        if (XGetWMName(x(display_), children[i], &name) && name.value &&
            title == std::string(reinterpret_cast<const char*>(name.value), name.nitems) &&
            XGetWindowAttributes(x(display_), children[i], &a) && a.map_state == IsViewable)
            found = ScreenWindow{children[i], a.x, a.y, a.width, a.height};
        // Runs on each pass, match or not, since the name is allocated before the title is
        // compared.
        if (name.value)
            XFree(name.value);
    }
    if (children)
        XFree(children);
    return found;
}

engine::Image XScreen::grab() const {
    Window root = DefaultRootWindow(x(display_));
    XWindowAttributes a{};
    XGetWindowAttributes(x(display_), root, &a);
    engine::Image image;
    XImage* shot = XGetImage(x(display_), root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    // A failed capture returns the image with no pixels added.
    if (!shot)
        return image;
    image.width = a.width;
    image.height = a.height;
    image.rgba.reserve(static_cast<size_t>(a.width) * a.height * 4);
    for (int row = 0; row < a.height; ++row)
        for (int col = 0; col < a.width; ++col) {
            unsigned long p = XGetPixel(shot, col, row);
            image.rgba.insert(image.rgba.end(), {channel(p, shot->red_mask), channel(p, shot->green_mask),
                                                 channel(p, shot->blue_mask), 255});
        }
    XDestroyImage(shot);
    return image;
}

}  // namespace tuffles::testing
