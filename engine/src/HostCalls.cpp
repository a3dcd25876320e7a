/*
 * Calls static methods of the host, found by class name, method name and signature. The HostCalls
 * object given to setCurrent does the lookup, and the three call functions share find, then trace
 * and make the call. With no object set or no method found, nothing is traced and the caller gets
 * false or nullopt.
 */
#include "engine/HostCalls.h"

#include "engine/Trace.h"
#include "engine/TraceEvents.h"

using engine::events::kHost;

namespace engine {

namespace {

// Not owned: setCurrent neither copies nor deletes it, so the object must stay alive until it is
// replaced or set to null.
HostCalls* gCurrent = nullptr;

std::unique_ptr<HostCalls::Method> find(const char* className, const char* methodName,
                                        const char* signature) {
    if (!gCurrent || !className || !methodName)
        return nullptr;
    return gCurrent->findStaticMethod(className, methodName, signature);
}

}  // namespace

HostCalls* HostCalls::current() {
    return gCurrent;
}

void HostCalls::setCurrent(HostCalls* calls) {
    gCurrent = calls;
}

// The event is written before the call so that what the host does in answer (a movie end reported at
// once, say) follows it in the trace.
bool callHostStaticVoid(const char* className, const char* methodName) {
    auto method = find(className, methodName, kHostSignatureVoid);
    if (!method)
        return false;
    trace(kHost.ev, {{kHost.call, methodName}});
    method->callVoid();
    return true;
}

std::optional<bool> callHostStaticBool(const char* className, const char* methodName) {
    auto method = find(className, methodName, kHostSignatureBool);
    if (!method)
        return std::nullopt;
    // Here the call comes before the event, which carries the result.
    bool result = method->callBool();
    trace(kHost.ev, {{kHost.call, methodName}, {kHost.result, result}});
    return result;
}

bool callHostStaticString(const char* className, const char* methodName, const char* text) {
    auto method = find(className, methodName, kHostSignatureString);
    if (!method)
        return false;
    trace(kHost.ev, {{kHost.call, methodName}, {kHost.arg, text ? text : ""}});
    method->callString(text ? text : "");
    return true;
}

}  // namespace engine
