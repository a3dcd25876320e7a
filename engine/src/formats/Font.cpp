/*
 * Turns UTF-8 text into measured sizes, coverage bitmaps or white RGBA pictures with FreeType. A
 * font name is resolved to a file, and the file to a shared Font; both steps are remembered in
 * process-wide maps that are emptied together. Measuring and drawing use the same line splitting
 * and width sums, so their layouts agree. Drawing changes the scale, transform and glyph slot of
 * the FreeType face even though the methods are const, so each glyph must be copied out before the
 * next is rendered.
 */
#include "engine/Font.h"

#include <ft2build.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include FT_FREETYPE_H
#include FT_ADVANCES_H

namespace engine {

namespace {

constexpr const char* kRegularFile = "fonts/DejaVuSans.ttf";
constexpr const char* kBoldFile = "fonts/DejaVuSans-Bold.ttf";
// Where Debian's fonts-dejavu-core puts the same faces, for runs without the asset pack.
constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr char32_t kReplacement = 0xFFFD;
// Larger text than any label needs; keeps a wrong size from asking for a huge picture.
constexpr float kMaxPixelSize = 1024;
// Text pictures and single glyphs larger than this come only from a forged font's metrics.
constexpr int kMaxTextSide = 4096;
// Caps the em size handed to FreeType. A font whose ascent-to-descent span is tiny beside its em
// would otherwise blow up: a span of 1 unit in a 1000-unit em at 20 pixels asks for a 20000-pixel
// em.
constexpr double kMaxEmPixels = 4096;
// At 72 points per inch one point is one pixel, so char sizes below are in pixels.
constexpr FT_UInt kPointsPerInch = 72;

// Keyed by file, not by font name, so names that resolve to the same file share one Font.
std::map<std::string, std::shared_ptr<const Font>>& cache() {
    static std::map<std::string, std::shared_ptr<const Font>> fonts;
    return fonts;
}

// Which file each font name was given; a name that falls back to the bundled face is logged once.
std::map<std::string, std::string>& resolvedNames() {
    static std::map<std::string, std::string> names;
    return names;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char above 0x7F can be; hence the
    // unsigned step.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    // The length test must come first, or the subtraction would wrap for a short name.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Reads straight from the disk, without FileUtils. An empty file yields an empty vector, which
// fromBytes then rejects.
std::optional<std::vector<uint8_t>> readSystemFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::vector<std::u32string> splitLines(std::string_view utf8) {
    // Starts with one line, so the result is never empty. "a\n" gives two lines, the second one
    // empty, and it counts towards the height. Carriage returns are dropped, so CRLF text lays out
    // like LF text.
    std::vector<std::u32string> lines(1);
    for (char32_t c : decodeUtf8(utf8)) {
        if (c == U'\n')
            lines.emplace_back();
        else if (c != U'\r')
            lines.back() += c;
    }
    return lines;
}

float clampSize(float px) {
    return std::clamp(px, 0.f, kMaxPixelSize);
}

// One FreeType library for the process; faces are used from the main thread only.
FT_Library freeType() {
    // Runs once. A failed start leaves null for the rest of the process and is not tried again;
    // fromBytes reports it on each call.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

}  // namespace

// Owns one FreeType face and does the arithmetic in font units. It cannot be copied, since two
// owners would free the same face. The metrics must satisfy ascent > descent before scale()
// divides by their difference; fromBytes checks that.
struct Font::Face {
    FT_Face face = nullptr;
    // Vertical metrics in font units (descent is negative), as the horizontal header gives them.
    long ascent = 0, descent = 0, lineGap = 0;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        if (face)
            FT_Done_Face(face);
    }

    // Pixels per font unit for text whose ascent-to-descent height is px.
    float scale(float px) const { return px / static_cast<float>(ascent - descent); }

    // Gives 0 for a character the font lacks. Glyph 0 is the font's "missing" shape, which still
    // advances the pen and may be drawn.
    FT_UInt glyphFor(char32_t c) const { return FT_Get_Char_Index(face, static_cast<FT_ULong>(c)); }

    // Unscaled, so the result does not depend on the last setScale call. A failed lookup counts as
    // no advance.
    float advanceUnits(FT_UInt glyph) const {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
            return 0;
        return static_cast<float>(advance);
    }

    // previous is 0 at the start of a line or after a missing glyph, and then no pair exists to
    // kern.
    float kerningUnits(FT_UInt previous, FT_UInt glyph) const {
        if (!previous || !FT_HAS_KERNING(face))
            return 0;
        FT_Vector delta{};
        if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &delta) != 0)
            return 0;
        return static_cast<float>(delta.x);
    }

