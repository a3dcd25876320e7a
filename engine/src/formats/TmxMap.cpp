/*
 * Reads orthogonal, fixed-size TMX maps into TmxMapData and answers lookups on the result. loadTmx
 * fetches the text, parseTmx runs a TmxReader over it and reports the reason if that fails. The
 * reader checks the map's own size first, because tilesets, layers and objects take defaults and
 * limits from it, then handles child elements in document order. Layer cells keep their flag bits
 * as stored; the lookup methods mask them off or single them out.
 */
#include "engine/TmxMap.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>

#include "engine/Codec.h"
#include "engine/FileUtils.h"
#include "engine/PackName.h"
#include "engine/Trace.h"

namespace engine {

namespace {

// Far larger than any map of the game; keeps a forged size from asking for gigabytes.
constexpr long long kMaxLayerTiles = 16LL << 20;
// The same for pixel sizes: a tile side, a tileset's spacing or margin, and a map's or layer's side.
constexpr int kMaxTileSide = 4096;
// This is 1048576 pixels, so with 32-pixel tiles a side may have at most 32768 tiles.
constexpr long long kMaxMapSidePixels = 1LL << 20;
constexpr int kMaxTilesetColumns = 1 << 16;

// Multiplies in 64 bits so that two large int values cannot overflow. Only the upper bound is
// tested; callers reject zero and negative sizes themselves.
bool sideOk(long long tiles, long long tileSide) {
    return tiles * tileSide <= kMaxMapSidePixels;
}

// Keeps the trailing slash, so a file name can be appended directly: maps/a.tmx gives maps/, and a
// name without a slash gives an empty string.
std::string folderOf(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string formatFloat(float v) {
    char buf[32];
    // Whole numbers are printed in full, because %g keeps only six digits and would turn 1234567
    // into 1.23457e+06. The bound keeps the text short enough for the buffer.
    if (v == std::floor(v) && std::fabs(v) < 1e9f)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A value may be an attribute or, as with text of several lines, the element's content. An
// attribute that is present but empty still wins, and a repeated name keeps its last value.
TmxProperties readProperties(const pugi::xml_node& owner) {
    TmxProperties out;
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        pugi::xml_attribute value = p.attribute("value");
        out[p.attribute("name").as_string()] = value ? value.as_string() : p.child_value();
    }
    return out;
}

// Parses one map for one caller. Each failure goes through fail, so why_ is set whenever an empty
// optional comes back. The tile data readers put their detail in reason_ instead, and tileLayer
// adds the layer's name to it.
class TmxReader {
  public:
    TmxReader(std::string fileName, std::string& why) : fileName_(std::move(fileName)), why_(why) {}

    // Sizes are validated before the children are visited, since tileset and tileLayer use them as
    // defaults and factors.
    std::optional<TmxMapData> read(std::string_view xml) {
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
        if (!parsed)
            return fail(std::string("bad XML: ") + parsed.description() + " at offset " +
                        std::to_string(parsed.offset));
        pugi::xml_node mapNode = doc.child("map");
        if (!mapNode)
            return fail("no <map> element");
        TmxMapData map;
        map.folder = folderOf(fileName_);
        map.orientation = mapNode.attribute("orientation").as_string("orthogonal");
        if (map.orientation != "orthogonal")
            return fail("an " + map.orientation + " map (orientation \"" + map.orientation +
                        "\"): only orthogonal maps are read");
        if (mapNode.attribute("infinite").as_int(0) != 0)
            return fail("an infinite map (infinite=\"1\", data in chunks): only fixed-size maps are read");
        map.width = mapNode.attribute("width").as_int(0);
        map.height = mapNode.attribute("height").as_int(0);
        map.tileWidth = mapNode.attribute("tilewidth").as_int(0);
        map.tileHeight = mapNode.attribute("tileheight").as_int(0);
        // A missing attribute reads as 0, so this catches absent sizes as well as negative ones.
        if (map.width <= 0 || map.height <= 0 || map.tileWidth <= 0 || map.tileHeight <= 0)
            return fail("map size or tile size missing");
        if (static_cast<long long>(map.width) * map.height > kMaxLayerTiles)
            return fail("map too large");
        if (map.tileWidth > kMaxTileSide || map.tileHeight > kMaxTileSide ||
            !sideOk(map.width, map.tileWidth) || !sideOk(map.height, map.tileHeight))
            return fail("map too large in pixels");
        map.properties = readProperties(mapNode);
        // Elements other than these three are skipped without an error. One bad tileset or layer
        // rejects the whole map.
        for (pugi::xml_node child : mapNode.children()) {
            std::string_view tag = child.name();
            if (tag == "tileset") {
                auto ts = tileset(child, map);
                if (!ts)
                    return std::nullopt;
                map.tilesets.push_back(std::move(*ts));
            } else if (tag == "layer") {
                auto layer = tileLayer(child, map);
                if (!layer)
                    return std::nullopt;
                map.layers.push_back(std::move(*layer));
            } else if (tag == "objectgroup") {
                map.objectGroups.push_back(objectGroup(child, map));
            }
        }
        return map;
    }

  private:
    std::optional<TmxTileset> tileset(const pugi::xml_node& node, const TmxMapData& map) {
        TmxTileset ts;
        // The first gid belongs to the map's use of the tileset, so it is read from the map's own
        // node even when the rest comes from another file.
        ts.firstGid = node.attribute("firstgid").as_uint(1);
        pugi::xml_node body = node;
        // Must live as long as body, which becomes a handle into this document when the tileset is
        // external.
        pugi::xml_document external;
        std::string imageFolder;
        if (pugi::xml_attribute source = node.attribute("source")) {
            // The path is checked before it is joined and opened, so a map cannot name a file
            // outside the pack.
            if (!isInsidePack(map.folder, source.as_string()))
                return fail(std::string("tileset file ") + source.as_string() + " is outside the asset pack");
            std::string tsxName = map.folder + source.as_string();
            auto text = FileUtils::instance().readText(tsxName);
            if (!text)
                return fail("tileset file " + tsxName + " not found");
            pugi::xml_parse_result parsed = external.load_buffer(text->data(), text->size());
            if (!parsed)
                return fail("tileset file " + tsxName + ": bad XML: " + parsed.description());
            body = external.child("tileset");
            if (!body)
                return fail("tileset file " + tsxName + " has no <tileset>");
            // Images of an external tileset are relative to the .tsx; keep them relative to the map.
            imageFolder = folderOf(source.as_string());
        }
        ts.name = body.attribute("name").as_string();
        ts.tileWidth = body.attribute("tilewidth").as_int(map.tileWidth);
        ts.tileHeight = body.attribute("tileheight").as_int(map.tileHeight);
        ts.spacing = body.attribute("spacing").as_int(0);
        ts.margin = body.attribute("margin").as_int(0);
        ts.tileCount = body.attribute("tilecount").as_int(0);
        ts.columns = body.attribute("columns").as_int(0);
        ts.properties = readProperties(body);
        if (pugi::xml_node image = body.child("image")) {
            // For a tileset file ../tiles/a.tsx with the picture a.png this gives ../tiles/a.png.
            // For a tileset written inside the map the folder is empty and the path stays as it
            // is.
            ts.imageSource = imageFolder + image.attribute("source").as_string();
            // A picture outside the pack is not read: the tileset's tiles are left undrawn.
            if (!staysInPack(map.folder, ts.imageSource, fileName_))
                ts.imageSource.clear();
            ts.imageWidth = image.attribute("width").as_int(0);
            ts.imageHeight = image.attribute("height").as_int(0);
        }
        if (ts.tileWidth <= 0 || ts.tileHeight <= 0)
            return fail("tileset \"" + ts.name + "\" has no tile size");
        // Bounds each value that later layout arithmetic may multiply. A column count of 0 passes,
        // as it also stands for a missing attribute.
        if (ts.tileWidth > kMaxTileSide || ts.tileHeight > kMaxTileSide || ts.spacing < 0 ||
            ts.spacing > kMaxTileSide || ts.margin < 0 || ts.margin > kMaxTileSide || ts.columns < 0 ||
            ts.columns > kMaxTilesetColumns)
            return fail("tileset \"" + ts.name + "\" has an absurd tile layout");
        return ts;
    }

    // Reads one layer in whichever encoding its data element names: CSV, base64 or plain tile
    // elements. Each way must deliver exactly width * height cells.
    std::optional<TmxLayer> tileLayer(const pugi::xml_node& node, const TmxMapData& map) {
        TmxLayer layer;
        layer.name = node.attribute("name").as_string();
        layer.width = node.attribute("width").as_int(map.width);
        layer.height = node.attribute("height").as_int(map.height);
        layer.opacity = node.attribute("opacity").as_float(1);
        layer.visible = node.attribute("visible").as_int(1) != 0;
        layer.properties = readProperties(node);
        const std::string where = "layer \"" + layer.name + "\"";
        // The layer's own size may differ from the map's, so it gets the same limits again. They
        // also bound the memory reserved for the cells below.
        if (layer.width <= 0 || layer.height <= 0 ||
            static_cast<long long>(layer.width) * layer.height > kMaxLayerTiles ||
            !sideOk(layer.width, map.tileWidth) || !sideOk(layer.height, map.tileHeight))
            return fail(where + ": bad size");
        const size_t count = static_cast<size_t>(layer.width) * layer.height;
        pugi::xml_node data = node.child("data");
        if (!data)
            return fail(where + " has no <data>");
        if (data.child("chunk"))
            return fail(where + ": chunked data is not supported");
        std::string_view encoding = data.attribute("encoding").as_string();
        std::string_view compression = data.attribute("compression").as_string();
        if (encoding == "csv") {
            if (!compression.empty())
                return fail(where + ": compressed CSV is not supported");
            if (!readCsv(data.child_value(), count, layer.tiles))
                return fail(where + ": " + reason_);
        } else if (encoding == "base64") {
            if (!readBase64(data.child_value(), compression, count, layer.tiles))
                return fail(where + ": " + reason_);
        } else if (encoding.empty()) {
            // The list grows with the elements really present, so the count is compared
            // afterwards. A tile without a gid becomes 0, an empty cell.
            for (pugi::xml_node tile : data.children("tile"))
                layer.tiles.push_back(tile.attribute("gid").as_uint(0));
            if (layer.tiles.size() != count)
                return fail(where + ": " + std::to_string(layer.tiles.size()) + " tiles, " +
                            std::to_string(count) + " expected");
        } else {
            return fail(where + ": encoding \"" + std::string(encoding) + "\" not supported");
        }
        return layer;
    }

    // Takes runs of digits separated by commas or whitespace. Separators in a row count as one, so
    // line ends and a trailing comma do no harm, but an empty field adds no cell: 1,,2 gives two
    // values.
    bool readCsv(std::string_view text, size_t count, std::vector<uint32_t>& out) {
        out.reserve(count);
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ','))
                ++i;
            if (i >= text.size())
                break;
            size_t start = i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
            // No digit where a value should start, for example a minus sign.
            if (start == i) {
                reason_ = "bad CSV value";
                return false;
            }
            // Copied to a string because strtoull needs a terminating zero. A number too long for
            // 64 bits comes back as the largest value, so the range test below catches it.
            unsigned long long v =
                std::strtoull(std::string(text.substr(start, i - start)).c_str(), nullptr, 10);
            // The full 32-bit range is allowed because the flag bits are part of the number.
            if (v > UINT32_MAX) {
                reason_ = "CSV value out of range";
                return false;
            }
            // Tested before adding, so surplus values cannot grow the list past the expected size.
            if (out.size() == count) {
                reason_ = "more CSV values than tiles";
                return false;
            }
            out.push_back(static_cast<uint32_t>(v));
            // A value must end at a separator or at the end of the text; 12x is refused.
            if (i < text.size() && text[i] != ',' && !std::isspace(static_cast<unsigned char>(text[i]))) {
                reason_ = "bad CSV value";
                return false;
            }
        }
        if (out.size() != count) {
            reason_ = std::to_string(out.size()) + " CSV values, " + std::to_string(count) + " expected";
            return false;
        }
        return true;
    }

