#include "Navigation.h"

#include "engine/Director.h"
#include "engine/Transition.h"

using namespace engine;

namespace {
constexpr float kMainScreenFadeSeconds = 0.3f;
}

RefPtr<Scene> newMainScreenScene() {
    return Scene::create();
}

void goToMainScreen() {
    Director::getInstance()->replaceScene(
        TransitionCrossFade::create(kMainScreenFadeSeconds, newMainScreenScene()));
}
