#include "Navigation.h"

#include "MainLayer.h"
#include "engine/Director.h"
#include "engine/Transition.h"

using namespace engine;

namespace {
constexpr float kMainScreenFadeSeconds = 0.3f;
}

void goToMainScreen() {
    Director::getInstance()->replaceScene(TransitionCrossFade::create(kMainScreenFadeSeconds, MainLayer::scene()));
}