    // Adds up pen movement, not the extent of the ink. At scale 0.01, advances of 1000 and 1200
    // with a kerning of -100 give 10 + 11 = 21 pixels.
    float lineWidth(const std::u32string& line, float scale) const {
        float x = 0;
        FT_UInt previous = 0;
        for (char32_t c : line) {
            FT_UInt glyph = glyphFor(c);
            x += scale * (kerningUnits(previous, glyph) + advanceUnits(glyph));
            previous = glyph;
        }
        return x;
    }

    // Sets the outline scale for the next glyph renderings; false when the face refuses it.
    bool setScale(float scale) const {
        // scale is pixels per font unit, so the em size is scale times units per em: 0.008 * 2000
        // = 16 pixels, passed as 16 * 64 = 1024 in 26.6 fixed point. The lower clamp keeps the
        // size above zero, and the 0 width below means "same as the height".
        const double emPixels = static_cast<double>(scale) * face->units_per_EM;
        const auto size = static_cast<FT_F26Dot6>(std::clamp(emPixels * 64, 1.0, kMaxEmPixels * 64));
        return FT_Set_Char_Size(face, 0, size, kPointsPerInch, kPointsPerInch) == 0;
    }

    // The glyph's coverage drawn with its pen origin moved by (shiftX, shiftY) pixels (y downwards),
    // or null for an empty glyph or one too large to be honest text.
    const FT_Bitmap* render(FT_UInt glyph, float shiftX, float shiftY) const {
        // Offsets are in 64ths of a pixel, so 0.25 becomes 16. FreeType's y axis points up, hence
        // the minus. The transform stays on the face and takes effect when a glyph is loaded, so
        // it is set before every load.
        FT_Vector delta{static_cast<FT_Pos>(shiftX * 64), static_cast<FT_Pos>(-shiftY * 64)};
        FT_Set_Transform(face, nullptr, &delta);
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return nullptr;
        // The slot belongs to the face and is overwritten by the next load, so the returned bitmap
        // is valid only until render is called again.
        const FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
            return nullptr;
        // The metrics are in 64ths of a pixel. Testing them before FT_Render_Glyph avoids making
        // the oversized bitmap at all.
        if (slot->metrics.width / 64 > kMaxTextSide || slot->metrics.height / 64 > kMaxTextSide)
            return nullptr;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return nullptr;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The copy loop in rasterizeAlpha relies on this: one byte per pixel and rows running
        // downwards. A negative pitch, meaning bottom-up rows, fails the last test.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !bitmap.buffer ||
            bitmap.pitch < static_cast<int>(bitmap.width))
            return nullptr;
        return &bitmap;
    }
};

// Never fails: a byte that does not start a valid sequence becomes one U+FFFD and decoding resumes
// at the next byte. C3 A9 gives (3 << 6) | 0x29 = 0xE9, while E2 82 at the end of the text gives
// two replacements.
std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        if ((c >> 5) == 0x6) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // When the sequence runs past the end, ok starts false and the loop reads nothing.
        bool ok = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Four-byte sequences can encode values beyond Unicode's last code point, and three-byte
        // ones can encode surrogates, which are not characters.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// FreeType keeps reading the font from bytes_, so that buffer must stay unchanged for as long as
// face_ lives.
Font::Font(std::string fileName, std::vector<uint8_t> bytes, std::unique_ptr<Face> face)
    : fileName_(std::move(fileName)), bytes_(std::move(bytes)), face_(std::move(face)) {}

// Defined here because unique_ptr needs the complete Face type to delete it.
Font::~Font() = default;

// Any name containing "bold" in whatever case counts, so "SemiBold" gets the bold face as well.
std::string Font::bundledFileFor(const std::string& fontName) {
    return lower(fontName).find("bold") != std::string::npos ? kBoldFile : kRegularFile;
}

// Forgetting the names as well lets font files that have since appeared be found, and fallbacks be
// logged again. Fonts that callers still hold stay alive through their shared pointers.
void Font::clearCache() {
    cache().clear();
    resolvedNames().clear();
}

