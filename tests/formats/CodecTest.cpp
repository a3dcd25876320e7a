/*
 * Checks the base64 and deflate helpers by running bytes through them in both directions and by
 * feeding them damaged text and streams. The decoders return an optional and take a string for the
 * reason, so a failing case is judged twice: no value came back, and the reason contains an
 * expected fragment. Inflation is tried with and without a declared output size.
 */
#include <gtest/gtest.h>

#include "engine/Codec.h"

using namespace engine;

namespace {

std::vector<uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Base64, KnownVectorsRoundTrip) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    // The vectors cover all three padding cases: "f" is 8 bits and needs two characters plus "==",
    // "fo" needs three plus "=", and "foo" fills four exactly. The empty string must decode to an
    // empty vector, not to a failure.
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(bytesOf(c.plain)), c.encoded);
        std::string why;
        auto decoded = base64Decode(c.encoded, why);
        ASSERT_TRUE(decoded) << c.encoded << ": " << why;
        EXPECT_EQ(*decoded, bytesOf(c.plain));
    }
}

TEST(Base64, SkipsWhitespaceAndAcceptsMissingPadding) {
    std::string why;
    auto spaced = base64Decode("  Zm9v\n\tYmFy \r\n", why);
    ASSERT_TRUE(spaced);
    EXPECT_EQ(*spaced, bytesOf("foobar"));
    // Six characters leave a final group of two, whose 12 bits still hold one whole byte, so "Yg"
    // gives "b" without its "==".
    auto unpadded = base64Decode("Zm9vYg", why);
    ASSERT_TRUE(unpadded);
    EXPECT_EQ(*unpadded, bytesOf("foob"));
}

TEST(Base64, RejectsBadText) {
    // In order: a character outside the alphabet, a lone fifth character whose 6 bits cannot fill
    // a byte, data after padding, one "=" too many, and a single character padded to four.
    for (const char* bad : {"Zm9v!", "Zm9vY", "Zg==Zg", "Zg===", "Z==="}) {
        std::string why;
        EXPECT_FALSE(base64Decode(bad, why)) << bad;
        EXPECT_NE(why.find("base64"), std::string::npos) << why;
    }
}

TEST(Inflate, ZlibAndGzipRoundTrip) {
    std::vector<uint8_t> data(100000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    for (auto wrapper : {DeflateWrapper::Zlib, DeflateWrapper::Gzip}) {
        auto packed = deflateBytes(data, wrapper);
        EXPECT_TRUE(looksCompressed(packed));
        std::string why;
        auto free = inflateBytes(packed, why);
        ASSERT_TRUE(free) << why;
        EXPECT_EQ(*free, data);
        auto exact = inflateBytes(packed, why, data.size());
        ASSERT_TRUE(exact) << why;
        EXPECT_EQ(*exact, data);
    }
}

TEST(Inflate, EmptyPayloadWithExactSize) {
    auto packed = deflateBytes({}, DeflateWrapper::Zlib);
    std::string why;
    // A declared size of zero is a real expectation, unlike std::nullopt, which declares none.
    auto out = inflateBytes(packed, why, size_t{0});
    ASSERT_TRUE(out) << why;
    EXPECT_TRUE(out->empty());
}

TEST(Inflate, ReportsBrokenStreams) {
    std::vector<uint8_t> data(5000, 'x');
    for (size_t i = 0; i < data.size(); i += 3) data[i] = static_cast<uint8_t>(i);
    auto packed = deflateBytes(data);
    auto cut = packed;
    cut.resize(packed.size() / 2);
    auto corrupt = packed;
    corrupt.back() ^= 0xFF;  // the checksum
    struct Case {
        const char* label;
        std::vector<uint8_t> stream;
        // With std::nullopt nothing is declared. Otherwise the stream must unpack to exactly this
        // many bytes: the data is 5000 long, so both 5010 and 4990 are refused, with different
        // reasons.
        std::optional<size_t> expected;
        const char* why;
    } cases[] = {
        {"cut short", cut, std::nullopt, "cut short"},
        {"cut short, sized", cut, data.size(), "cut short"},
        {"declared larger", packed, data.size() + 10, "declared"},
        {"declared smaller", packed, data.size() - 10, "longer than its declared size"},
        {"corrupt", corrupt, std::nullopt, "corrupt"},
        {"not compressed", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}, std::nullopt, "corrupt"},
        {"empty", {}, std::nullopt, "cut short"},
        {"absurd size", packed, kMaxInflatedBytes + 1, "too large"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(inflateBytes(c.stream, why, c.expected)) << c.label;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.label << ": " << why;
    }
}

}  // namespace
