/*
 * Looks up text settings in one shared store, returning the caller's fallback for a missing key.
 */
#include "engine/Settings.h"

namespace engine {

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

}  // namespace engine
