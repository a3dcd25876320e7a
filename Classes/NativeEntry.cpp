#include "NativeEntry.h"

#include <map>
#include <memory>

#include "ANDROIDPlayMovie.h"
#include "AppDelegate.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"
#include "engine/Trace.h"
#include "engine/TraceEvents.h"

using engine::events::kNative;

using namespace engine;

namespace {

std::unique_ptr<AppDelegate> gDelegate;
// The fingers that are down, by the host's pointer id.
std::map<int, std::unique_ptr<Touch>> gTouches;

void traceEntry(const char* entry) {
    trace(kNative.ev, {{kNative.entry, entry}});
}

Vec2 toDesign(float x, float y) {
    return Director::getInstance()->convertToGL(Vec2(x, y));
}

// Moves a known finger and hands it to the dispatcher; an end or cancel also forgets it.
template <class Deliver>
void deliver(int id, float x, float y, bool lifts, Deliver deliverTouch) {
    auto it = gTouches.find(id);
    if (it == gTouches.end())
        return;
    it->second->moveTo(toDesign(x, y));
    std::unique_ptr<Touch> touch;
    Touch* current = it->second.get();
    if (lifts) {
        touch = std::move(it->second);
        gTouches.erase(it);
    }
    deliverTouch(Director::getInstance()->getTouchDispatcher(), current);
}

}  // namespace

void NativeEntry::surfaceCreated(int width, int height) {
    auto* director = Director::getInstance();
    // A director ended by the quit dialog is a closed application, but the host's process may live on:
    // opening the app again reports a new surface in a new drawing context, and the app starts afresh.
    if (director->hasEnded()) {
        director->reset();
        if (Renderer* renderer = director->getRenderer()) {
            renderer->invalidateContext();
            renderer->reloadAll();
        }
    }
    if (!director->hasView()) {
        director->setFrameSize(Size(static_cast<float>(width), static_cast<float>(height)));
        gTouches.clear();
        gDelegate.reset();
        gDelegate = std::make_unique<AppDelegate>();
        gDelegate->run();
        return;
    }
    // The old context went with everything in it: shaders, buffers and textures are made again in
    // the new one, and the renderer starts again from its default drawing state.
    if (Renderer* renderer = director->getRenderer()) {
        renderer->invalidateContext();
        renderer->reloadAll();
    }
    NotificationCenter::instance().postNotification(kEventComeToForeground);
}

void NativeEntry::drawFrame(float seconds) {
    Director::getInstance()->mainLoop(seconds);
}

void NativeEntry::touchBegin(int id, float x, float y) {
    // A pointer id the host reuses without an end: the old finger is dropped.
    auto& slot = gTouches[id];
    slot = std::make_unique<Touch>(id, toDesign(x, y));
    Director::getInstance()->getTouchDispatcher().touchBegan(slot.get());
}

void NativeEntry::touchMove(int id, float x, float y) {
    deliver(id, x, y, false, [](TouchDispatcher& d, Touch* t) { d.touchMoved(t); });
}

void NativeEntry::touchEnd(int id, float x, float y) {
    deliver(id, x, y, true, [](TouchDispatcher& d, Touch* t) { d.touchEnded(t); });
}

void NativeEntry::touchCancel(int id, float x, float y) {
    deliver(id, x, y, true, [](TouchDispatcher& d, Touch* t) { d.touchCancelled(t); });
}

void NativeEntry::keyBack() {
    Director::getInstance()->dispatchBackKey();
}

void NativeEntry::pause() {
    if (auto* app = Application::getInstance())
        app->applicationDidEnterBackground();
    // After the game's own pause and stop calls, so nothing sounds while the app is hidden.
    AudioEngine::instance().pauseDevice();
}

void NativeEntry::resume() {
    if (auto* app = Application::getInstance())
        app->applicationWillEnterForeground();
    AudioEngine::instance().resumeDevice();
}

void NativeEntry::nativePlayMovieEnd() {
    traceEntry("nativePlayMovieEnd");
    log("########ANDROIDPlayMovie  removeMoviePlayer");
    auto* player = ANDROIDPlayMovie::sharePlayer();
    if (!player) {
        // The host reports the end once; a further report has nothing left to start.
        log("ANDROIDPlayMovie: no movie is pending, the report is ignored");
        return;
    }
    player->moviePlayEnd();
}

void NativeEntry::nativeCloseApp() {
    traceEntry("nativeCloseApp");
    Director::getInstance()->end();
}

void NativeEntry::nativeCancleCloseApp() {
    traceEntry("nativeCancleCloseApp");
    Director::getInstance()->resume();
}