    // Decodes the text, inflates it if asked, and reads each cell as 4 little-endian bytes.
    bool readBase64(std::string_view text, std::string_view compression, size_t count,
                    std::vector<uint32_t>& out) {
        auto raw = base64Decode(text, reason_);
        if (!raw)
            return false;
        std::vector<uint8_t> bytes;
        if (compression.empty()) {
            bytes = std::move(*raw);
        } else if (compression == "zlib" || compression == "gzip") {
            auto inflated = inflateBytes(*raw, reason_, count * 4);
            if (!inflated)
                return false;
            bytes = std::move(*inflated);
        } else {
            reason_ = "compression \"" + std::string(compression) + "\" not supported";
            return false;
        }
        // The size must match exactly, which also keeps the loop below within the buffer.
        if (bytes.size() != count * 4) {
            reason_ = std::to_string(bytes.size()) + " bytes of tile data, " + std::to_string(count * 4) +
                      " expected";
            return false;
        }
        out.resize(count);
        for (size_t t = 0; t < count; ++t) {
            const uint8_t* p = &bytes[t * 4];
            // The bytes 01 00 00 80 become 0x80000001. Flags are left in place for gidAt and
            // flagsAt to separate.
            out[t] = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
        }
        return true;
    }

    TmxObjectGroup objectGroup(const pugi::xml_node& node, const TmxMapData& map) {
        TmxObjectGroup group;
        group.name = node.attribute("name").as_string();
        group.properties = readProperties(node);
        // Needed to turn y around, so that it runs up from the map's bottom to the object's lower
        // edge. In a map 320 pixels high, an object at y 64 with height 32 ends up at 320 - 64 -
        // 32 = 224.
        const float mapHeightPixels = static_cast<float>(map.height) * static_cast<float>(map.tileHeight);
        for (pugi::xml_node o : node.children("object")) {
            TmxObject obj;
            obj.name = o.attribute("name").as_string();
            // The class attribute is used only when type is absent.
            obj.type =
                o.attribute("type") ? o.attribute("type").as_string() : o.attribute("class").as_string();
            obj.x = o.attribute("x").as_float(0);
            obj.width = o.attribute("width").as_float(0);
            obj.height = o.attribute("height").as_float(0);
            // The flags are dropped here, so a flipped tile object keeps its tile but not its
            // flip.
            obj.gid = o.attribute("gid").as_uint(0) & ~kTmxFlagMask;
            // TMX measures y down from the top to the object's top edge.
            obj.y = mapHeightPixels - o.attribute("y").as_float(0) - obj.height;
            obj.properties = readProperties(o);
            group.objects.push_back(std::move(obj));
        }
        return group;
    }

