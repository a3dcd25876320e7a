#include "engine/Font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Trace.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

constexpr const char* kRegularFile = "fonts/DejaVuSans.ttf";
constexpr const char* kBoldFile = "fonts/DejaVuSans-Bold.ttf";
// Where Debian's fonts-dejavu-core puts the same faces, for runs without the asset pack.
constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr char32_t kReplacement = 0xFFFD;
// Larger text than any label needs; keeps a wrong size from asking for a huge picture.
constexpr float kMaxPixelSize = 1024;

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
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::optional<std::vector<uint8_t>> readSystemFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::vector<std::u32string> splitLines(std::string_view utf8) {
    std::vector<std::u32string> lines(1);
    for (char32_t c : decodeUtf8(utf8)) {
        if (c == U'\n')
            lines.emplace_back();
        else if (c != U'\r')
            lines.back() += c;
    }
    return lines;
}

float clampSize(float px) { return std::clamp(px, 0.f, kMaxPixelSize); }

}  // namespace

struct Font::Face {
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;

    float scale(float px) const { return stbtt_ScaleForPixelHeight(&info, px); }

    float lineWidth(const std::u32string& line, float scale) const {
        float x = 0;
        int previous = 0;
        for (char32_t c : line) {
            int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
            int advance = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
            if (previous) x += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, glyph));
            x += scale * static_cast<float>(advance);
            previous = glyph;
        }
        return x;
    }
};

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
        bool ok = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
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

Font::Font(std::string fileName, std::vector<uint8_t> bytes, std::unique_ptr<Face> face)
    : fileName_(std::move(fileName)), bytes_(std::move(bytes)), face_(std::move(face)) {}

Font::~Font() = default;

std::string Font::bundledFileFor(const std::string& fontName) {
    return lower(fontName).find("bold") != std::string::npos ? kBoldFile : kRegularFile;
}

void Font::clearCache() {
    cache().clear();
    resolvedNames().clear();
}

std::shared_ptr<const Font> Font::load(const std::string& fileName, std::string& why) {
    auto bytes = FileUtils::instance().readFile(fileName);
    if (!bytes) {
        size_t slash = fileName.find_last_of('/');
        bytes = readSystemFile(kSystemFontFolder + fileName.substr(slash == std::string::npos ? 0 : slash + 1));
    }
    if (!bytes) {
        why = "font file not found";
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    int offset = bytes->size() >= 12 ? stbtt_GetFontOffsetForIndex(bytes->data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&face->info, bytes->data(), offset)) {
        why = "not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    // The face points into the bytes; a vector's buffer stays put when the vector is moved.
    return std::shared_ptr<const Font>(new Font(fileName, std::move(*bytes), std::move(face)));
}

namespace {

// The font's own file: the name itself when it names a ".ttf", else "<name>.ttf" at the top of the
// assets or in "fonts/". Empty when none is there.
std::string ownFileFor(const std::string& fontName) {
    if (fontName.empty())
        return {};
    const std::vector<std::string> candidates =
        endsWith(lower(fontName), ".ttf")
            ? std::vector<std::string>{fontName}
            : std::vector<std::string>{fontName + ".ttf", "fonts/" + fontName + ".ttf"};
    for (const auto& file : candidates)
        if (FileUtils::instance().isFileExist(file))
            return file;
    return {};
}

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

std::shared_ptr<const Font> Font::forName(const std::string& fontName) {
    std::string file = fileForName(fontName);
    auto& fonts = cache();
    if (auto it = fonts.find(file); it != fonts.end()) return it->second;
    std::string why;
    auto font = load(file, why);
    if (!font) {
        reportMissing(file, why);
        return nullptr;
    }
    fonts[file] = font;
    return font;
}

float Font::lineHeight(float pixelSize) const {
    float scale = face_->scale(clampSize(pixelSize));
    return scale * static_cast<float>(face_->ascent - face_->descent + face_->lineGap);
}

TextSize Font::measure(std::string_view utf8, float pixelSize) const {
    if (utf8.empty()) return {};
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
    out.width = std::max(1, static_cast<int>(std::ceil(size.width)));
    out.height = std::max(1, static_cast<int>(std::ceil(size.height)));
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    if (utf8.empty()) return out;
    const float scale = face_->scale(px);
    const float lineStep = lineHeight(px);
    const auto lines = splitLines(utf8);
    std::vector<uint8_t> glyphPixels;
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float lineW = face_->lineWidth(line, scale);
        float x = align == TextAlign::Left ? 0.f
                  : align == TextAlign::Center ? (size.width - lineW) / 2
                                               : size.width - lineW;
        const float baseline = static_cast<float>(li) * lineStep + scale * static_cast<float>(face_->ascent);
        int previous = 0;
        for (char32_t c : line) {
            int glyph = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(c));
            if (previous) x += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, previous, glyph));
            int advance = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &lsb);
            float shiftX = x - std::floor(x);
            float shiftY = baseline - std::floor(baseline);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(&face_->info, glyph, scale, scale, shiftX, shiftY, &x0, &y0, &x1, &y1);
            int gw = x1 - x0, gh = y1 - y0;
            if (gw > 0 && gh > 0) {
                glyphPixels.assign(static_cast<size_t>(gw) * gh, 0);
                stbtt_MakeGlyphBitmapSubpixel(&face_->info, glyphPixels.data(), gw, gh, gw, scale, scale, shiftX,
                                              shiftY, glyph);
                int ox = static_cast<int>(std::floor(x)) + x0;
                int oy = static_cast<int>(std::floor(baseline)) + y0;
                for (int gy = 0; gy < gh; ++gy) {
                    int ty = oy + gy;
                    if (ty < 0 || ty >= out.height) continue;
                    for (int gx = 0; gx < gw; ++gx) {
                        int tx = ox + gx;
                        if (tx < 0 || tx >= out.width) continue;
                        uint8_t& dst = out.alpha[static_cast<size_t>(ty) * out.width + tx];
                        dst = std::max(dst, glyphPixels[static_cast<size_t>(gy) * gw + gx]);
                    }
                }
            }
            x += scale * static_cast<float>(advance);
            previous = glyph;
        }
    }
    return out;
}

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
