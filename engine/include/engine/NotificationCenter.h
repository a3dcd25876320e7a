/*
 * Files callbacks under an owner and a name; a post carries only the name, so each callback must
 * capture whatever else it needs.
 */
#pragma once
// Engine-wide named notifications ("event_come_to_foreground").
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

class NotificationCenter {
  public:
    static NotificationCenter& instance();
    // One observer per (owner, name); adding again replaces it.
    void addObserver(const void* owner, const std::string& name, std::function<void()> callback);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    void postNotification(const std::string& name);

  private:
    struct Observer {
        // Keeps nothing alive: an owner its callback uses must remove its observers before it
        // dies.
        const void* owner;
        std::string name;
        std::function<void()> callback;
        bool removed = false;
    };
    // Shared pointers let an entry outlive its place here, so code still holding one can read
    // `removed`.
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
