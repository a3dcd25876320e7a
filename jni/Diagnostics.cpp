// Natives of com.zavelo.english.tuffles.TufflesDiagnostics: what a Java host test needs to watch the
// library from outside — the trace written to a file, the engine's start-up state, and the host-call
// shapes driven directly. The game never calls them.
#include <jni.h>

#include <fstream>
#include <memory>
#include <string>

#include "ANDROIDPlayMovie.h"
#include "JNItools.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace {

struct TraceFile {
    std::ofstream out;
    int sink = -1;
};
std::unique_ptr<TraceFile> gTraceFile;

// The UTF-8 text of a Java string, released at once.
std::string utf8(JNIEnv* env, jstring s) {
    if (!s)
        return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars)
        return {};
    std::string text(chars);
    env->ReleaseStringUTFChars(s, chars);
    return text;
}

void stopTrace() {
    if (!gTraceFile)
        return;
    engine::Trace::instance().removeSink(gTraceFile->sink);
    gTraceFile.reset();
}

}  // namespace

extern "C" {

// Writes the trace (JSON Lines) to the file from now on; null or "" stops it. Answers whether the file
// could be opened.
JNIEXPORT jboolean JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeTraceTo(JNIEnv* env,
                                                                                            jclass,
                                                                                            jstring path) {
    stopTrace();
    std::string file = utf8(env, path);
    if (file.empty())
        return JNI_TRUE;
    auto traceFile = std::make_unique<TraceFile>();
    traceFile->out.open(file, std::ios::trunc);
    if (!traceFile->out)
        return JNI_FALSE;
    std::ofstream* out = &traceFile->out;
    traceFile->sink = engine::Trace::instance().addSink([out](const std::string& line) {
        *out << line << '\n';
        out->flush();
    });
    gTraceFile = std::move(traceFile);
    engine::setLogEcho(false);
    return JNI_TRUE;
}

// The class of the running scene, or null when none runs.
JNIEXPORT jstring JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeRunningScene(JNIEnv* env,
                                                                                                jclass) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? env->NewStringUTF(scene->className().c_str()) : nullptr;
}

// Whether a movie controller waits for the movie's end (sharePlayer is set).
JNIEXPORT jboolean JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeMoviePending(JNIEnv*,
                                                                                                 jclass) {
    return ANDROIDPlayMovie::sharePlayer() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeDirectorPaused(JNIEnv*,
                                                                                                   jclass) {
    return engine::Director::getInstance()->isPaused() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL
Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeDirectorAnimating(JNIEnv*, jclass) {
    return engine::Director::getInstance()->isAnimating() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeDirectorEnded(JNIEnv*,
                                                                                                  jclass) {
    return engine::Director::getInstance()->hasEnded() ? JNI_TRUE : JNI_FALSE;
}

// The host-call shapes, as the game makes them.
JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeCallVoid(JNIEnv* env, jclass,
                                                                                         jstring method) {
    JNItools::callJavaStaticVoidMathod(utf8(env, method).c_str());
}

JNIEXPORT jboolean JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeCallBool(JNIEnv* env,
                                                                                             jclass,
                                                                                             jstring method) {
    return JNItools::callJavaStaticGetbool(utf8(env, method).c_str()) ? JNI_TRUE : JNI_FALSE;
}

// The string shape, `times` times within this one native call.
JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeCallString(
    JNIEnv* env, jclass, jstring method, jstring text, jint times) {
    std::string name = utf8(env, method);
    std::string arg = utf8(env, text);
    for (jint i = 0; i < times; ++i) JNItools::callJavaStaticStringMathod(name.c_str(), arg.c_str());
}

JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeCallKeyBack(JNIEnv*, jclass) {
    JNItools::callJavaPaseKeyBack();
}

}  // extern "C"
