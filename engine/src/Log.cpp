/*
 * Formats printf-style messages, echoes them to stderr and, in builds with logcat, to the Android
 * log, and writes them to the trace. Turning the echo off leaves the trace entry in place.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/Trace.h"
#include "engine/TraceEvents.h"

using engine::events::kLog;

#ifdef TUFFLES_LOGCAT
#include <android/log.h>
#endif

namespace engine {

namespace {
bool gEcho = true;

#ifdef TUFFLES_LOGCAT
// What a phone shows of the library: adb logcat -s tuffles.
constexpr const char* kLogcatTag = "tuffles";
#endif

void echoLine(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
#ifdef TUFFLES_LOGCAT
    __android_log_write(ANDROID_LOG_INFO, kLogcatTag, text.c_str());
#endif
}
}  // namespace

void setLogEcho(bool echo) {
    gEcho = echo;
}

void log(const char* format, ...) {
    char stackBuf[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    va_end(args);
    std::string text;
    if (n < 0) {
        text = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        text.assign(stackBuf, n);
    } else {
        // n does not count the closing zero: 511 characters fit the stack buffer, 512 need this
        // second pass with 513 bytes.
        text.resize(n + 1);
        std::vsnprintf(text.data(), text.size(), format, copy);
        text.resize(n);
    }
    va_end(copy);
    if (gEcho)
        echoLine(text);
    trace(kLog.ev, {{kLog.text, text}});
}

}  // namespace engine
