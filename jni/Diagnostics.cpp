// Natives of com.zavelo.english.tuffles.TufflesDiagnostics: what a Java host test needs to watch the
// library from outside — the trace written to a file, the engine's start-up state, and the host-call
// shapes driven directly. The game never calls them.
#include <jni.h>

#include <fstream>
#include <memory>
#include <string>

#include "ANDROIDPlayMovie.h"
#include "JNItools.h"
#include "NativeEntry.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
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

// Depth first, the first visible node under `node` with the tag (any tag when kAnyTag) showing the
// frame (any frame when empty); a hidden node hides its children too.
constexpr jint kAnyTag = -1;
const engine::Node* findVisible(const engine::Node* node, jint tag, const std::string& frame) {
    if (!node->isVisible())
        return nullptr;
    if ((tag == kAnyTag || node->getTag() == tag) && (frame.empty() || node->displayName() == frame))
        return node;
    for (const auto& child : node->getChildren())
        if (const engine::Node* found = findVisible(child.get(), tag, frame))
            return found;
    return nullptr;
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

// The asset folder and the writable folder, which on a device come with the app's package.
JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeUseFolders(JNIEnv* env,
                                                                                           jclass,
                                                                                           jstring assets,
                                                                                           jstring writable) {
    engine::FileUtils::instance().setSearchPaths({utf8(env, assets)});
    engine::FileUtils::instance().setWritablePath(utf8(env, writable));
}

// `count` frames of exactly one frame interval each, so that a host test can play in virtual time.
JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeFrames(JNIEnv*, jclass,
                                                                                       jint count) {
    const auto seconds = static_cast<float>(engine::Director::getInstance()->getAnimationInterval());
    for (jint i = 0; i < count; ++i) NativeEntry::drawFrame(seconds);
}

// The world box {x, y, width, height} in design points of the first visible node of the running scene
// with the tag (-1: any) showing the frame (null: any), or null when there is none.
JNIEXPORT jfloatArray JNICALL Java_com_zavelo_english_tuffles_TufflesDiagnostics_nativeBoxOf(JNIEnv* env,
                                                                                             jclass, jint tag,
                                                                                             jstring frame) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const engine::Node* node = scene ? findVisible(scene, tag, utf8(env, frame)) : nullptr;
    if (!node)
        return nullptr;
    engine::Rect box = node->nodeToWorldTransform().applyToRect(
        engine::Rect(0, 0, node->getContentSize().width, node->getContentSize().height));
    const jfloat values[] = {box.origin.x, box.origin.y, box.size.width, box.size.height};
    jfloatArray result = env->NewFloatArray(4);
    if (result)
        env->SetFloatArrayRegion(result, 0, 4, values);
    return result;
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
