/*
 * Parses each trace line into a JSON document kept beside its text, appends it to a deque, and
 * answers look-ups by scanning that deque in arrival order. Look-ups by kind or index give
 * pointers into the deque, valid until clear() or the end of the log. The field readers turn a
 * missing or mistyped field into an empty string, 0 or false, so even a line that failed to parse
 * can be stored and queried.
 */
#include "TraceLog.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/TraceEvents.h"

namespace tuffles::testing {

double TraceEvent::t() const {
    return num(engine::events::kTime);
}

std::string TraceEvent::ev() const {
    return str(engine::events::kName);
}

bool TraceEvent::has(const char* key) const {
    // The object check comes first because RapidJSON asserts when HasMember is asked of another
    // kind of value, such as the null a failed parse leaves.
    return json.IsObject() && json.HasMember(key);
}

std::string TraceEvent::str(const char* key) const {
    if (!has(key) || !json[key].IsString())
        return {};
    return json[key].GetString();
}

double TraceEvent::num(const char* key) const {
    if (!has(key) || !json[key].IsNumber())
        return 0;
    return json[key].GetDouble();
}

bool TraceEvent::flag(const char* key) const {
    return has(key) && json[key].IsBool() && json[key].GetBool();
}

TraceEvent TraceLog::parse(std::string line) {
    TraceEvent e;
    e.line = std::move(line);
    e.json.Parse<rapidjson::kParseValidateEncodingFlag>(e.line.c_str(), e.line.size());
    // The failure is non-fatal: the test is marked failed, but the event is still returned and
    // stored.
    if (e.json.HasParseError() || !e.json.IsObject())
        ADD_FAILURE() << "a trace line is not a JSON object: " << e.line;
    return e;
}

const TraceEvent& TraceLog::add(TraceEvent event) {
    return events_.emplace_back(std::move(event));
}

void TraceLog::addLines(const std::string& text) {
    std::istringstream lines(text);
    // A final newline adds no extra line, but a blank line between others reaches parse() and
    // fails the test.
    for (std::string line; std::getline(lines, line);) add(std::move(line));
}

std::vector<const TraceEvent*> TraceLog::events(const std::string& ev) const {
    std::vector<const TraceEvent*> out;
    for (const auto& e : events_)
        if (e.ev() == ev)
            out.push_back(&e);
    return out;
}

std::vector<const TraceEvent*> TraceLog::events(const std::string& ev, const char* key,
                                                const std::string& value) const {
    std::vector<const TraceEvent*> out;
    for (const auto& e : events_)
        if (e.ev() == ev && e.str(key) == value)
            out.push_back(&e);
    return out;
}

std::vector<const TraceEvent*> TraceLog::since(size_t mark) const {
    std::vector<const TraceEvent*> out;
    // A mark at or past the end gives an empty list.
    for (size_t i = mark; i < events_.size(); ++i) out.push_back(&events_[i]);
    return out;
}

size_t TraceLog::effectPlays(const std::string& file) const {
    size_t n = 0;
    using engine::events::kEffect;
    for (const auto* e : events(kEffect.ev, kEffect.file, file))
        if (e->str(kEffect.op) == kEffect.play)
            ++n;
    return n;
}

std::string TraceLog::text() const {
    std::string out;
    for (const auto& e : events_) out += e.line + "\n";
    return out;
}

}  // namespace tuffles::testing
