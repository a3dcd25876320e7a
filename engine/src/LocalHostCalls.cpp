/*
 * Answers host calls with functions registered in this process, keyed by class name, method name
 * and signature. The define calls wrap each function into one common form, text in and bool out,
 * so one map and one method class serve void, bool and string calls alike. findStaticMethod looks
 * up the key and returns a method object that the caller owns.
 */
#include "engine/LocalHostCalls.h"

#include <utility>

namespace engine {

namespace {

// Passes an empty text where the call has none and drops the result where the caller expects none.
class LocalMethod : public HostCalls::Method {
  public:
    explicit LocalMethod(std::function<bool(const std::string&)> handler) : handler_(std::move(handler)) {}
    void callVoid() override { handler_({}); }
    bool callBool() override { return handler_({}); }
    void callString(const char* text) override { handler_(text ? text : ""); }

  private:
    std::function<bool(const std::string&)> handler_;
};

}  // namespace

void LocalHostCalls::defineVoid(const std::string& className, const std::string& methodName,
                                std::function<void()> fn) {
    // Defining the same key again replaces the earlier function. An empty function is accepted:
    // the method is then found and does nothing.
    methods_[{className, methodName, kHostSignatureVoid}] = [fn = std::move(fn)](const std::string&) {
        if (fn)
            fn();
        return false;
    };
}

void LocalHostCalls::defineBool(const std::string& className, const std::string& methodName,
                                std::function<bool()> fn) {
    methods_[{className, methodName, kHostSignatureBool}] = [fn = std::move(fn)](const std::string&) {
        // Calling an empty std::function would throw, so it answers false.
        return fn ? fn() : false;
    };
}

void LocalHostCalls::defineString(const std::string& className, const std::string& methodName,
                                  std::function<void(const std::string&)> fn) {
    methods_[{className, methodName, kHostSignatureString}] = [fn = std::move(fn)](const std::string& text) {
        if (fn)
            fn(text);
        return false;
    };
}

// Ignores the signature: void, bool and string methods of this name all go at once.
void LocalHostCalls::remove(const std::string& className, const std::string& methodName) {
    std::erase_if(methods_, [&](const auto& entry) {
        return std::get<0>(entry.first) == className && std::get<1>(entry.first) == methodName;
    });
}

bool LocalHostCalls::has(const std::string& className, const std::string& methodName,
                         const std::string& signature) const {
    return methods_.contains({className, methodName, signature});
}

std::unique_ptr<HostCalls::Method> LocalHostCalls::findStaticMethod(const char* className,
                                                                    const char* methodName,
                                                                    const char* signature) {
    // The signature counts as much as the names, so a method defined under one signature is not
    // found under another.
    auto it = methods_.find({className, methodName, signature});
    if (it == methods_.end())
        return nullptr;
    // The method holds its own copy of the function, so a host that redefines or removes methods
    // from inside a call does not pull the function out from under it.
    return std::make_unique<LocalMethod>(it->second);
}

}  // namespace engine
