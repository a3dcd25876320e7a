/*
 * Passes each call on to the engine's host-call functions with the one activity class filled in,
 * and turns an empty or false outcome into a log line.
 */
#include "JNItools.h"

#include "HostContract.h"
#include "engine/HostCalls.h"
#include "engine/Log.h"

using namespace engine;

namespace {

void reportMissingMethod() {
    log("jni:此方法不存在");
}

}  // namespace

void JNItools::callJavaStaticVoidMathod(const char* methodName) {
    if (!callHostStaticVoid(hostcontract::kActivityClass, methodName))
        reportMissingMethod();
}

bool JNItools::callJavaStaticGetbool(const char* methodName) {
    auto result = callHostStaticBool(hostcontract::kActivityClass, methodName);
    if (!result) {
        reportMissingMethod();
        return false;
    }
    // Reached only with an answer from the host, so false here can also be a real reply.
    return *result;
}

void JNItools::callJavaStaticStringMathod(const char* methodName, const char* text) {
    if (!callHostStaticString(hostcontract::kActivityClass, methodName, text))
        reportMissingMethod();
}

void JNItools::callJavaPaseKeyBack() {
    callJavaStaticVoidMathod(hostcontract::kQuitDialog);
}
