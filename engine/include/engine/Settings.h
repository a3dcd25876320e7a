#pragma once
// Settings the embedding program hands to the library (the catalogue server's address, ...).
#include <map>
#include <string>

namespace engine {

class Settings {
  public:
    static Settings& instance();
    void set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    std::string get(const std::string& key, const std::string& fallback = {}) const;
    void clear() { values_.clear(); }

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace engine
