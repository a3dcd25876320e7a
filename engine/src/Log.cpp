#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/Trace.h"
#include "engine/TraceEvents.h"

using engine::events::kLog;

namespace engine {

namespace {
bool gEcho = true;
}

void setLogEcho(bool echo) {
    gEcho = echo;
}

void log(const char* format, ...) {
    char stackBuf[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    va_end(args);
    std::string text;
    if (n < 0) {
        text = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        text.assign(stackBuf, n);
    } else {
        text.resize(n + 1);
        std::vsnprintf(text.data(), text.size(), format, copy);
        text.resize(n);
    }
    va_end(copy);
    if (gEcho)
        std::fprintf(stderr, "%s\n", text.c_str());
    trace(kLog.ev, {{kLog.text, text}});
}

}  // namespace engine
