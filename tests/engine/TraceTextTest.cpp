/*
 * Checks how text of any bytes is written into trace lines. One table feeds both tests: the first
 * compares the quoted string exactly, the second sends the same texts through trace() and lets a
 * JSON parser judge the lines.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "engine/Trace.h"

namespace {

struct TextCase {
    const char* what;
    std::string text;
    std::string written;  // between the quotes
};

// Each invalid byte gets its own replacement, not each broken sequence: the four bytes past
// U+10FFFF give four, and a three-byte letter cut after two gives two. Valid letters of any length
// stay unescaped.
const TextCase kCases[] = {
    {"plain text", "lion", "lion"},
    {"two-byte letters", "caf\xc3\xa9", "caf\xc3\xa9"},
    {"three-byte letters", "7:\xe6\x96\xb0\xe5\x93\x81", "7:\xe6\x96\xb0\xe5\x93\x81"},
    {"four-byte letters", "\xf0\x9f\xa6\x81", "\xf0\x9f\xa6\x81"},
    {"the highest code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
    {"bytes no UTF-8 holds",
     "a\xff\xfe"
     "b",
     "a\\ufffd\\ufffdb"},
    {"a lone continuation byte", "\x80", "\\ufffd"},
    {"an overlong slash", "\xc0\xaf", "\\ufffd\\ufffd"},
    {"an overlong three-byte form", "\xe0\x80\xaf", "\\ufffd\\ufffd\\ufffd"},
    {"a surrogate", "\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd"},
    {"past U+10FFFF", "\xf4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"},
    {"a sequence cut off at the end", "x\xe6\x96", "x\\ufffd\\ufffd"},
    {"a sequence cut off by ASCII", "\xe6\x96z", "\\ufffd\\ufffdz"},
    {"control characters and quotes", "\x01\"\\\n", "\\u0001\\\"\\\\\\n"},
};

TEST(TraceTextTest, InvalidUtf8BytesAreReplacedAndValidTextIsKeptAsItIs) {
    for (const auto& c : kCases) {
        std::string out;
        engine::appendJsonString(out, c.text);
        EXPECT_EQ(out, "\"" + c.written + "\"") << c.what;
    }
}

TEST(TraceTextTest, EveryLineIsValidJsonWhateverBytesTheFieldsHold) {
    std::vector<std::string> lines;
    int sink = engine::Trace::instance().addSink([&](const std::string& line) { lines.push_back(line); });
    for (const auto& c : kCases) engine::trace("log", {{"text", c.text}});
    // The sink refers to the local vector, so it must be gone before that vector is.
    engine::Trace::instance().removeSink(sink);
    ASSERT_EQ(lines.size(), std::size(kCases));
    for (const auto& line : lines) {
        rapidjson::Document doc;
        // Without this flag the parser would accept broken UTF-8 inside strings and the test would
        // prove less.
        doc.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str(), line.size());
        EXPECT_FALSE(doc.HasParseError()) << line;
    }
}

}  // namespace
