#pragma once
// The trace of a run as the tests read it: every line parsed as JSON as it arrives, and the look-ups
// the tests ask of it. A line that is not one JSON object fails the test that reads it, so every
// trace a test reads is checked to be JSON Lines.
#include <deque>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace tuffles::testing {

struct TraceEvent {
    std::string line;
    rapidjson::Document json;

    double t() const;
    std::string ev() const;
    bool has(const char* key) const;
    std::string str(const char* key) const;
    double num(const char* key) const;
    bool flag(const char* key) const;
};

class TraceLog {
  public:
    // A line that is not a JSON object (in valid UTF-8) is a test failure naming it.
    static TraceEvent parse(std::string line);
    const TraceEvent& add(TraceEvent event);
    const TraceEvent& add(std::string line) { return add(parse(std::move(line))); }
    // Every line of a trace file's text.
    void addLines(const std::string& text);
    void clear() { events_.clear(); }

    // Events stay where they are as later ones arrive, so pointers to them outlive further adds.
    const std::deque<TraceEvent>& all() const { return events_; }
    size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    const TraceEvent& operator[](size_t index) const { return events_[index]; }

    std::vector<const TraceEvent*> events(const std::string& ev) const;
    // Events of a kind whose string field equals the value.
    std::vector<const TraceEvent*> events(const std::string& ev, const char* key,
                                          const std::string& value) const;
    size_t count(const std::string& ev, const char* key, const std::string& value) const {
        return events(ev, key, value).size();
    }
    // The events from the index on (an index answered by `size()` earlier).
    std::vector<const TraceEvent*> since(size_t mark) const;
    // Plays of the effect file.
    size_t effectPlays(const std::string& file) const;
    // Every line, one a line, for failure messages.
    std::string text() const;

  private:
    std::deque<TraceEvent> events_;
};

}  // namespace tuffles::testing
