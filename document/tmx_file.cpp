/*
 * Converts between the map document and Tiled's TMX XML. Encoding checks that every cell names a
 * tile of a one-column sheet of 8-pixel tiles, then writes a map with one tileset at firstgid 1
 * and one CSV layer. Decoding parses with pugixml, requires an orthogonal finite map, gathers the
 * tilesets sorted by firstgid and the tile layers (groups included), picks one layer, and reads
 * its gids from CSV, per-tile XML or base64 data. It then turns the gids into tile numbers of a
 * single tileset. On any failure, a reason is returned and the output is left untouched.
 */
#include "document/tmx_file.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "document/tmx_layer_data.h"
#include "platform/text.h"

namespace {

constexpr int kTmxTileSize = 8;

constexpr const char* kNoMemory = "not enough memory for the map";

// The high bits of a gid: horizontal, vertical and diagonal flips, and the
// 120-degree rotation of hexagonal maps.
constexpr std::uint32_t kFlipBits = 0xF0000000u;

// ---- Writing ----

// `text` escaped for a double-quoted attribute value; false when it holds a
// character XML 1.0 cannot hold at all.
bool appendAttribute(std::string& out, const std::string& text, std::string& reason)
{
    // Tab, newline and CR become character references because XML attribute-value normalization
    // would read them back as spaces; other bytes below 0x20 are refused, and bytes from 0x80 pass
    // through unchanged, which is why encodeTmx converts the map name to UTF-8 first.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
            if (byte < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", byte);
                reason = std::string("the text holds the control character ") + code + ", which XML cannot hold";
                return false;
            }
            out += c;
        }
    }
    return true;
}

