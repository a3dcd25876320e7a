#include "ANDROIDPlayMovie.h"

#include "HostContract.h"
#include "JNItools.h"
#include "engine/Director.h"

using namespace engine;

namespace {
ANDROIDPlayMovie* gPlayer = nullptr;
}

ANDROIDPlayMovie* ANDROIDPlayMovie::create(Scene* scene) {
    delete gPlayer;
    gPlayer = new ANDROIDPlayMovie(scene);
    return gPlayer;
}

ANDROIDPlayMovie* ANDROIDPlayMovie::sharePlayer() {
    return gPlayer;
}

ANDROIDPlayMovie::~ANDROIDPlayMovie() {
    // A controller discarded before its movie ended still holds the scene's reference.
    if (pendingScene)
        pendingScene->release();
    if (gPlayer == this)
        gPlayer = nullptr;
}

void ANDROIDPlayMovie::PlayVideo() {
    // A host may report the movie's end from inside this call, which destroys the controller: nothing
    // may touch it afterwards.
    JNItools::callJavaStaticVoidMathod(hostcontract::kPlayVideo);
}

void ANDROIDPlayMovie::moviePlayEnd() {
    Director::getInstance()->runWithScene(RefPtr<Scene>(pendingScene));
    pendingScene->release();
    pendingScene = nullptr;
    delete this;
}
