#include "WindowEvents.h"

#include "engine/Director.h"

namespace tuffles {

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

engine::Vec2 WindowEvents::toDesign(int x, int y) const {
    return windowToDesign(float(x), float(y), windowWidth_, windowHeight_);
}

bool WindowEvents::takeResized() {
    bool resized = resized_;
    resized_ = false;
    return resized;
}

void WindowEvents::handle(const SDL_Event& e) {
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
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            if (!e.key.repeat && (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK))
                finger_.backKey();
            break;
        }
        default: break;
    }
}

void WindowEvents::windowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: resized_ = true; break;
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
                resized_ = true;
                host_.foreground();
            }
            break;
        default: break;
    }
}

}  // namespace tuffles
