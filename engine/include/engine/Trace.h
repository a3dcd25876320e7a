#pragma once
// The trace: one JSON object per line for every observable event of a run (host calls, sounds,
// scene changes, log lines, missing assets). Tools and tests read it; see the runner's documentation.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// One value of a trace field. Raw holds ready-made JSON (a nested object or array).
class TraceValue {
  public:
    enum class Kind { String, Integer, Number, Bool, Raw };
    TraceValue(const char* s) : kind_(Kind::String), text_(s ? s : "") {}
    TraceValue(std::string s) : kind_(Kind::String), text_(std::move(s)) {}
    TraceValue(std::string_view s) : kind_(Kind::String), text_(s) {}
    TraceValue(int v) : kind_(Kind::Integer), integer_(v) {}
    TraceValue(long v) : kind_(Kind::Integer), integer_(v) {}
    TraceValue(long long v) : kind_(Kind::Integer), integer_(v) {}
    TraceValue(unsigned v) : kind_(Kind::Integer), integer_(v) {}
    TraceValue(unsigned long v) : kind_(Kind::Integer), integer_(static_cast<long long>(v)) {}
    TraceValue(double v) : kind_(Kind::Number), number_(v) {}
    TraceValue(float v) : kind_(Kind::Number), number_(v) {}
    TraceValue(bool v) : kind_(Kind::Bool), integer_(v ? 1 : 0) {}
    static TraceValue raw(std::string json) {
        TraceValue v{std::string()};
        v.kind_ = Kind::Raw;
        v.text_ = std::move(json);
        return v;
    }
    void appendJson(std::string& out) const;

  private:
    Kind kind_;
    std::string text_;
    long long integer_ = 0;
    double number_ = 0;
};

using TraceField = std::pair<const char*, TraceValue>;

// Appends s as a JSON string literal (quotes included).
void appendJsonString(std::string& out, std::string_view s);
// A number as the trace writes it: integers without a fraction, others with up to 3 decimals.
void appendJsonNumber(std::string& out, double v);

class Trace {
  public:
    using Sink = std::function<void(const std::string& line)>;

    static Trace& instance();

    // Sinks receive each finished line (without the newline). Returns an id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);
    bool active() const { return !sinks_.empty(); }

    // Virtual seconds since launch; the director advances it every frame.
    void setTime(double seconds) { time_ = seconds; }
    double time() const { return time_; }

    void event(std::string_view ev, std::initializer_list<TraceField> fields = {});
    void event(std::string_view ev, const std::vector<TraceField>& fields);

  private:
    void write(std::string_view ev, const TraceField* begin, const TraceField* end);
    std::vector<std::pair<int, Sink>> sinks_;
    int nextId_ = 1;
    double time_ = 0;
};

inline void trace(std::string_view ev, std::initializer_list<TraceField> fields = {}) {
    Trace::instance().event(ev, fields);
}

// A missing or malformed asset: logged with its name and recorded as a `missing` event.
void reportMissing(const std::string& file, const std::string& why);

}  // namespace engine
