/*
 * Turns a JSON map description into a Tiled TMX map and the tileset pictures it refers to. Layers
 * are read first, because they fix the map's width and height, and object groups next, because
 * they fix the next free object id; only then can the opening map element be written. A plain pack
 * gets one embedded tileset and each layer in its chosen encoding. A variant pack gets two
 * tilesets, one of them external, with flipped tiles and further encodings. Both paths share the
 * layer, property and object helpers and write to the pack last.
 */
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "Encode.h"
#include "Variants.h"
#include "Writers.h"
#include "engine/Codec.h"
#include "engine/TmxMap.h"

namespace assetgen {
namespace {

std::string escapeXml(const std::string& text) {
    std::string out;
    // One pass over the input, so the ampersand of an entity just written is not escaped again.
    // Apostrophes pass through unchanged, which is enough because attr puts its values in double
    // quotes.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// The leading space lets calls be chained straight after an element's name: attr("width", 20)
// gives a space and then width="20".
std::string attr(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + escapeXml(value) + "\"";
}
// Takes the int and uint32_t arguments too, which widen to long long without loss, so an unsigned
// gid never turns negative.
std::string attr(const char* name, long long value) {
    return attr(name, std::to_string(value));
}

// A layer's gids, row by row from the top, read through its legend (character → gid).
std::vector<uint32_t> layerTiles(const rapidjson::Value& layer, int& width, int& height) {
    // Width and height are shared by all layers of a map: the caller starts them at 0, the first
    // layer sets them, and later layers must match them. Errors name the layer, hence the name is
    // read first.
    const std::string name = requireString(layer, "name");
    if (!layer.HasMember("legend") || !layer["legend"].IsObject())
        throw std::runtime_error("layer " + name + " needs a \"legend\" of characters to gids");
    std::map<char, uint32_t> legend;
    for (const auto& entry : layer["legend"].GetObject()) {
        // The length is counted in bytes, so a legend character has to be a single byte, just as
        // the rows are read byte by byte. If a character is listed twice, the later entry wins.
        if (entry.name.GetStringLength() != 1 || !entry.value.IsUint())
            throw std::runtime_error("layer " + name + ": each legend entry maps one character to a gid");
        legend[entry.name.GetString()[0]] = entry.value.GetUint();
    }
    if (!layer.HasMember("rows") || !layer["rows"].IsArray() || layer["rows"].Empty())
        throw std::runtime_error("layer " + name + " needs \"rows\"");
    std::vector<uint32_t> tiles;
    const int rows = static_cast<int>(layer["rows"].Size());
    for (const auto& row : layer["rows"].GetArray()) {
        if (!row.IsString())
            throw std::runtime_error("layer " + name + ": rows are strings");
        const std::string text = row.GetString();
        if (width == 0)
            width = static_cast<int>(text.size());
        if (static_cast<int>(text.size()) != width)
            throw std::runtime_error("layer " + name + ": rows differ in length");
        // A space or dot has no built-in meaning: empty cells too need a legend entry, one that
        // maps to gid 0.
        for (char c : text) {
            const auto gid = legend.find(c);
            if (gid == legend.end())
                throw std::runtime_error("layer " + name + ": '" + std::string(1, c) +
                                         "' is not in the legend");
            tiles.push_back(gid->second);
        }
    }
    if (height == 0)
        height = rows;
    if (rows != height)
        throw std::runtime_error("layer " + name + " has another number of rows than the first layer");
    return tiles;
}

std::string layerData(const std::vector<uint32_t>& tiles, int width, const std::string& encoding) {
    if (encoding == "csv") {
        std::string out = "\n";
        // Commas run on across row ends and only the last gid goes without one; the line breaks
        // are for readers. Four tiles at width 2 give the lines "1,2," and "3,4".
        for (size_t i = 0; i < tiles.size(); ++i) {
            out += std::to_string(tiles[i]);
            if (i + 1 < tiles.size())
                out += ",";
            if ((i + 1) % static_cast<size_t>(width) == 0)
                out += "\n";
        }
        return "<data encoding=\"csv\">" + out + "</data>";
    }
    std::vector<uint8_t> bytes;
    // The base64 forms hold each gid as four bytes, lowest first, whatever the machine's own byte
    // order: gid 258 becomes 2, 1, 0, 0. Compression, where asked for, is applied to these bytes
    // before base64.
    for (uint32_t gid : tiles)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(gid >> shift));
    if (encoding == "base64")
        return "<data encoding=\"base64\">" + engine::base64Encode(bytes) + "</data>";
    if (encoding == "base64-zlib")
        return "<data encoding=\"base64\" compression=\"zlib\">" +
               engine::base64Encode(engine::deflateBytes(bytes)) + "</data>";
    if (encoding == "base64-gzip")
        return "<data encoding=\"base64\" compression=\"gzip\">" +
               engine::base64Encode(engine::deflateBytes(bytes, engine::DeflateWrapper::Gzip)) + "</data>";
    throw std::runtime_error("unknown layer encoding \"" + encoding +
                             "\" (csv, base64, base64-zlib, base64-gzip)");
}

std::string propertiesXml(const rapidjson::Value& owner, const std::string& indent) {
    // An owner without properties gives an empty string and no element at all, while an empty
    // "properties" object gives an empty element. typedPropertiesXml depends on the exact frame
    // built here: the opening tag on a line of its own, then the entries, then the closing tag
    // behind the same indent.
    if (!owner.HasMember("properties"))
        return {};
    if (!owner["properties"].IsObject())
        throw std::runtime_error("\"properties\" must be an object");
    std::string out = indent + "<properties>\n";
    for (const auto& p : owner["properties"].GetObject()) {
        std::string value;
        // The value is written without a type attribute, which Tiled reads as a string. Numbers
        // with a fraction are refused.
        if (p.value.IsString())
            value = p.value.GetString();
        else if (p.value.IsInt64())
            value = std::to_string(p.value.GetInt64());
        else if (p.value.IsBool())
            value = p.value.GetBool() ? "true" : "false";
        else
            throw std::runtime_error(std::string("property \"") + p.name.GetString() +
                                     "\" must be a string, integer or bool");
        out += indent + " <property" + attr("name", p.name.GetString()) + attr("value", value) + "/>\n";
    }
    return out + indent + "</properties>\n";
}

// The variant map: a first tileset in an external ".tsx" with margin and spacing, a second one
// inside the map holding the wall stored flipped each way Tiled flips a tile (the map's cells carry
// the flags that turn it back), the layers in the XML and the gzip encodings, and objects with a
// property of every type Tiled writes.
// Working layers hold the hidden layer again in the remaining encodings.
constexpr int kVariantMargin = 3;
constexpr int kVariantSpacing = 2;
// Names that layerData understands; together with the XML and gzip forms used for the map's own
// layers they make up the five encodings of the variant map.
constexpr const char* kSpareEncodings[] = {"csv", "base64", "base64-zlib"};

// The flips a wall cell of the second tileset carries, in turn.
constexpr uint32_t kFlipCycle[] = {
    engine::kTmxFlipHorizontal, engine::kTmxFlipVertical, engine::kTmxFlipDiagonal,
    engine::kTmxFlipHorizontal | engine::kTmxFlipVertical | engine::kTmxFlipDiagonal};

// Applies exactly one flip; for several flags storedForFlags calls it once per flag. Horizontal
// and vertical mirror within the same size, while diagonal swaps the axes, so a pixel at (5, 1)
// moves to (1, 5) and width and height change places. Each of the three undoes itself when applied
// twice.
Canvas flipped(const Canvas& c, uint32_t flag) {
    Canvas out(flag == engine::kTmxFlipDiagonal ? c.height : c.width,
               flag == engine::kTmxFlipDiagonal ? c.width : c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            int tx = x, ty = y;
            if (flag == engine::kTmxFlipHorizontal)
                tx = c.width - 1 - x;
            else if (flag == engine::kTmxFlipVertical)
                ty = c.height - 1 - y;
            else
                tx = y, ty = x;
            const uint8_t* from = &c.pixels[(static_cast<size_t>(y) * c.width + x) * 4];
            std::copy(from, from + 4, &out.pixels[(static_cast<size_t>(ty) * out.width + tx) * 4]);
        }
    return out;
}

// The picture to store so that drawing it with `flags` (diagonal first, then horizontal, then
// vertical, as Tiled applies them) shows `tile`: the flips undone in the other order.
Canvas storedForFlags(Canvas tile, uint32_t flags) {
    // With all three flags the tile is flipped vertically, then horizontally, then diagonally.
    // Drawing starts from the diagonal and peels these off from the outside in. The order matters
    // because a diagonal flip does not commute with a single mirror: swapping them would leave the
    // tile mirrored along the wrong axis.
    for (uint32_t flag : {engine::kTmxFlipVertical, engine::kTmxFlipHorizontal, engine::kTmxFlipDiagonal})
        if (flags & flag)
            tile = flipped(tile, flag);
    return tile;
}

// Tiles side by side with a margin round the sheet and spacing between them.
Canvas tileSheet(const std::vector<Canvas>& tiles, Size tile, int margin, int spacing) {
    // Spacing stands only between tiles, not after the last. Three tiles of 32 by 32 with margin 3
    // and spacing 2 start at x 3, 37 and 71 on a sheet 6 + 96 + 4 = 106 wide and 38 high.
    const int count = static_cast<int>(tiles.size());
    Canvas sheet(2 * margin + count * tile.w + (count - 1) * spacing, 2 * margin + tile.h);
    for (int i = 0; i < count; ++i)
        sheet.blit(tiles[static_cast<size_t>(i)], margin + i * (tile.w + spacing), margin);
    return sheet;
}

// The plain XML form has one element per cell, empty ones included as gid 0, because a cell's
// place follows from its order alone. Flip flags stay part of the decimal number.
std::string xmlLayerData(const std::vector<uint32_t>& tiles) {
    std::string out = "<data>\n";
    for (uint32_t gid : tiles) out += "   <tile gid=\"" + std::to_string(gid) + "\"/>\n";
    return out + "  </data>";
}

// One property of each type Tiled writes, the multi-line string as the element's text.
std::string typedPropertiesXml(const rapidjson::Value& object, const std::string& indent) {
    // Takes the object's own entries out of the frame propertiesXml put round them, so that they
    // and the fixed ones share a single element. The cut runs from after the first line break up
    // to the last closing tag; a value cannot be mistaken for that tag because its angle brackets
    // are escaped.
    std::string own = propertiesXml(object, indent);
    std::string body = own.empty() ? std::string()
                                   : own.substr(own.find('\n') + 1,
                                                own.rfind(indent + "</properties>") - own.find('\n') - 1);
    body += indent + " <property name=\"steps\" type=\"int\" value=\"3\"/>\n";
    body += indent + " <property name=\"speed\" type=\"float\" value=\"1.5\"/>\n";
    body += indent + " <property name=\"awake\" type=\"bool\" value=\"true\"/>\n";
    body += indent + " <property name=\"tint\" type=\"color\" value=\"#ff80c0ff\"/>\n";
    body += indent + " <property name=\"picture\" type=\"file\" value=\"mazetiles.png\"/>\n";
    // Points at the object numbered 1, which objectGroupsXml gives to the first object of the map.
    body += indent + " <property name=\"next\" type=\"object\" value=\"1\"/>\n";
    body += indent + " <property name=\"note\">first line\nsecond line</property>\n";
    return indent + "<properties>\n" + body + indent + "</properties>\n";
}

// The map's object groups: each object stands on a tile ("tile": [column, row from the top]) or at
// TMX pixel coordinates. Its type goes into `typeAttribute` ("type" until Tiled 1.9, "class" after).
// Objects are numbered from 1; `nextId` ends as the map's next free object id.
std::string objectGroupsXml(const rapidjson::Value& desc, Size tile, const char* typeAttribute,
                            std::string (*properties)(const rapidjson::Value&, const std::string&),
                            int& nextId) {
    std::string groupsXml;
    // Numbering runs on through all groups without starting again, since ids must be unique in the
    // whole map. Two groups of two and three objects use 1 to 5 and leave nextId at 6, and without
    // groups it stays 1.
    nextId = 1;
    if (desc.HasMember("objectGroups")) {
        if (!desc["objectGroups"].IsArray())
            throw std::runtime_error("\"objectGroups\" must be a list");
        for (const auto& group : desc["objectGroups"].GetArray()) {
            groupsXml += " <objectgroup" + attr("name", requireString(group, "name")) + ">\n";
            if (!group.HasMember("objects") || !group["objects"].IsArray())
                throw std::runtime_error("an object group needs \"objects\"");
            for (const auto& object : group["objects"].GetArray()) {
                // An object without "size" covers one tile; a given size is in pixels.
                Size size{tile.w, tile.h};
                if (object.HasMember("size"))
                    size = requireSize(object, "size");
                int x = optionalInt(object, "x", 0), y = optionalInt(object, "y", 0);
                // A tile position replaces "x" and "y" when both are given. Column 2, row 3 with
                // tiles of 32 by 32 becomes x 64, y 96.
                if (object.HasMember("tile")) {
                    const Size at = requireSize(object, "tile");
                    x = at.w * tile.w;
                    y = at.h * tile.h;
                }
                groupsXml += "  <object" + attr("id", nextId++) + attr("name", requireString(object, "name"));
                if (object.HasMember("type"))
                    groupsXml += attr(typeAttribute, requireString(object, "type"));
                groupsXml +=
                    attr("x", x) + attr("y", y) + attr("width", size.w) + attr("height", size.h) + ">\n";
                // The callback decides how properties are written: plain for the normal map, typed
                // for the variant map.
                groupsXml += properties(object, "   ") + "  </object>\n";
            }
            groupsXml += " </objectgroup>\n";
        }
    }
    return groupsXml;
}

}  // namespace

// Builds the variant form of a map. Solid cells of the drawn layers alternate between the plain
// tile and a turned copy whose flags turn it back, so the choice of cell does not change which
// tile is shown. Sheets, layers and objects are prepared first, then the external tileset and the
// map are put together from their sizes and ids.
void writeVariantTileMap(const Asset& asset, PackWriter& pack) {
    const rapidjson::Value& desc = *asset.desc;
    const Size tile = requireSize(desc, "tileSize");
    const rapidjson::Value& tileset = desc["tileset"];
    const std::string imagePath = requireString(tileset, "image");
    const int tileCount = static_cast<int>(tileset["tiles"].Size());
    std::vector<Canvas> tiles;
    for (const auto& name : tileset["tiles"].GetArray())
        tiles.push_back(paintPlaceholder(tile.w, tile.h, name.GetString(), name.GetString()));

    // The second tileset: every tile stored once for each flip of the cycle.
    const uint32_t secondFirstGid = static_cast<uint32_t>(tileCount) + 1;
    std::vector<Canvas> turned;
    // The flips of one tile lie next to each other, in the order of kFlipCycle; the gid arithmetic
    // for the layers below relies on this order.
    for (const Canvas& t : tiles)
        for (uint32_t flags : kFlipCycle) turned.push_back(storedForFlags(t, flags));
    const std::string stem = imagePath.substr(0, imagePath.rfind('.'));
    const std::string turnedPath = stem + "-flipped.png";
    const std::string tsxPath = stem + ".tsx";
    const Canvas sheet = tileSheet(tiles, tile, kVariantMargin, kVariantSpacing);
    const Canvas turnedSheet = tileSheet(turned, tile, 0, 0);

    int width = 0, height = 0;
    std::string layersXml;
    int layerIndex = 0;
    int cell = 0;
    std::pair<std::string, std::vector<uint32_t>> hidden;
    for (const auto& layer : desc["layers"].GetArray()) {
        std::vector<uint32_t> gids = layerTiles(layer, width, height);
        const bool visible = !layer.HasMember("visible") || layer["visible"].GetBool();
        // Only what is drawn changes its gids; a layer the game reads keeps the first tileset's.
        if (visible)
            for (uint32_t& gid : gids) {
                // The counter runs on across rows and layers and skips empty cells, so every
                // second solid cell of the drawn layers is turned.
                if (gid == 0 || cell++ % 2 == 0)
                    continue;
                // The counter has already moved on here: the second solid cell sees 2 and takes
                // flip 1, the fourth takes 2, the sixth 3 and the eighth 0.
                const size_t flip = static_cast<size_t>(cell / 2) % std::size(kFlipCycle);
                // With 4 tiles the second tileset starts at 5; gid 2 with flip 1 becomes 5 + 1 * 4
                // + 1 = 10, the sixth turned picture, which is tile 2 stored for that flip. The
                // flags can be added with a bitwise or because TMX keeps them in the top bits, far
                // above the tile numbers.
                gid = (secondFirstGid + (gid - 1) * std::size(kFlipCycle) + flip) | kFlipCycle[flip];
            }
        layersXml += " <layer" + attr("name", requireString(layer, "name")) + attr("width", width) +
                     attr("height", height) + (visible ? std::string() : attr("visible", 0)) + ">\n";
        layersXml += propertiesXml(layer, "  ");
        // Layers take the XML and the gzip form in turn, starting with XML; an "encoding" in the
        // description has no effect here.
        layersXml += "  " +
                     (layerIndex++ % 2 == 0 ? xmlLayerData(gids) : layerData(gids, width, "base64-gzip")) +
                     "\n </layer>\n";
        // Keeps the gids for the spare copies below. With several hidden layers the last one is
        // used.
        if (!visible)
            hidden = {requireString(layer, "name"), gids};
    }
    // An artist's map carries working layers of its own; these hold the hidden layer again in the
    // encodings the two above do not use, read like any other and never drawn.
    if (!hidden.second.empty())
        for (const char* encoding : kSpareEncodings)
            layersXml += " <layer" + attr("name", hidden.first + " (" + encoding + ")") +
                         attr("width", width) + attr("height", height) + attr("visible", 0) + ">\n  " +
                         layerData(hidden.second, width, encoding) + "\n </layer>\n";

    int nextId = 1;
    // Has to run before the map's opening element is built, which carries nextId.
    const std::string groupsXml = objectGroupsXml(desc, tile, "class", typedPropertiesXml, nextId);

    // The spacing and margin named here must be the ones the sheet was drawn with, or a reader
    // would cut the tiles at the wrong places. All tiles lie in one row, so the column count
    // equals the tile count.
    const std::string tsx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\"" +
                            attr("name", optionalString(tileset, "name", "tiles")) +
                            attr("tilewidth", tile.w) + attr("tileheight", tile.h) +
                            attr("spacing", kVariantSpacing) + attr("margin", kVariantMargin) +
                            attr("tilecount", tileCount) + attr("columns", tileCount) + ">\n <image" +
                            attr("source", baseName(imagePath)) + attr("width", sheet.width) +
                            attr("height", sheet.height) + "/>\n</tileset>\n";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\" infinite=\"0\"" +
        attr("width", width) + attr("height", height) + attr("tilewidth", tile.w) +
        attr("tileheight", tile.h) + attr("nextobjectid", nextId) + ">\n";
    // The references are bare file names, resolved from the folder of the file that holds them, so
    // pictures, tileset and map belong in the same folder.
    xml += " <tileset firstgid=\"1\"" + attr("source", baseName(tsxPath)) + "/>\n";
    xml += " <tileset" + attr("firstgid", secondFirstGid) + attr("name", "turned") +
           attr("tilewidth", tile.w) + attr("tileheight", tile.h) +
           attr("tilecount", static_cast<long long>(turned.size())) +
           attr("columns", static_cast<long long>(turned.size())) + ">\n";
    xml += "  <image" + attr("source", baseName(turnedPath)) + attr("width", turnedSheet.width) +
           attr("height", turnedSheet.height) + "/>\n </tileset>\n";
    xml += layersXml + groupsXml + "</map>\n";

    // One ordinal is drawn for the whole map, and the second picture uses the next number without
    // asking the pack for it.
    const int ordinal = pack.nextOrdinal("tilemap");
    pack.write(imagePath, storeNamedTexture(sheet, imagePath, ordinal).bytes);
    pack.write(turnedPath, storeNamedTexture(turnedSheet, turnedPath, ordinal + 1).bytes);
    pack.write(tsxPath, tsx);
    pack.write(asset.path, xml);
}

// A Tiled map (orthogonal) with one tileset whose picture is written beside it. Layers are drawn
// as rows of characters; objects stand on a tile ("tile": [column, row from the top]) or at TMX
// pixel coordinates ("x", "y", y from the top as Tiled counts).
void writeTileMap(const Asset& asset, PackWriter& pack) {
    const rapidjson::Value& desc = *asset.desc;
    if (pack.variants()) {
        writeVariantTileMap(asset, pack);
        return;
    }
    const Size tile = requireSize(desc, "tileSize");
    if (!desc.HasMember("tileset") || !desc["tileset"].IsObject())
        throw std::runtime_error("needs a \"tileset\"");
    const rapidjson::Value& tileset = desc["tileset"];
    const std::string imagePath = requireString(tileset, "image");
    // The map names its picture by base name only, so a picture in another folder would not be
    // found.
    if (folderOf(imagePath) != folderOf(asset.path))
        throw std::runtime_error("the tileset picture " + imagePath + " must lie beside its map");
    if (!tileset.HasMember("tiles") || !tileset["tiles"].IsArray() || tileset["tiles"].Empty())
        throw std::runtime_error("the tileset needs \"tiles\" (one name per tile)");
    const int tileCount = static_cast<int>(tileset["tiles"].Size());

    Canvas sheet(tile.w * tileCount, tile.h);
    // Tile i is painted at i tile widths from the left and answers to gid i + 1, as the tileset's
    // first gid is 1 and 0 means an empty cell.
    for (int i = 0; i < tileCount; ++i) {
        const auto& name = tileset["tiles"][static_cast<rapidjson::SizeType>(i)];
        if (!name.IsString())
            throw std::runtime_error("tile names are strings");
        sheet.blit(paintPlaceholder(tile.w, tile.h, name.GetString(), name.GetString()), i * tile.w, 0);
    }

    if (!desc.HasMember("layers") || !desc["layers"].IsArray() || desc["layers"].Empty())
        throw std::runtime_error("needs \"layers\"");
    int width = 0, height = 0;
    std::string layersXml;
    for (const auto& layer : desc["layers"].GetArray()) {
        const std::vector<uint32_t> tiles = layerTiles(layer, width, height);
        // Gid 0 passes as an empty cell. The limit also turns away gids with flip flags, whose top
        // bits make them far larger than any tile count.
        for (uint32_t gid : tiles)
            if (gid > static_cast<uint32_t>(tileCount))
                throw std::runtime_error("gid " + std::to_string(gid) + " has no tile");
        layersXml += " <layer" + attr("name", requireString(layer, "name")) + attr("width", width) +
                     attr("height", height);
        // A layer only the game reads (walls to probe, say) is kept but not drawn.
        if (layer.HasMember("visible")) {
            if (!layer["visible"].IsBool())
                throw std::runtime_error("a layer's \"visible\" is true or false");
            // Written only when false, since a TMX layer without the attribute counts as visible.
            if (!layer["visible"].GetBool())
                layersXml += attr("visible", 0);
        }
        layersXml += ">\n";
        layersXml += propertiesXml(layer, "  ");
        layersXml +=
            "  " + layerData(tiles, width, optionalString(layer, "encoding", "csv")) + "\n </layer>\n";
    }

    int nextId = 1;
    const std::string groupsXml = objectGroupsXml(desc, tile, "type", propertiesXml, nextId);

    // Put together only now, because width and height come from the layers and nextId from the
    // object groups.
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\"" +
        attr("width", width) + attr("height", height) + attr("tilewidth", tile.w) +
        attr("tileheight", tile.h) + attr("nextobjectid", nextId) + ">\n";
    xml += " <tileset firstgid=\"1\"" + attr("name", optionalString(tileset, "name", "tiles")) +
           attr("tilewidth", tile.w) + attr("tileheight", tile.h) + attr("tilecount", tileCount) +
           attr("columns", tileCount) + ">\n";
    xml += "  <image" + attr("source", baseName(imagePath)) + attr("width", sheet.width) +
           attr("height", sheet.height) + "/>\n";
    xml += " </tileset>\n" + layersXml + groupsXml + "</map>\n";

    // Both files are written after all checks of the description, so a bad layer or object throws
    // before anything of this map reaches the pack.
    pack.write(imagePath, encodePng(sheet));
    pack.write(asset.path, xml);
}

}  // namespace assetgen
