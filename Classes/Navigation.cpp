/*
 * Builds a fresh main screen and cross-fades to it; if none can be made, the running scene stays.
 */
#include "Navigation.h"

#include "MainLayer.h"
#include "engine/Director.h"
#include "engine/Transition.h"

using namespace engine;

namespace {
constexpr float kMainScreenFadeSeconds = 0.3f;
}

void goToMainScreen() {
    if (auto main = MainLayer::scene())
        Director::getInstance()->replaceScene(TransitionCrossFade::create(kMainScreenFadeSeconds, main));
}