void appendNumber(std::string& out, std::int64_t value)
{
    // 24 chars hold any int64, whose longest form, the minimum with its sign, is 20.
    char digits[24];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// ---- Reading ----

// A whole decimal number without sign, spaces or anything after it.
bool parseCount(const char* text, std::int64_t limit, std::int64_t& value)
{
    const char* end = text + std::char_traits<char>::length(text);
    // Requiring a digit first rules out the '-' that from_chars accepts for a signed type;
    // trailing text fails the ptr test and a number past int64 fails as out of range. "12" passes,
    // while "+12", " 12" and "12px" do not.
    if (text == end || *text < '0' || *text > '9') {
        return false;
    }
    const std::from_chars_result result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end && value <= limit;
}

std::string cellName(int x, int y)
{
    return "cell " + std::to_string(x) + "," + std::to_string(y);
}

struct Tileset {
    std::uint32_t firstGid = 0;
    std::string name;  // its name, or its file for an external one
};

// The map's tilesets by ascending firstgid.
bool readTilesets(const pugi::xml_node& map, std::vector<Tileset>& tilesets, std::string& reason)
{
    for (const pugi::xml_node& node : map.children("tileset")) {
        std::int64_t firstGid = 0;
        // A firstgid must be a plain number of at least 1; an external tileset is named by its
        // source file.
        if (!parseCount(node.attribute("firstgid").value(), kFlipBits - 1, firstGid) || firstGid < 1) {
            reason = "a tileset has no valid firstgid";
            return false;
        }
        const char* name = node.attribute("source") ? node.attribute("source").value() : node.attribute("name").value();
        tilesets.push_back({static_cast<std::uint32_t>(firstGid), name});
    }
    // Sorting lets resolveGids find a gid's tileset with upper_bound.
    std::sort(tilesets.begin(), tilesets.end(),
              [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
    return true;
}

// Every tile layer, groups included, in document order.
void collectLayers(const pugi::xml_node& parent, std::vector<pugi::xml_node>& layers)
{
    // Groups are searched recursively, so layers nested at any depth count, in the order they
    // appear.
    for (const pugi::xml_node& node : parent.children()) {
        if (std::string_view(node.name()) == "layer") {
            layers.push_back(node);
        } else if (std::string_view(node.name()) == "group") {
            collectLayers(node, layers);
        }
    }
}

std::string layerList(const std::vector<pugi::xml_node>& layers)
{
    std::string list;
    for (const pugi::xml_node& layer : layers) {
        list += (list.empty() ? "\"" : ", \"") + std::string(layer.attribute("name").value()) + "\"";
    }
    return list;
}

bool chooseLayer(const std::vector<pugi::xml_node>& layers, const std::optional<std::string>& wanted,
                 pugi::xml_node& chosen, std::string& reason)
{
    if (layers.empty()) {
        reason = "the map has no tile layer";
        return false;
    }
    // Without --layer, a choice is made only for a map with exactly one tile layer; otherwise the
    // reason lists the names to pick from.
    if (!wanted) {
        if (layers.size() > 1) {
            reason = "the map has " + std::to_string(layers.size()) + " tile layers (" + layerList(layers) +
                     "): choose one with --layer";
            return false;
        }
        chosen = layers.front();
        return true;
    }
    std::size_t matches = 0;
    for (const pugi::xml_node& layer : layers) {
        if (*wanted == layer.attribute("name").value()) {
            // The first match is kept and further matches are only counted, so a name used twice
            // is refused rather than guessed.
            chosen = chosen ? chosen : layer;
            ++matches;
        }
    }
    if (matches == 0) {
        reason = "the map has no tile layer named \"" + *wanted + "\"; its tile layers: " + layerList(layers);
        return false;
    }
    if (matches > 1) {
        reason = "the map has " + std::to_string(matches) + " tile layers named \"" + *wanted + "\"";
        return false;
    }
    return true;
}

// The gids of a CSV layer: exactly `count` unsigned 32-bit numbers.
bool readCsvGids(const char* text, std::size_t count, std::vector<std::uint32_t>& gids, std::string& reason)
{
    const char* p = text;
    const char* end = text + std::char_traits<char>::length(text);
    const auto skipSpace = [&p] {
        // Spaces, tabs and line ends may surround each number and comma.
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
        }
    };
    skipSpace();
    while (*p != '\0') {
        // Checked before parsing, so a layer longer than its count fails as soon as the extra cell
        // begins.
        if (gids.size() == count) {
            reason = "the layer holds more than its " + std::to_string(count) + " cells";
            return false;
        }
        std::uint32_t gid = 0;
        const std::from_chars_result result = std::from_chars(p, end, gid);
        if (result.ec != std::errc() || *p == '-' || *p == '+') {
            reason = "the CSV layer data holds something other than a whole number at cell " +
                     std::to_string(gids.size());
            return false;
        }
        gids.push_back(gid);
        p = result.ptr;
        skipSpace();
        // A comma may be followed by the end of the text, so a trailing comma is accepted; "1,,2"
        // fails because from_chars meets the second comma.
        if (*p == ',') {
            ++p;
            skipSpace();
        } else if (*p != '\0') {
            reason = "the CSV layer data holds something other than a whole number at cell " +
                     std::to_string(gids.size());
            return false;
        }
    }
    // An empty layer text reaches here and fails as holding 0 cells.
    if (gids.size() != count) {
        reason = "the layer holds " + std::to_string(gids.size()) + " cells instead of " + std::to_string(count);
        return false;
    }
    return true;
}

// The gids of an XML layer: one <tile gid="..."/> per cell.
bool readXmlGids(const pugi::xml_node& data, std::size_t count, std::vector<std::uint32_t>& gids, std::string& reason)
{
    for (const pugi::xml_node& tile : data.children("tile")) {
        if (gids.size() == count) {
            reason = "the layer holds more than its " + std::to_string(count) + " cells";
            return false;
        }
        std::int64_t gid = 0;
        const pugi::xml_attribute attribute = tile.attribute("gid");
        // A <tile/> with no gid attribute reads as gid 0, an empty cell.
        if (attribute && !parseCount(attribute.value(), 0xFFFFFFFFll, gid)) {
            reason = "the layer's tile " + std::to_string(gids.size()) + " has no valid gid";
            return false;
        }
        gids.push_back(static_cast<std::uint32_t>(gid));
    }
    if (gids.size() != count) {
        reason = "the layer holds " + std::to_string(gids.size()) + " cells instead of " + std::to_string(count);
        return false;
    }
    return true;
}

bool readGids(const pugi::xml_node& layer, std::size_t count, std::vector<std::uint32_t>& gids, std::string& reason)
{
    const pugi::xml_node data = layer.child("data");
    if (!data) {
        reason = "the layer has no data";
        return false;
    }
    if (data.child("chunk")) {
        reason = "the layer is stored in chunks, as infinite maps are: only finite maps can be read";
        return false;
    }
    const std::string_view encoding = data.attribute("encoding").value();
    const std::string_view compression = data.attribute("compression").value();
    if (encoding == "csv") {
        return readCsvGids(data.text().get(), count, gids, reason);
    }
    // No encoding attribute means the XML form, with one element per tile.
    if (encoding.empty()) {
        return readXmlGids(data, count, gids, reason);
    }
    if (encoding != "base64") {
        reason = "the layer encoding \"" + std::string(encoding) + "\" is not supported";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    // count * 4 is the byte length asked of the decode, four bytes per gid; the loop below reads
    // exactly that many, least significant byte first, so bytes 01 00 00 00 give gid 1.
    if (Result decoded = decodeLayerBytes(data.text().get(), compression, count * 4, bytes); !decoded) {
        reason = decoded.reason;
        return false;
    }
    gids.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        gids[i] = static_cast<std::uint32_t>(bytes[4 * i]) | (static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8) |
                  (static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16) |
                  (static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24);
    }
    return true;
}

// Turns gids into tiles of the one tileset they all come from.
bool resolveGids(const std::vector<std::uint32_t>& gids, const std::vector<Tileset>& tilesets, std::int32_t empty,
                 TileGrid& tiles, std::string& reason)
{
    const Tileset* used = nullptr;
    for (int y = 0; y < tiles.height; ++y) {
        for (int x = 0; x < tiles.width; ++x) {
            const std::uint32_t gid = gids[static_cast<std::size_t>(y) * tiles.width + x];
            // Gid 0 is TMX's empty cell and gets the caller's `empty` value rather than a tile
            // number.
            if (gid == 0) {
                tiles.at(x, y) = empty;
                continue;
            }
            if ((gid & kFlipBits) != 0) {
                reason = cellName(x, y) + " is flipped or rotated (gid " + std::to_string(gid) +
                         "): a map cell holds a tile as it is";
                return false;
            }
            // upper_bound finds the first tileset starting after the gid, and the one before it
            // holds the gid. With firstgids 1 and 65, gid 70 resolves to the second set as tile 70
            // - 65 = 5, and gid 64 becomes tile 63 of the first.
            const auto after = std::upper_bound(tilesets.begin(), tilesets.end(), gid,
                                                [](std::uint32_t g, const Tileset& t) { return g < t.firstGid; });
            if (after == tilesets.begin()) {
                reason = cellName(x, y) + " has gid " + std::to_string(gid) + ", which belongs to no tileset";
                return false;
            }
            const Tileset& tileset = *std::prev(after);
            // Tilesets are compared by address, so one tileset must hold every nonempty cell;
            // empty cells do not fix the tileset.
            if (used == nullptr) {
                used = &tileset;
            } else if (used != &tileset) {
                reason = cellName(x, y) + " comes from the tileset \"" + tileset.name + "\" and earlier cells from \"" +
                         used->name + "\": all cells must come from one tileset";
                return false;
            }
            tiles.at(x, y) = static_cast<std::int32_t>(gid - tileset.firstGid);
        }
    }
    return true;
}

bool readMap(const pugi::xml_node& map, const TmxReadOptions& options, TmxMap& result, std::string& reason)
{
    const std::string_view orientation = map.attribute("orientation").value();
    // Any orientation but orthogonal, none included, is refused; a missing infinite attribute
    // reads as 0, a finite map.
    if (orientation != "orthogonal") {
        reason = "the map is " + std::string(orientation.empty() ? "of no orientation" : orientation) +
                 ": only orthogonal maps can be read";
        return false;
    }
    if (map.attribute("infinite").as_int() != 0) {
        reason = "the map is infinite: only finite maps can be read";
        return false;
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    const std::string side = std::to_string(kMaxMapSide);
    // parseCount caps each side at kMaxMapSide, which also bounds width * height below.
    if (!parseCount(map.attribute("width").value(), kMaxMapSide, width) ||
        !parseCount(map.attribute("height").value(), kMaxMapSide, height) || width < 1 || height < 1) {
        reason = "the map size " + std::string(map.attribute("width").value()) + " x " +
                 map.attribute("height").value() + " is not 1 to " + side + " cells on each side";
        return false;
    }
    std::vector<Tileset> tilesets;
    if (!readTilesets(map, tilesets, reason)) {
        return false;
    }
    std::vector<pugi::xml_node> layers;
    collectLayers(map, layers);
    pugi::xml_node layer;
    if (!chooseLayer(layers, options.layer, layer, reason)) {
        return false;
    }
    for (const char* attribute : {"width", "height"}) {
        const pugi::xml_attribute given = layer.attribute(attribute);
        // A layer's own width or height is optional, but when present it must equal the map's.
        if (given && given.as_llong() != (attribute[0] == 'w' ? width : height)) {
            reason = std::string("the layer's ") + attribute + " differs from the map's";
            return false;
        }
    }
    const auto count = static_cast<std::size_t>(width * height);
    std::vector<std::uint32_t> gids;
    TileGrid tiles;
    // Gids are read before the grid is made, so a layer of the wrong length fails without
    // allocating it.
    if (!readGids(layer, count, gids, reason)) {
        return false;
    }
    if (!makeZeroGrid(tiles, static_cast<int>(width), static_cast<int>(height))) {
        reason = kNoMemory;
        return false;
    }
    if (!resolveGids(gids, tilesets, options.empty, tiles, reason)) {
        return false;
    }
    // Nothing in `result` changes until every check has passed, so a failed read leaves it as it
    // was; with several "name" properties, the last one wins.
    result.name.reset();
    for (const pugi::xml_node& property : map.child("properties").children("property")) {
        if (std::string_view(property.attribute("name").value()) == "name") {
            result.name = property.attribute("value").value();
        }
    }
    result.tiles = std::move(tiles);
    return true;
}

// decodeTmx, saying why it failed in `reason`.
bool decodeInto(const std::uint8_t* data, std::size_t size, const TmxReadOptions& options, TmxMap& map,
                std::string& reason)
{
    try {
        // The default options skip any DOCTYPE: no DTD, no entity of its own,
        // nothing outside the buffer is ever read.
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_buffer(data, size, pugi::parse_default);
        if (!parsed) {
            reason = std::string("not well-formed XML (") + parsed.description() + " at byte " +
                     std::to_string(parsed.offset) + ")";
            return false;
        }
        const pugi::xml_node root = document.document_element();
        if (std::string_view(root.name()) != "map") {
            reason = "not a TMX map: the document is not a <map>";
            return false;
        }
        return readMap(root, options, map, reason);
    } catch (const std::bad_alloc&) {
        // A bad_alloc from parsing or from building the tiles ends the read with kNoMemory.
        reason = kNoMemory;
        return false;
    }
}

}  // namespace

Result encodeTmx(const MapDocument& document, const TmxSheet& sheet, std::string& tmx)
{
    // Tiled cuts the image into as many columns as whole tiles fit across it.
    if (sheet.width < kTmxTileSize || sheet.width >= 2 * kTmxTileSize) {
        return failure("the tile sheet is " + std::to_string(sheet.width) +
                       " pixels wide: a TMX tileset of one column needs 8 to 15");
    }
    // Only whole tiles down the sheet count: a sheet 100 pixels high holds 12 tiles, numbered 0 to
    // 11, and any cell outside that range stops the encode before anything is built.
    const int tileCount = sheet.height / kTmxTileSize;
    const TileGrid& tiles = document.tiles;
    for (int y = 0; y < tiles.height; ++y) {
        for (int x = 0; x < tiles.width; ++x) {
            const std::int32_t tile = tiles.at(x, y);
            if (tile < 0 || tile >= tileCount) {
                return failure(cellName(x, y) + " holds " + std::to_string(tile) +
                               ", which names no tile of the sheet (" + std::to_string(tileCount) + " tiles)");
            }
        }
    }
    std::string out;
    // The reserve allows about four characters per cell for the CSV, plus the fixed text and the
    // image path.
    out.reserve(512 + tiles.cells.size() * 4 + sheet.imageSource.size());
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"";
    appendNumber(out, tiles.width);
    out += "\" height=\"";
    appendNumber(out, tiles.height);
    out += "\" tilewidth=\"8\" tileheight=\"8\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n";
    out += " <properties>\n  <property name=\"name\" value=\"";
    std::string why;
    // The name is converted from CP-1252 to UTF-8 to match the encoding the header declares, then
    // escaped.
    if (!appendAttribute(out, cp1252ToUtf8(document.name), why)) {
        return failure("the map name: " + why);
    }
    out += "\"/>\n </properties>\n";
    out += " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"";
    appendNumber(out, tileCount);
    out += "\" columns=\"1\">\n  <image source=\"";
    if (!appendAttribute(out, sheet.imageSource, why)) {
        return failure("the tile sheet's path: " + why);
    }
    out += "\" width=\"";
    appendNumber(out, sheet.width);
    out += "\" height=\"";
    appendNumber(out, sheet.height);
    out += "\"/>\n </tileset>\n <layer id=\"1\" name=\"map\" width=\"";
    appendNumber(out, tiles.width);
    out += "\" height=\"";
    appendNumber(out, tiles.height);
    out += "\">\n  <data encoding=\"csv\">\n";
    for (int y = 0; y < tiles.height; ++y) {
        for (int x = 0; x < tiles.width; ++x) {
            // Tile n is written as gid n + 1 because the one tileset starts at firstgid 1 and gid
            // 0 would mean an empty cell; it is widened to 64 bits first.
            appendNumber(out, std::int64_t{tiles.at(x, y)} + 1);
            // Every cell but the last is followed by a comma, and each row ends its line: tiles 0
            // to 3 of a 2 x 2 map give "1,2,\n3,4\n", which readCsvGids reads back.
            if (x + 1 < tiles.width || y + 1 < tiles.height) {
                out += ',';
            }
        }
        out += '\n';
    }
    out += "</data>\n </layer>\n</map>\n";
    // `tmx` is assigned only on success.
    tmx = std::move(out);
    return {};
}

Result decodeTmx(const std::uint8_t* data, std::size_t size, const TmxReadOptions& options, TmxMap& map)
{
    std::string reason;
    if (!decodeInto(data, size, options, map, reason)) {
        return failure(reason);
    }
    return {};
}