std::shared_ptr<const Font> Font::load(const std::string& fileName, std::string& why) {
    auto bytes = FileUtils::instance().readFile(fileName);
    if (!bytes) {
        // The system folder is flat, so only the last path part is kept: "fonts/DejaVuSans.ttf" is
        // looked up there as "DejaVuSans.ttf".
        size_t slash = fileName.find_last_of('/');
        bytes =
            readSystemFile(kSystemFontFolder + fileName.substr(slash == std::string::npos ? 0 : slash + 1));
    }
    if (!bytes) {
        why = "font file not found";
        return nullptr;
    }
    return fromBytes(fileName, std::move(*bytes), why);
}

// Takes over the bytes and opens the first face in them. On failure it returns null with a reason,
// and the unique_ptr releases whatever was opened.
std::shared_ptr<const Font> Font::fromBytes(const std::string& fileName, std::vector<uint8_t> bytes,
                                            std::string& why) {
    FT_Library library = freeType();
    if (!library) {
        why = "text rendering could not start";
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    if (bytes.empty() ||
        FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face->face) != 0) {
        // Makes sure the destructor does not hand FreeType a face that was never opened.
        face->face = nullptr;
        why = "not a TrueType font";
        return nullptr;
    }
    const FT_Face f = face->face;
    // Later arithmetic depends on these: ascender above descender keeps the divisor in scale()
    // positive, and setScale needs a real em size.
    if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0 || f->ascender <= f->descender) {
        why = "not a TrueType font (no usable outlines or line metrics)";
        return nullptr;
    }
    face->ascent = f->ascender;
    face->descent = f->descender;
    // height is the full line distance, so the gap is what exceeds the ascent-to-descent span:
    // 2500 - (1900 + 500) = 100. A font with a smaller height gets no gap instead of overlapping
    // lines.
    face->lineGap = std::max<long>(0, f->height - (f->ascender - f->descender));
    // The face reads from the bytes; a vector's buffer stays put when the vector is moved.
    return std::shared_ptr<const Font>(new Font(fileName, std::move(bytes), std::move(face)));
}

namespace {

// The font's own file: the name itself when it names a ".ttf", else "<name>.ttf" at the top of the
// assets or in "fonts/". Empty when none is there.
std::string ownFileFor(const std::string& fontName) {
    if (fontName.empty())
        return {};
    // Lower case serves only the suffix test; "Title.TTF" is looked up exactly as written.
    const std::vector<std::string> candidates =
        endsWith(lower(fontName), ".ttf")
            ? std::vector<std::string>{fontName}
            : std::vector<std::string>{fontName + ".ttf", "fonts/" + fontName + ".ttf"};
    for (const auto& file : candidates)
        if (FileUtils::instance().isFileExist(file))
            return file;
    return {};
}

// Remembers the answer, fallbacks included, so the file system is asked once per name until
// clearCache.
std::string fileForName(const std::string& fontName) {
    auto& names = resolvedNames();
    if (auto it = names.find(fontName); it != names.end())
        return it->second;
    std::string file = ownFileFor(fontName);
    if (file.empty()) {
        file = Font::bundledFileFor(fontName);
        log("font \"%s\" is not there; using the bundled %s", fontName.c_str(), file.c_str());
    }
    names[fontName] = file;
    return file;
}

}  // namespace

// Only loaded fonts are cached. After a failure the name keeps its file, but each later call tries
// to load it and reports it again.
std::shared_ptr<const Font> Font::forName(const std::string& fontName) {
    std::string file = fileForName(fontName);
    auto& fonts = cache();
    if (auto it = fonts.find(file); it != fonts.end())
        return it->second;
    std::string why;
    auto font = load(file, why);
    if (!font) {
        reportMissing(file, why);
        return nullptr;
    }
    fonts[file] = font;
    return font;
}

// Includes the line gap, so it can exceed the pixel size: 20 pixels over a 2400-unit span with a
// gap of 240 gives 22.
float Font::lineHeight(float pixelSize) const {
    float scale = face_->scale(clampSize(pixelSize));
    return scale * static_cast<float>(face_->ascent - face_->descent + face_->lineGap);
}

// The width is that of the widest line; the height counts every line, empty ones too. Empty text
// returns a default TextSize and not the height of one line.
TextSize Font::measure(std::string_view utf8, float pixelSize) const {
    if (utf8.empty())
        return {};
    float px = clampSize(pixelSize);
    float scale = face_->scale(px);
    auto lines = splitLines(utf8);
    TextSize size;
    for (const auto& line : lines) size.width = std::max(size.width, face_->lineWidth(line, scale));
    size.height = lineHeight(px) * static_cast<float>(lines.size());
    return size;
}

