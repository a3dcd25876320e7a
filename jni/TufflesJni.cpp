// The library's JNI entry: the load, the host renderer's natives (class
// com.zavelo.english.tuffles.TufflesRenderer) and the three native entry points of
// com.zavelo.nativetools.AndroidToolsForNative. All of them arrive on the host's renderer thread,
// which is the engine's main thread.
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "AudioSetup.h"
#include "GlSurface.h"
#include "NativeEntry.h"
#include "engine/Director.h"
#include "engine/JniHostCalls.h"

namespace {

using FrameClock = std::chrono::steady_clock;

// A stall (the host paused drawing, a debugger) must not jump the game ahead by seconds.
constexpr double kLongestFrame = 0.25;

// The time of the last frame; none right after a surface report or a resume, when the next frame
// takes one frame interval.
std::optional<FrameClock::time_point> gLastFrame;

float nextFrameSeconds() {
    auto now = FrameClock::now();
    double seconds = engine::Director::getInstance()->getAnimationInterval();
    if (gLastFrame)
        seconds = std::min(std::chrono::duration<double>(now - *gLastFrame).count(), kLongestFrame);
    gLastFrame = now;
    return static_cast<float>(seconds);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::jni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

// ---- com.zavelo.english.tuffles.TufflesRenderer ----

// onSurfaceCreated / onSurfaceChanged: the surface's size in pixels.
JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                                  jint height) {
    tuffles::jni::prepareRenderer();
    tuffles::jni::prepareAudio();
    gLastFrame.reset();
    NativeEntry::surfaceCreated(width, height);
}

// onDrawFrame.
JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesRenderer_nativeRender(JNIEnv*, jclass) {
    NativeEntry::drawFrame(nextFrameSeconds());
}

// Touches: the pointer id and its position in surface pixels, origin top-left.
JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesRenderer_nativeTouchesBegin(JNIEnv*, jclass,
                                                                                          jint id, jfloat x,
                                                                                          jfloat y) {
    NativeEntry::touchBegin(id, x, y);
}

JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesRenderer_nativeTouchesMove(JNIEnv*, jclass,
                                                                                         jint id, jfloat x,
                                                                                         jfloat y) {
    NativeEntry::touchMove(id, x, y);
}

JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesRenderer_nativeTouchesEnd(JNIEnv*, jclass,
                                                                                        jint id, jfloat x,
                                                                                        jfloat y) {
    NativeEntry::touchEnd(id, x, y);
}

JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesRenderer_nativeTouchesCancel(JNIEnv*, jclass,
                                                                                           jint id, jfloat x,
                                                                                           jfloat y) {
    NativeEntry::touchCancel(id, x, y);
}

JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesRenderer_nativeKeyBack(JNIEnv*, jclass) {
    NativeEntry::keyBack();
}

// The activity's onPause / onResume.
JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesRenderer_nativeOnPause(JNIEnv*, jclass) {
    NativeEntry::pause();
}

JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesRenderer_nativeOnResume(JNIEnv*, jclass) {
    gLastFrame.reset();
    NativeEntry::resume();
}

// ---- com.zavelo.nativetools.AndroidToolsForNative ----

JNIEXPORT void JNICALL Java_com_zavelo_nativetools_AndroidToolsForNative_nativePlayMovieEnd(JNIEnv*, jclass) {
    NativeEntry::nativePlayMovieEnd();
}

JNIEXPORT void JNICALL Java_com_zavelo_nativetools_AndroidToolsForNative_nativeCloseApp(JNIEnv*, jclass) {
    NativeEntry::nativeCloseApp();
}

JNIEXPORT void JNICALL Java_com_zavelo_nativetools_AndroidToolsForNative_nativeCancleCloseApp(JNIEnv*,
                                                                                              jclass) {
    NativeEntry::nativeCancleCloseApp();
}

}  // extern "C"
