#pragma once
// The host as a table of C++ functions under the host's class and method names, for the desktop
// player and the tests, where there is no Java side.
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "engine/HostCalls.h"

namespace engine {

class LocalHostCalls : public HostCalls {
  public:
    void defineVoid(const std::string& className, const std::string& methodName, std::function<void()> fn);
    void defineBool(const std::string& className, const std::string& methodName, std::function<bool()> fn);
    void defineString(const std::string& className, const std::string& methodName,
                      std::function<void(const std::string&)> fn);
    // Removes the method under every signature.
    void remove(const std::string& className, const std::string& methodName);
    bool has(const std::string& className, const std::string& methodName, const std::string& signature) const;

    std::unique_ptr<Method> findStaticMethod(const char* className, const char* methodName,
                                             const char* signature) override;

  private:
    // Takes the text for the string shape; answers the result of the boolean shape.
    using Handler = std::function<bool(const std::string& text)>;
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, Handler> methods_;
};

}  // namespace engine
