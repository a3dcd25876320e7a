#pragma once
// Calls from the library to static methods of a host class (the Android activity), by class name,
// method name and JNI signature. The method is looked up again on every call, so a host that lacks
// it is noticed each time and the call is skipped. Every call that reaches the host is traced as a
// `host` event.
#include <memory>
#include <optional>

namespace engine {

inline constexpr const char* kHostSignatureVoid = "()V";
inline constexpr const char* kHostSignatureBool = "()Z";
inline constexpr const char* kHostSignatureString = "(Ljava/lang/String;)V";

// One way of reaching the host: JNI on the device, a table of functions on the desktop and in tests.
class HostCalls {
  public:
    // A static method found by a look-up, callable once in the shape of its signature.
    class Method {
      public:
        virtual ~Method() = default;
        virtual void callVoid() = 0;
        virtual bool callBool() = 0;
        // The UTF-8 text is handed over as a new host string, released after the call.
        virtual void callString(const char* text) = 0;
    };

    virtual ~HostCalls() = default;
    // Null when the class has no static method of that name and signature.
    virtual std::unique_ptr<Method> findStaticMethod(const char* className, const char* methodName,
                                                     const char* signature) = 0;

    // The process-wide implementation the game's calls go through; null means no host, where every
    // method is missing. Not owned.
    static HostCalls* current();
    static void setCurrent(HostCalls* calls);
};

// The three call shapes. Each answers false (no value for the boolean shape) when the method is
// missing; the call is then not made.
bool callHostStaticVoid(const char* className, const char* methodName);
std::optional<bool> callHostStaticBool(const char* className, const char* methodName);
bool callHostStaticString(const char* className, const char* methodName, const char* text);

}  // namespace engine
