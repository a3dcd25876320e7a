/*
 * Builds one JSON object per trace event and hands the finished line to every registered sink.
 * Both event overloads lead to write, which adds the time and the event name, then lets each field
 * append its own value through the JSON helpers. The helpers only append to the string they are
 * given, so a line grows in one buffer. Missing assets are reported both to the log and as an
 * event.
 */
#include "engine/Trace.h"

#include <cmath>
#include <cstdio>

#include "engine/Log.h"
#include "engine/TraceEvents.h"

using engine::events::kMissing;

namespace engine {

namespace {

// Written for each byte that is not part of well-formed UTF-8, so that every line stays valid JSON
// whatever the text came from (a file name, a server's answer).
constexpr const char* kReplacementCharacter = "\\ufffd";

// Length of the well-formed UTF-8 sequence that starts at s[i] (2 to 4), or 0 when there is none:
// no overlong forms, no surrogates, nothing past U+10FFFF.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    // These bounds apply to the second byte only; later bytes may use the full range 0x80 to 0xBF.
    // Narrowing them after E0, ED, F0 and F4 is what rules out overlong forms, surrogates and
    // values past the limit.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        // Stray continuation bytes end here, as do C0, C1 and anything above F4, none of which can
        // start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before its missing bytes are read.
    if (s.size() - i < length)
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

}  // namespace

// Appends the text in quotes. Well-formed multi-byte sequences are copied unescaped.
void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const size_t length = utf8SequenceLength(s, i);
            if (length == 0) {
                // Only this one byte is replaced; the next is examined afresh, so valid text after
                // a broken sequence survives.
                out += kReplacementCharacter;
            } else {
                out.append(s.substr(i, length));
                // The loop's own increment accounts for the remaining byte.
                i += length - 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// Writes at most three decimals: 1.23456 becomes 1.235 and 2.0 becomes 2. JSON has no NaN or
// infinity, so those become null.
void appendJsonNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    double rounded = std::round(v * 1000.0) / 1000.0;
    if (rounded == 0)
        rounded = 0;  // no "-0"
    char buf[64];
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", rounded);
    } else {
        std::snprintf(buf, sizeof buf, "%.3f", rounded);
        // Trim trailing zeros of the fraction: 0.500 -> 0.5.
        std::string_view s(buf);
        size_t end = s.find_last_not_of('0');
        buf[end + 1] = '\0';
    }
    out += buf;
}

// Raw text goes out unquoted and unescaped, so it must already be valid JSON or the whole line is
// broken. Bool keeps its value in integer_.
void TraceValue::appendJson(std::string& out) const {
    switch (kind_) {
        case Kind::String:
            appendJsonString(out, text_);
            break;
        case Kind::Integer:
            out += std::to_string(integer_);
            break;
        case Kind::Number:
            appendJsonNumber(out, number_);
            break;
        case Kind::Bool:
            out += integer_ ? "true" : "false";
            break;
        case Kind::Raw:
            out += text_;
            break;
    }
}

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

// The id comes from a counter, not from the position in the list, so it still fits its sink after
// others are removed.
int Trace::addSink(Sink sink) {
    int id = nextId_++;
    sinks_.emplace_back(id, std::move(sink));
    return id;
}

// An unknown id, or one already removed, changes nothing.
void Trace::removeSink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Trace::event(std::string_view ev, std::initializer_list<TraceField> fields) {
    write(ev, fields.begin(), fields.end());
}

void Trace::event(std::string_view ev, const std::vector<TraceField>& fields) {
    write(ev, fields.data(), fields.data() + fields.size());
}

// Fields appear in the order given, and repeated names are not merged. An event at 1.5 seconds
// with one field looks like {"t":1.500,"ev":"start","level":2}. Without sinks nothing is
// formatted.
void Trace::write(std::string_view ev, const TraceField* begin, const TraceField* end) {
    if (sinks_.empty())
        return;
    std::string line;
    line.reserve(96);
    char buf[32];
    std::snprintf(buf, sizeof buf, "{\"t\":%.3f,\"ev\":", time_);
    line += buf;
    appendJsonString(line, ev);
    for (const TraceField* f = begin; f != end; ++f) {
        line += ',';
        appendJsonString(line, f->first);
        line += ':';
        f->second.appendJson(line);
    }
    line += '}';
    // A sink may add or remove sinks while it runs; iterate over a copy.
    auto sinks = sinks_;
    // Because of the copy, a sink removed by an earlier one still gets this line, and one added
    // now gets its first line with the next event.
    for (auto& [id, sink] : sinks) sink(line);
}

void reportMissing(const std::string& file, const std::string& why) {
    log("asset %s: %s", file.c_str(), why.c_str());
    trace(kMissing.ev, {{kMissing.file, file}, {kMissing.why, why}});
}

}  // namespace engine