    // Returns nullopt itself, which converts to an empty optional of whatever type the calling
    // method returns.
    std::nullopt_t fail(std::string reason) {
        why_ = std::move(reason);
        return std::nullopt;
    }

    std::string fileName_;
    // A reference to the caller's string, which must outlive the reader.
    std::string& why_;
    std::string reason_;
};

}  // namespace

// Returns the tile number without flags. Positions outside the layer give 0, the same as an empty
// cell.
uint32_t TmxLayer::gidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Cells are stored row by row in file order, so y counts from the first row in the file,
    // unlike the object positions. In a layer 10 wide, cell (3, 2) has index 23.
    size_t i = static_cast<size_t>(y) * width + x;
    return i < tiles.size() ? tiles[i] & ~kTmxFlagMask : 0;
}

uint32_t TmxLayer::flagsAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    size_t i = static_cast<size_t>(y) * width + x;
    return i < tiles.size() ? tiles[i] & kTmxFlagMask : 0;
}

// Looks in the custom properties first, so one called x hides the object's own position. The
// fallback for y gives the converted value, counted from the bottom. An unknown key gives an empty
// string, as an empty property does.
std::string TmxObject::property(const std::string& key) const {
    if (auto it = properties.find(key); it != properties.end())
        return it->second;
    if (key == "name")
        return name;
    if (key == "type")
        return type;
    if (key == "x")
        return formatFloat(x);
    if (key == "y")
        return formatFloat(y);
    if (key == "width")
        return formatFloat(width);
    if (key == "height")
        return formatFloat(height);
    return {};
}

