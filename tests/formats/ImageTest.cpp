/*
 * Builds small pictures in memory, encodes them as PNG, PVR or CCZ-wrapped PVR, and checks the
 * pixels that decoding gives back. Sound data mostly goes straight to decodeImage(), which takes
 * only bytes and puts its reason for failing in a string. Damaged data is mostly written to an
 * asset folder and read with loadImage(), where the failure must be reported under the file's
 * name. In those tests the MissingEvents object has to exist before the load, since it is what the
 * report is looked up in.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

#include "TestSupport.h"
#include "engine/Codec.h"
#include "engine/Image.h"

using namespace engine;
using formats_test::AssetFolder;
using formats_test::MissingEvents;

namespace {

// 3 x 2 picture: red, green, blue / transparent white, black, a mid colour.
Image sample() {
    Image img;
    img.width = 3;
    img.height = 2;
    // Four bytes a pixel in the order r, g, b, a, row after row, so pixel (2, 1) is the last four.
    // The clear pixel is white and not black, which shows whether colour under zero alpha is kept.
    img.rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0,    0,    255,  255,
                255, 255, 255, 0,   0, 0,   0, 255, 0x80, 0x40, 0xC0, 0x80};
    return img;
}

struct ColourFormat {
    PvrPixelFormat format;
    const char* label;
    int bits[4];  // r, g, b, a; 0 alpha bits means opaque
};

// Bits are listed as r, g, b, a even where the format stores another order, because they are
// compared with decoded RGBA bytes. Grey and alpha-only formats lose whole channels and have their
// own test.
constexpr ColourFormat kColourFormats[] = {
    {PvrPixelFormat::RGBA8888, "RGBA8888", {8, 8, 8, 8}},
    {PvrPixelFormat::BGRA8888, "BGRA8888", {8, 8, 8, 8}},
    {PvrPixelFormat::RGBA4444, "RGBA4444", {4, 4, 4, 4}},
    {PvrPixelFormat::RGBA5551, "RGBA5551", {5, 5, 5, 1}},
    {PvrPixelFormat::RGB565, "RGB565", {5, 6, 5, 0}},
    {PvrPixelFormat::RGB888, "RGB888", {8, 8, 8, 0}},
};

// The size checks come first because the loop indexes both pictures by the wanted one's length. A
// failed one leaves only this helper, and the calling test goes on.
void expectClose(const Image& got, const Image& want, const ColourFormat& f, const std::string& label) {
    ASSERT_EQ(got.width, want.width) << label;
    ASSERT_EQ(got.height, want.height) << label;
    ASSERT_EQ(got.rgba.size(), want.rgba.size()) << label;
    for (size_t i = 0; i < want.rgba.size(); ++i) {
        int channel = static_cast<int>(i % 4);
        // Fewer bits allow a larger error: 4 bits have steps of 255 / 15 = 17, so 17 / 2 + 1 = 9
        // is accepted; 5 bits accept 5, 6 bits 3 and 8 bits none.
        int bits = f.bits[channel];
        int expected = (channel == 3 && bits == 0) ? 255 : want.rgba[i];
        // The exact extremes survive every depth; the mid colour within half a step.
        int tolerance = bits == 0 || bits >= 8 ? 0 : (255 / ((1 << bits) - 1)) / 2 + 1;
        // One bit can only give 0 or 255, so the alpha of 0x80 ends up 128 or 127 away from where
        // it was.
        if (bits == 1)
            tolerance = 128;
        EXPECT_LE(std::abs(int{got.rgba[i]} - expected), tolerance)
            << label << " byte " << i << " got " << int{got.rgba[i]} << " want " << expected;
    }
}

TEST(Image, PngRoundTrip) {
    Image img = sample();
    auto png = encodePng(img);
    ASSERT_FALSE(png.empty());
    std::string why;
    auto back = decodeImage(png, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, img.rgba);
    // A pixel reads as 0xRRGGBBAA.
    EXPECT_EQ(back->pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(back->pixel(2, 1), 0x8040C080u);
    // Column 3 is one past the right edge. Without a range check it would run on into the next row
    // and give the clear white, 0xFFFFFF00, instead of 0.
    EXPECT_EQ(back->pixel(3, 0), 0u);
    EXPECT_EQ(back->pixel(-1, 0), 0u);
}

TEST(Image, PvrCczDecodesEachColourFormat) {
    for (const auto& f : kColourFormats) {
        for (PvrVersion version : {PvrVersion::V2, PvrVersion::V3}) {
            std::string label = std::string(f.label) + (version == PvrVersion::V2 ? " v2" : " v3");
            auto pvr = encodePvr(sample(), f.format, version);
            std::string why;
            auto ccz = decodeImage(wrapCcz(pvr), why);
            ASSERT_TRUE(ccz) << label << ": " << why;
            expectClose(*ccz, sample(), f, label + " ccz");
            // The same bytes without the CCZ wrapper: no name is passed, so the container has to
            // be told from the data.
            auto raw = decodeImage(pvr, why);
            ASSERT_TRUE(raw) << label << ": " << why;
            expectClose(*raw, sample(), f, label + " raw");
        }
    }
}

TEST(Image, PvrPackedBitOrder) {
    // One RGBA4444 pixel 0x1234 (little-endian 34 12): red is the top nibble.
    Image one;
    one.width = one.height = 1;
    // Each value is a nibble times 17, so 4 bits hold it exactly: 0x11 becomes 1, 0x22 becomes 2,
    // and so on.
    one.rgba = {0x11, 0x22, 0x33, 0x44};
    auto pvr = encodePvr(one, PvrPixelFormat::RGBA4444, PvrVersion::V3);
    // A 52-byte header and one 16-bit pixel, so the pixel starts at byte 52.
    ASSERT_EQ(pvr.size(), 52u + 2u);
    EXPECT_EQ(pvr[52], 0x34);
    EXPECT_EQ(pvr[53], 0x12);
    // RGB565 white-ish red: r=31 g=0 b=0 -> 0xF800.
    one.rgba = {255, 0, 0, 255};
    // The v2 header is 52 bytes as well, so the offsets stay the same.
    auto rgb565 = encodePvr(one, PvrPixelFormat::RGB565, PvrVersion::V2);
    EXPECT_EQ(rgb565[52], 0x00);
    EXPECT_EQ(rgb565[53], 0xF8);
}

TEST(Image, PvrGreyAndAlphaFormats) {
    Image img;
    img.width = 2;
    img.height = 1;
    // Opaque white and clear black differ in both colour and alpha, so the expected rows show what
    // each format drops: L8 comes back with alpha 255, A8 with white as its colour.
    img.rgba = {255, 255, 255, 255, 0, 0, 0, 0};
    struct Case {
        PvrPixelFormat format;
        std::vector<uint8_t> expected;
    } cases[] = {
        {PvrPixelFormat::L8, {255, 255, 255, 255, 0, 0, 0, 255}},
        {PvrPixelFormat::LA88, {255, 255, 255, 255, 0, 0, 0, 0}},
        {PvrPixelFormat::A8, {255, 255, 255, 255, 255, 255, 255, 0}},
    };
    for (const auto& c : cases) {
        for (PvrVersion version : {PvrVersion::V2, PvrVersion::V3}) {
            std::string why;
            auto out = decodeImage(wrapCcz(encodePvr(img, c.format, version)), why);
            ASSERT_TRUE(out) << why;
            EXPECT_EQ(out->rgba, c.expected);
        }
    }
}

TEST(Image, LoadsThroughSearchPaths) {
    AssetFolder folder;
    folder.write("win/WinLayer.pvr.ccz", wrapCcz(encodePvr(sample(), PvrPixelFormat::RGBA8888)));
    folder.write("pic.png", encodePng(sample()));
    MissingEvents missing;
    auto ccz = loadImage("win/WinLayer.pvr.ccz");
    ASSERT_TRUE(ccz);
    EXPECT_EQ(ccz->rgba, sample().rgba);
    auto png = loadImage("pic.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->rgba, sample().rgba);
    // A load that succeeds reports nothing.
    EXPECT_TRUE(missing.lines().empty());
}

// The 16 bytes before the compressed data, numbers with the high byte first: magic, type, version,
// four zero bytes, then the length the data should have once unpacked. A length of 100 ends in 0,
// 0, 0, 100.
std::vector<uint8_t> cczHeader(uint16_t type, uint16_t version, uint32_t length) {
    return {'C',
            'C',
            'Z',
            '!',
            static_cast<uint8_t>(type >> 8),
            static_cast<uint8_t>(type),
            static_cast<uint8_t>(version >> 8),
            static_cast<uint8_t>(version),
            0,
            0,
            0,
            0,
            static_cast<uint8_t>(length >> 24),
            static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length)};
}

// Changes only what the header claims; the compressed data stays intact. The copy overwrites the
// first 16 bytes, so the input must be at least that long.
std::vector<uint8_t> withLength(std::vector<uint8_t> ccz, uint32_t length) {
    auto header = cczHeader(0, 2, length);
    std::copy(header.begin(), header.end(), ccz.begin());
    return ccz;
}

TEST(Image, MalformedFilesAreReported) {
    const auto pvr = encodePvr(sample(), PvrPixelFormat::RGBA8888);
    const auto ccz = wrapCcz(pvr);
    auto cutCcz = ccz;
    // Takes off the 4-byte checksum that ends zlib data and 2 bytes before it.
    cutCcz.resize(ccz.size() - 6);
    auto truncatedPvr = pvr;
    truncatedPvr.resize(pvr.size() - 1);
    auto hugePvr = pvr;
    hugePvr[24] = hugePvr[28] = 0xFF;  // height and width far past the data
    // The fields are little-endian, so FF 3F gives 0x3FFF, a side of 16383 in each direction with
    // pixel data for only 3 x 2.
    hugePvr[25] = hugePvr[29] = 0x3F;
    auto compressedPvr = pvr;
    // The pixel format field is eight bytes wide; all are cleared so that only the 2 set next
    // remains.
    std::fill(compressedPvr.begin() + 8, compressedPvr.begin() + 16, 0);
    compressedPvr[8] = 2;  // PVRTC 4bpp
    auto png = encodePng(sample());
    auto cutPng = png;
    cutPng.resize(png.size() / 2);
    std::vector<uint8_t> notPvrPayload(64, 'z');
    auto headerOnly = cczHeader(0, 2, 100);
    auto bzip = cczHeader(1, 2, 10);
    // Filled up past the 16-byte header, so that the type is what gets refused and not the size.
    bzip.resize(30, 0);
    auto future = cczHeader(0, 9, 10);
    future.resize(30, 0);
    auto encrypted = ccz;
    // Turns the magic into "CCZp", which marks an encrypted file.
    encrypted[3] = 'p';
    // Here why is text expected in the report, so a case that fails for some other reason does not
    // pass.
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"empty", {}, "empty"},
        {"ccz length larger than the data", withLength(ccz, static_cast<uint32_t>(pvr.size() + 500)),
         "declared"},
        {"ccz length absurd", withLength(ccz, 0xFFFFFFF0u), "larger than the data"},
        {"ccz length smaller", withLength(ccz, static_cast<uint32_t>(pvr.size() - 4)),
         "longer than its declared"},
        {"ccz zlib cut short", cutCcz, "cut short"},
        {"ccz header only", headerOnly, "larger than the data"},
        {"ccz header truncated", std::vector<uint8_t>{'C', 'C', 'Z', '!', 0, 0}, "header truncated"},
        {"ccz bzip2", bzip, "compression type 1"},
        {"ccz future version", future, "version 9"},
        {"ccz encrypted", encrypted, "encrypted"},
        {"ccz of no pvr", wrapCcz(notPvrPayload), "not a PVR"},
        {"pvr truncated", truncatedPvr, "truncated"},
        {"pvr header truncated", std::vector<uint8_t>(pvr.begin(), pvr.begin() + 20), "header truncated"},
        {"pvr huge size", hugePvr, "picture size"},
        {"pvr compressed format", compressedPvr, "GPU-compressed PVR (PVRTC 4bpp RGB)"},
        {"png cut", cutPng, "picture"},
        {"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}, "not a picture"},
    };
    AssetFolder folder;
    int n = 0;
    for (const auto& c : cases) {
        // PNG and plain text cases get this ending too, so the reason has to come from the
        // content. The number keeps one case's report from answering for another.
        std::string name = "broken" + std::to_string(n++) + ".pvr.ccz";
        folder.write(name, c.bytes);
        MissingEvents missing;
        EXPECT_FALSE(loadImage(name)) << c.label;
        EXPECT_TRUE(missing.reported(name, c.why)) << c.label;
    }
}

// A PNG built chunk by chunk, each with its right CRC, so only what a case forges is wrong.
struct PngBuilder {
    // The fixed eight bytes that open a PNG.
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> bytes;

    PngBuilder() : bytes(std::begin(kSignature), std::end(kSignature)) {}

    // PNG numbers have the high byte first: 8000 is written as 00 00 1F 40.
    static void be32(std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // The declared length is written as given and may differ from the real one. The CRC covers
    // type and data but not the length, so it stays right even when the length is forged. Only the
    // first four characters of type are used.
    PngBuilder& chunk(const char* type, const std::vector<uint8_t>& data, uint32_t declaredLength) {
        be32(bytes, declaredLength);
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        bytes.insert(bytes.end(), body.begin(), body.end());
        be32(bytes, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
        return *this;
    }
    PngBuilder& chunk(const char* type, const std::vector<uint8_t>& data) {
        return chunk(type, data, static_cast<uint32_t>(data.size()));
    }
    // The defaults give 8 bits a channel and colour type 6, RGBA. The two zeros are the
    // compression and filter methods, the only values PNG defines for them.
    PngBuilder& header(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colour = 6,
                       uint8_t interlace = 0) {
        std::vector<uint8_t> d;
        be32(d, width);
        be32(d, height);
        d.insert(d.end(), {depth, colour, 0, 0, interlace});
        return chunk("IHDR", d);
    }
    // Nothing adds the filter byte that has to start each row, so raw must hold it already.
    PngBuilder& data(const std::vector<uint8_t>& raw) {
        std::vector<uint8_t> packed = deflateBytes(raw, DeflateWrapper::Zlib);
        return chunk("IDAT", packed);
    }
    PngBuilder& end() { return chunk("IEND", {}); }
};

TEST(Image, ForgedPngsAreRefusedWithoutHugeAllocations) {
    const std::vector<uint8_t> oneRow = {0, 1, 2, 3, 4};  // filter byte, one RGBA pixel
    // The first case claims 8000 rows of 1 + 8000 * 4 bytes, about 256 MB, with 5 bytes behind it.
    // The 2 x 2 case needs 2 * (1 + 8) = 18 bytes and gets the same 5.
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"header far larger than its data", PngBuilder().header(8000, 8000).data(oneRow).end().bytes,
         "PNG data"},
        {"side beyond the limit", PngBuilder().header(70000, 1).data(oneRow).end().bytes, "picture"},
        {"zero width", PngBuilder().header(0, 1).data(oneRow).end().bytes, "picture"},
        {"bad bit depth", PngBuilder().header(1, 1, 7).data(oneRow).end().bytes, "picture"},
        {"no pixel data", PngBuilder().header(1, 1).end().bytes, "picture data"},
        {"pixel data short", PngBuilder().header(2, 2).data(oneRow).end().bytes, "picture data"},
        {"text chunk claiming 2 GB",
         PngBuilder().header(1, 1).chunk("tEXt", {'a', 0, 'b'}, 0x7FFFFFF0u).data(oneRow).end().bytes,
         "picture"},
        {"palette picture without a palette", PngBuilder().header(1, 1, 8, 3).data({0, 0}).end().bytes,
         "picture"},
        {"signature only", PngBuilder().bytes, "picture"},
    };
    auto crcBroken = PngBuilder().header(1, 1).data(oneRow).end().bytes;
    // Signature 8, length 4, type 4 and header data 13 make 29, so this flips the first byte of
    // the header chunk's CRC.
    crcBroken[29] ^= 0xFF;
    AssetFolder folder;
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "forged" + std::to_string(n++) + ".png";
        folder.write(name, c.bytes);
        MissingEvents missing;
        EXPECT_FALSE(loadImage(name)) << c.label;
        EXPECT_TRUE(missing.reported(name, c.why)) << c.label;
    }
    std::string why;
    EXPECT_FALSE(decodeImage(crcBroken, why));
    // The same picture with its CRC left alone decodes, so the refusal above is down to that one
    // byte.
    auto good = decodeImage(PngBuilder().header(1, 1).data(oneRow).end().bytes, why);
    ASSERT_TRUE(good) << why;
    EXPECT_EQ(good->pixel(0, 0), 0x01020304u);
}

TEST(Image, InterlacedAndPalettePngsDecode) {
    std::string why;
    // Adam7 with a 1 x 1 picture has one pass of one pixel.
    auto interlaced = decodeImage(PngBuilder().header(1, 1, 8, 6, 1).data({0, 9, 8, 7, 6}).end().bytes, why);
    ASSERT_TRUE(interlaced) << why;
    EXPECT_EQ(interlaced->pixel(0, 0), 0x09080706u);
    // The row is filter 0, then index 1, then index 0. The indices run backwards so that the left
    // pixel must come from the second palette entry, 40, 50, 60, which is 0x28323C. With no
    // transparency chunk alpha is 255.
    auto palette = decodeImage(
        PngBuilder().header(2, 1, 8, 3).chunk("PLTE", {10, 20, 30, 40, 50, 60}).data({0, 1, 0}).end().bytes,
        why);
    ASSERT_TRUE(palette) << why;
    EXPECT_EQ(palette->pixel(0, 0), 0x28323CFFu);
    EXPECT_EQ(palette->pixel(1, 0), 0x0A141EFFu);
}

TEST(Image, MissingFileIsReported) {
    // Left empty, so the name is looked up in a real folder and not found there.
    AssetFolder folder;
    MissingEvents missing;
    EXPECT_FALSE(loadImage("absent.png"));
    EXPECT_TRUE(missing.reported("absent.png", "not found"));
}

}  // namespace

// A packer's premultiplied output is marked in the PVR v3 header; decoding divides alpha out again,
// so the texture draws with the same blend as any other. Opaque and clear pixels come back exact.
TEST(Image, PremultipliedPvrDecodesToStraightAlpha) {
    Image img;
    img.width = 3;
    img.height = 1;
    // One opaque, one clear and one half-transparent pixel; only the last loses precision when
    // multiplied.
    img.rgba = {200, 100, 50, 255, 0, 0, 0, 0, 200, 100, 50, 128};
    std::string why;
    auto back = decodeImage(wrapCcz(encodePvr(img, PvrPixelFormat::RGBA8888, PvrVersion::V3, true)), why);
    ASSERT_TRUE(back) << why;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(back->rgba[i], img.rgba[i]) << i;
    // At alpha 128 a red of 200 is stored as 200 * 128 / 255, about 100, and divides back to about
    // 199, so one step of error is allowed.
    for (int i = 8; i < 12; ++i) EXPECT_NEAR(back->rgba[i], img.rgba[i], 1) << i;
}

// Decoded pixels are RGBA whatever the source, so the depth in the file has to be remembered apart
// from them: an RGB565 pixel decodes to four bytes but still reports 2.
TEST(Image, KeepsTheBytesAPixelTakesInItsFile) {
    const struct {
        PvrPixelFormat format;
        int bytes;
    } cases[] = {{PvrPixelFormat::RGBA8888, 4}, {PvrPixelFormat::RGBA4444, 2}, {PvrPixelFormat::RGB565, 2},
                 {PvrPixelFormat::RGBA5551, 2}, {PvrPixelFormat::RGB888, 3},   {PvrPixelFormat::A8, 1}};
    for (const auto& c : cases) {
        std::string why;
        auto back = decodeImage(wrapCcz(encodePvr(sample(), c.format)), why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(back->storedBytesPerPixel(), c.bytes);
    }
    std::string why;
    // An RGBA PNG of 8 bits a channel counts as 4 by its unpacked pixels, not by its compressed
    // size.
    EXPECT_EQ(decodeImage(encodePng(sample()), why)->storedBytesPerPixel(), 4);
}
