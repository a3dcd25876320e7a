/*
 * Looks fonts up by name, measures and rasterises text, and feeds the loader damaged font files.
 * Loaded faces sit in a cache shared by the whole process, so tests that swap font files through
 * an AssetFolder clear it before and after. The later tests patch bytes of a real DejaVu font with
 * the big-endian helpers below. They accept either a refusal that gives a reason or a bitmap of
 * bounded size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "TestSupport.h"
#include "engine/Font.h"
#include "engine/Label.h"

using namespace engine;
using formats_test::AssetFolder;
using formats_test::MissingEvents;

namespace {

TEST(Font, NamesMapToTheBundledFaces) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"Helvetica-Bold", "fonts/DejaVuSans-Bold.ttf"},
        {"Arial-BoldMT", "fonts/DejaVuSans-Bold.ttf"},
        {"Marker Felt", "fonts/DejaVuSans.ttf"},
        {"Arial", "fonts/DejaVuSans.ttf"},
        {"", "fonts/DejaVuSans.ttf"},
        {"anything", "fonts/DejaVuSans.ttf"},
    };
    for (const auto& c : cases) EXPECT_EQ(Font::bundledFileFor(c.name), c.file) << c.name;
}

TEST(Font, NamedFontFileIsUsedAndAnAbsentOneFallsBackLoggedOnce) {
    // A face cached by an earlier test would answer the lookup before this folder's files were
    // consulted.
    Font::clearCache();
    AssetFolder folder;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // The bytes are those of the bold face, but the file carries the requested name. That lets the
    // test tell a font found as "fonts/" + name + ".ttf" from one reached through the name
    // mapping.
    folder.write("fonts/Chalkboard.ttf", bytes);
    std::vector<std::string> logs;
    setLogEcho(false);
    // The sink writes into the local vector by reference, so it must be removed before that vector
    // goes out of scope.
    int sink = Trace::instance().addSink([&logs](const std::string& line) {
        if (line.find("\"ev\":\"log\"") != std::string::npos)
            logs.push_back(line);
    });

    auto own = Font::forName("Chalkboard");
    auto fallback = Font::forName("Marker Felt");
    auto again = Font::forName("Marker Felt");
    // The sink and the echo setting are restored before the first ASSERT after the lookups. A
    // failing ASSERT returns from the test at once and would otherwise leave both changed for
    // later tests.
    Trace::instance().removeSink(sink);
    setLogEcho(true);

    ASSERT_TRUE(own);
    EXPECT_EQ(own->fileName(), "fonts/Chalkboard.ttf");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback, again);
    EXPECT_EQ(fallback->fileName(), "fonts/DejaVuSans.ttf");
    // Three lookups, one line: Chalkboard has its own file and logs nothing, the first Marker Felt
    // logs its fallback, and the repeat stays silent.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs.front().find("Marker Felt"), std::string::npos) << logs.front();
    EXPECT_NE(logs.front().find("fonts/DejaVuSans.ttf"), std::string::npos) << logs.front();
    Font::clearCache();
}

TEST(Font, LoadsAndCaches) {
    Font::clearCache();
    MissingEvents missing;
    auto regular = Font::forName("Marker Felt");
    auto again = Font::forName("Arial");
    auto bold = Font::forName("Helvetica-Bold");
    ASSERT_TRUE(regular);
    ASSERT_TRUE(bold);
    // The pointers are compared, not the contents: two names that map to the same file must share
    // one font object.
    EXPECT_EQ(regular, again);
    EXPECT_NE(regular, bold);
    EXPECT_TRUE(missing.lines().empty());
}

TEST(Font, SizeGrowsWithText) {
    auto font = Font::forName("Arial");
    ASSERT_TRUE(font);
    float previous = 0;
    // Each string extends the one before it, so the width must grow strictly while the height
    // stays that of one line.
    for (const char* text : {"c", "ca", "cak", "cake", "cakepop", "cakepop hotdog jello"}) {
        TextSize size = font->measure(text, 40);
        EXPECT_GT(size.width, previous) << text;
        EXPECT_FLOAT_EQ(size.height, font->lineHeight(40)) << text;
        previous = size.width;
    }
    // Doubling the pixel size should about double the width; 1.8 leaves slack for rounding.
    EXPECT_GT(font->measure("jello", 80).width, font->measure("jello", 40).width * 1.8f);
    EXPECT_GT(font->lineHeight(40), 40.f * 0.9f);
}

TEST(Font, LinesStackAndTheWidestCounts) {
    auto font = Font::forName("Arial");
    ASSERT_TRUE(font);
    TextSize one = font->measure("hotdog", 30);
    TextSize two = font->measure("hot\nhotdog", 30);
    TextSize three = font->measure("a\n\nb", 30);
    EXPECT_FLOAT_EQ(two.width, one.width);
    EXPECT_FLOAT_EQ(two.height, 2 * one.height);
    // The empty middle line counts too, so "a\n\nb" is three lines high.
    EXPECT_FLOAT_EQ(three.height, 3 * one.height);
    EXPECT_EQ(font->measure("", 30).width, 0);
}

TEST(Font, BoldIsWider) {
    auto regular = Font::forName("Arial");
    auto bold = Font::forName("Helvetica-Bold");
    ASSERT_TRUE(regular && bold);
    EXPECT_GT(bold->measure("elephant", 40).width, regular->measure("elephant", 40).width);
}

// Counts the columns in [x0, x1) that hold at least one pixel with alpha above 128. The range must
// lie within the bitmap, since x is not checked against its width.
int inkColumns(const AlphaBitmap& b, int x0, int x1) {
    int count = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < b.height; ++y)
            if (b.alpha[static_cast<size_t>(y) * b.width + x] > 128) {
                ++count;
                // One dark pixel is enough, so the break keeps a column from being counted once
                // per row.
                break;
            }
    return count;
}

TEST(Font, RasterHasInkInsideItsBox) {
    auto font = Font::forName("Arial");
    ASSERT_TRUE(font);
    TextSize size = font->measure("Hi!", 32);
    AlphaBitmap bitmap = font->rasterizeAlpha("Hi!", 32);
    // Measured sizes are fractional; the bitmap rounds them up so that the last partial column and
    // row still fit.
    EXPECT_EQ(bitmap.width, static_cast<int>(std::ceil(size.width)));
    EXPECT_EQ(bitmap.height, static_cast<int>(std::ceil(size.height)));
    ASSERT_EQ(bitmap.alpha.size(), static_cast<size_t>(bitmap.width) * bitmap.height);
    // A third is a loose lower bound, because the gaps between letters hold no ink.
    EXPECT_GT(inkColumns(bitmap, 0, bitmap.width), bitmap.width / 3);
    Image rgba = font->rasterize("Hi!", 32);
    EXPECT_EQ(rgba.width, bitmap.width);
    ASSERT_EQ(rgba.rgba.size(), bitmap.alpha.size() * 4);
    for (size_t i = 0; i < bitmap.alpha.size(); ++i) {
        // The coverage goes into alpha and the colour stays at full intensity, so byte i of the
        // alpha bitmap reappears at i * 4 + 3.
        ASSERT_EQ(rgba.rgba[i * 4], 255);
        ASSERT_EQ(rgba.rgba[i * 4 + 3], bitmap.alpha[i]);
    }
}

TEST(Font, AlignmentMovesShortLines) {
    auto font = Font::forName("Arial");
    ASSERT_TRUE(font);
    // The short first line has room to move beside the wide second one, which sets the bitmap's
    // width.
    const char* text = "i\nwwwwwwww";
    auto firstLineInk = [&](TextAlign align) {
        AlphaBitmap b = font->rasterizeAlpha(text, 30, align);
        // Both lines are equally high, so the upper half of the bitmap holds just the narrow "i".
        int rows = b.height / 2;
        // The starting values are inverted so that the first inked pixel sets both ends. Without
        // any ink the pair stays at {width, -1}.
        int minX = b.width, maxX = -1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < b.width; ++x)
                if (b.alpha[static_cast<size_t>(y) * b.width + x] > 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        return std::pair{minX, maxX};
    };
    auto left = firstLineInk(TextAlign::Left);
    auto center = firstLineInk(TextAlign::Center);
    auto right = firstLineInk(TextAlign::Right);
    // The ink ranges must not even touch: the last inked column of one alignment comes before the
    // first of the next.
    EXPECT_LT(left.second, center.first);
    EXPECT_LT(center.second, right.first);
}

TEST(Font, EmptyAndOddTextIsSafe) {
    auto font = Font::forName("Arial");
    ASSERT_TRUE(font);
    AlphaBitmap empty = font->rasterizeAlpha("", 20);
    // Empty text measures zero wide but still yields a 1 x 1 bitmap, so callers never receive one
    // without pixels.
    EXPECT_EQ(empty.width, 1);
    EXPECT_EQ(empty.height, 1);
    // 0xFF and 0xFE cannot occur in UTF-8, and 0xC3 opens a two-byte sequence that never ends. The
    // extra width expected next shows that such bytes are drawn as something, not dropped.
    std::string broken = "ok\xff\xfe\xc3";
    EXPECT_GT(font->measure(broken, 20).width, font->measure("ok", 20).width);
    AlphaBitmap b = font->rasterizeAlpha(broken, 20);
    EXPECT_EQ(b.alpha.size(), static_cast<size_t>(b.width) * b.height);
    EXPECT_EQ(font->measure("x", -5).width, 0);
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
    // Sequences of one, two, three and four bytes in a row; for example C3 A9 gives 0x03 << 6 |
    // 0x29 = 0xE9.
    EXPECT_EQ(decodeUtf8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"),
              (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F600}));
    // A truncated sequence gives one U+FFFD per byte, not one for the whole sequence.
    EXPECT_EQ(decodeUtf8("\xe2\x82"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    // Decoding resumes right after the bad byte, so the "z" survives.
    EXPECT_EQ(decodeUtf8("\x80z"), (std::vector<char32_t>{0xFFFD, U'z'}));
    // ED A0 80 would spell the surrogate U+D800, which UTF-8 forbids, so all three bytes are
    // replaced.
    EXPECT_EQ(decodeUtf8("\xed\xa0\x80"), (std::vector<char32_t>{0xFFFD, 0xFFFD, 0xFFFD}));
}

TEST(Font, BrokenFontFileIsReported) {
    Font::clearCache();
    AssetFolder folder;
    folder.write("fonts/DejaVuSans.ttf", std::string("definitely not a font file"));
    MissingEvents missing;
    // The damaged file is itself the default face, so no other font is left to fall back to and
    // the lookup gives null.
    EXPECT_EQ(Font::forName("Marker Felt"), nullptr);
    EXPECT_TRUE(missing.reported("fonts/DejaVuSans.ttf", "TrueType"));
    Font::clearCache();
}

TEST(Font, TtfNameInTheAssetsIsUsed) {
    Font::clearCache();
    AssetFolder folder;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    folder.write("fonts/Custom.ttf", bytes);
    MissingEvents missing;
    auto custom = Font::forName("fonts/Custom.ttf");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->fileName(), "fonts/Custom.ttf");
    auto absent = Font::forName("fonts/Absent.ttf");
    ASSERT_TRUE(absent);
    // A path that names no file falls back to the regular face, and the check below expects no
    // missing event for it.
    EXPECT_EQ(absent->fileName(), "fonts/DejaVuSans.ttf");
    EXPECT_TRUE(missing.lines().empty());
    Font::clearCache();
}

// Reads the system's regular DejaVu face. If the file cannot be opened the vector is empty;
// nothing is thrown.
std::vector<uint8_t> dejaVuBytes() {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads four bytes, highest first, so 00 01 00 00 gives 65536. There is no bounds check: at + 3
// must lie inside the vector.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Overwrites bytes in place, highest first, and never grows the vector. With v = 16 and bytes = 2
// the shifts are 8 and 0, which writes 00 10.
void putBe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * (bytes - 1 - i)));
}

// Offset of a table's directory record (tag, checksum, offset, length) in an sfnt file.
size_t tableRecord(const std::vector<uint8_t>& font, const char* tag) {
    const size_t count = (size_t{font[4]} << 8) | font[5];
    for (size_t i = 0; i < count; ++i) {
        // A 12-byte header comes before the 16-byte records, so the second record starts at 28.
        const size_t record = 12 + 16 * i;
        if (std::equal(tag, tag + 4, font.begin() + static_cast<long>(record)))
            return record;
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so the 0 returned here still
    // reaches the caller.
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

// The table's own offset is the third field of its record, after the 4-byte tag and the 4-byte
// checksum.
size_t tableOffset(const std::vector<uint8_t>& font, const char* tag) {
    return be32(font, tableRecord(font, tag) + 8);
}

TEST(Font, DamagedAndForgedFontsAreRefusedOrDrawnWithinBounds) {
    const auto good = dejaVuBytes();
    // Guarantees that the fixed cuts below, up to 4096 bytes, stay inside the font.
    ASSERT_GT(good.size(), 100000u);
    auto cut = [&](size_t n) {
        return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n));
    };
    // The table count is the 16-bit field at byte 4. Claiming 0xFFFF tables implies a directory of
    // 12 + 16 * 65535 = 1,048,572 bytes.
    auto withTables = [&](uint16_t count) {
        auto f = good;
        putBe(f, 4, count, 2);
        return f;
    };
    // Moves the outline table to 16 bytes before the end of the file and gives it a length of
    // nearly 2 GB, so glyph offsets point outside the data. The lambda is called on the spot, so
    // the name holds the patched bytes.
    auto glyfBeyondTheEnd = [&] {
        auto f = good;
        putBe(f, tableRecord(f, "glyf") + 8, static_cast<uint32_t>(good.size() - 16), 4);
        putBe(f, tableRecord(f, "glyf") + 12, 0x7FFFFFF0u, 4);
        return f;
    }();
    // A tiny em and line height make every advance and outline thousands of pixels large.
    auto giantScale = [&] {
        auto f = good;
        putBe(f, tableOffset(f, "head") + 18, 16, 2);  // unitsPerEm
        const size_t hhea = tableOffset(f, "hhea");
        putBe(f, hhea + 4, 1, 2);  // ascender
        putBe(f, hhea + 6, 0, 2);  // descender
        return f;
    }();
    // Clears the line height in each of the three places a TrueType font can state it, so a reader
    // that turns from one to another still finds zero. Each 4-byte write covers two adjacent
    // 16-bit fields.
    auto flatLine = [&] {
        auto f = good;
        const size_t hhea = tableOffset(f, "hhea");
        putBe(f, hhea + 4, 0, 2);
        putBe(f, hhea + 6, 0, 2);
        putBe(f, tableOffset(f, "OS/2") + 68, 0, 4);  // typographic ascender and descender
        putBe(f, tableOffset(f, "OS/2") + 74, 0, 4);  // win ascent and descent
        return f;
    }();
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header only", cut(12)},
        {"directory cut", cut(100)},
        {"first 4 KB", cut(4096)},
        {"first half", cut(good.size() / 2)},
        {"all but the last byte", cut(good.size() - 1)},
        {"more tables than the file holds", withTables(0xFFFF)},
        {"glyph table past the end", glyfBeyondTheEnd},
        {"giant scale", giantScale},
        {"no line height", flatLine},
    };
    for (const auto& c : cases) {
        std::string why;
        auto font = Font::fromBytes("fonts/Damaged.ttf", c.bytes, why);
        // Refusing is as good as drawing here, provided the reason mentions TrueType. A font that
        // does load must pass the size checks below.
        if (!font) {
            EXPECT_NE(why.find("TrueType"), std::string::npos) << c.label << ": " << why;
            continue;
        }
        for (float px : {12.f, 40.f, 1024.f}) {
            AlphaBitmap text = font->rasterizeAlpha("Hello, cake!\nhotdog", px, TextAlign::Center);
            EXPECT_LE(text.width, 4096) << c.label;
            EXPECT_LE(text.height, 4096) << c.label;
            EXPECT_EQ(text.alpha.size(), size_t(text.width) * text.height) << c.label;
        }
    }
}

TEST(Font, LabelWithARefusedFontIsMissingAndTheGameGoesOn) {
    Font::clearCache();
    AssetFolder folder;
    auto good = dejaVuBytes();
    // 300 bytes keep the header and the start of the table directory but none of the glyph data.
    folder.write("fonts/DejaVuSans.ttf", std::vector<uint8_t>(good.begin(), good.begin() + 300));
    MissingEvents missing;
    EXPECT_EQ(Label::create("Loading", "Marker Felt", 40), nullptr);
    EXPECT_TRUE(missing.reported("fonts/DejaVuSans.ttf", "TrueType"));
    // The bold name maps to another file, which this folder does not replace, so one refused face
    // must not stop labels in the other.
    auto bold = Label::create("Loading", "Helvetica-Bold", 40);
    ASSERT_TRUE(bold);
    EXPECT_GT(bold->getContentSize().width, 0);
    Font::clearCache();
}

}  // namespace