// Returns the first match when names repeat. The pointer leads into the objects list, so it is
// valid only while that list stays unchanged.
const TmxObject* TmxObjectGroup::object(std::string_view objectName) const {
    for (const auto& o : objects)
        if (o.name == objectName)
            return &o;
    return nullptr;
}

// As with objects, the first layer of that name wins and the pointer depends on the map staying
// alive and unchanged.
const TmxLayer* TmxMapData::layer(std::string_view layerName) const {
    for (const auto& l : layers)
        if (l.name == layerName)
            return &l;
    return nullptr;
}

const TmxObjectGroup* TmxMapData::objectGroup(std::string_view groupName) const {
    for (const auto& g : objectGroups)
        if (g.name == groupName)
            return &g;
    return nullptr;
}

// Finds the tileset with the highest firstGid not above gid, so the list need not be sorted. With
// first gids 1 and 101, gid 100 belongs to the first and 150 to the second. tileCount is not
// consulted, so a gid past the end of the last tileset still returns that one.
const TmxTileset* TmxMapData::tilesetFor(uint32_t gid) const {
    // Callers may pass a raw cell value; flag bits left in would make it larger than every real
    // gid.
    gid &= ~kTmxFlagMask;
    if (gid == 0)
        return nullptr;
    const TmxTileset* best = nullptr;
    for (const auto& ts : tilesets)
        if (ts.firstGid <= gid && (!best || ts.firstGid >= best->firstGid))
            best = &ts;
    return best;
}

std::optional<TmxMapData> parseTmx(std::string_view xml, const std::string& fileName) {
    // Declared outside the reader, which is a temporary holding a reference to it, so the reason
    // can still be read afterwards.
    std::string why;
    auto map = TmxReader(fileName, why).read(xml);
    if (!map)
        reportMissing(fileName, why);
    return map;
}

// Reports a missing file itself; parse errors are reported by parseTmx under the same name.
std::optional<TmxMapData> loadTmx(const std::string& fileName) {
    auto text = FileUtils::instance().readText(fileName);
    if (!text) {
        reportMissing(fileName, "file not found");
        return std::nullopt;
    }
    return parseTmx(*text, fileName);
}

}  // namespace engine
