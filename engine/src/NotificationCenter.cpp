/*
 * Delivers named notifications straight away, on the caller's stack, to callbacks registered per
 * owner and name, in registration order.
 */
#include "engine/NotificationCenter.h"

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name,
                                     std::function<void()> callback) {
    // Registering the same owner and name again replaces the earlier callback and moves it to the
    // back of the order.
    removeObserver(owner, name);
    observers_.push_back(std::make_shared<Observer>(Observer{owner, name, std::move(callback)}));
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    std::erase_if(observers_, [&](auto& o) {
        bool match = o->owner == owner && o->name == name;
        if (match)
            o->removed = true;
        return match;
    });
}

void NotificationCenter::removeAllObservers(const void* owner) {
    std::erase_if(observers_, [&](auto& o) {
        bool match = o->owner == owner;
        if (match)
            o->removed = true;
        return match;
    });
}

void NotificationCenter::postNotification(const std::string& name) {
    // Callbacks may add or remove observers: the copy keeps this loop valid, and the removed flag
    // silences those dropped midway.
    auto snapshot = observers_;
    for (auto& o : snapshot)
        if (!o->removed && o->name == name)
            o->callback();
}

}  // namespace engine