AlphaBitmap Font::rasterizeAlpha(std::string_view utf8, float pixelSize, TextAlign align) const {
    float px = clampSize(pixelSize);
    TextSize size = measure(utf8, px);
    AlphaBitmap out;
    // The min comes before the conversion to int so that a huge float cannot overflow it. The
    // lower bound of 1 gives even empty text a 1x1 transparent bitmap.
    out.width =
        std::clamp(static_cast<int>(std::ceil(std::min(size.width, float(kMaxTextSide)))), 1, kMaxTextSide);
    out.height =
        std::clamp(static_cast<int>(std::ceil(std::min(size.height, float(kMaxTextSide)))), 1, kMaxTextSide);
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    if (utf8.empty())
        return out;
    const float scale = face_->scale(px);
    // If the face refuses the size, the result is blank but keeps its measured dimensions.
    if (!face_->setScale(scale))
        return out;
    const float lineStep = lineHeight(px);
    const auto lines = splitLines(utf8);
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float lineW = face_->lineWidth(line, scale);
        // Aligns against the unrounded width of the widest line. That line therefore starts at 0
        // in every alignment.
        float x = align == TextAlign::Left     ? 0.f
                  : align == TextAlign::Center ? (size.width - lineW) / 2
                                               : size.width - lineW;
        // y grows downwards here. With a step of 22, a scale of 0.01 and an ascent of 1900, the
        // baselines lie at 19, 41, 63 and so on.
        const float baseline = static_cast<float>(li) * lineStep + scale * static_cast<float>(face_->ascent);
        // Later lines lie lower still, so drawing can stop altogether once one is past the bottom
        // edge.
        if (baseline - lineStep > static_cast<float>(out.height))
            break;
        FT_UInt previous = 0;
        for (char32_t c : line) {
            FT_UInt glyph = face_->glyphFor(c);
            x += scale * face_->kerningUnits(previous, glyph);
            previous = glyph;
            // The glyph is drawn at penX while x already holds the next position, so skipping a
            // glyph below does not lose its advance.
            const float penX = x;
            x += scale * face_->advanceUnits(glyph);
            if (penX > static_cast<float>(out.width))
                break;
            // The pen position is split in two: the fraction is rendered into the glyph's
            // antialiasing, the whole part places the bitmap. A penX of 10.25 gives a shift of
            // 0.25 and column 10.
            const FT_Bitmap* bitmap =
                face_->render(glyph, penX - std::floor(penX), baseline - std::floor(baseline));
            if (!bitmap)
                continue;
            // bitmap_left and bitmap_top describe the glyph just rendered, so they must be read
            // before the next render. The top is counted upwards from the baseline, hence the
            // subtraction.
            const int ox = static_cast<int>(std::floor(penX)) + face_->face->glyph->bitmap_left;
            const int oy = static_cast<int>(std::floor(baseline)) - face_->face->glyph->bitmap_top;
            const int gw = static_cast<int>(bitmap->width), gh = static_cast<int>(bitmap->rows);
            for (int gy = 0; gy < gh; ++gy) {
                int ty = oy + gy;
                // Ink may reach outside the measured box, for example left of the pen, so rows and
                // columns are clipped one by one.
                if (ty < 0 || ty >= out.height)
                    continue;
                const uint8_t* row = bitmap->buffer + static_cast<size_t>(gy) * bitmap->pitch;
                for (int gx = 0; gx < gw; ++gx) {
                    int tx = ox + gx;
                    if (tx < 0 || tx >= out.width)
                        continue;
                    uint8_t& dst = out.alpha[static_cast<size_t>(ty) * out.width + tx];
                    // Taking the larger coverage keeps overlapping neighbours intact; adding could
                    // wrap past 255, and overwriting could erase them.
                    dst = std::max(dst, row[gx]);
                }
            }
        }
    }
    return out;
}

// The colour is full white even where alpha is 0, so alpha alone carries the shape and colour is
// not premultiplied.
Image Font::rasterize(std::string_view utf8, float pixelSize, TextAlign align) const {
    AlphaBitmap a = rasterizeAlpha(utf8, pixelSize, align);
    Image img;
    img.width = a.width;
    img.height = a.height;
    img.rgba.resize(a.alpha.size() * 4);
    for (size_t i = 0; i < a.alpha.size(); ++i) {
        img.rgba[i * 4] = img.rgba[i * 4 + 1] = img.rgba[i * 4 + 2] = 255;
        img.rgba[i * 4 + 3] = a.alpha[i];
    }
    return img;
}

}  // namespace engine
