#pragma once
// TMX, the XML map format of the Tiled editor, as a bridge for ".map" files:
// the writer makes an orthogonal map with one embedded tileset (the tile
// sheet, one column of 8 x 8 tiles) and one CSV tile layer; the reader takes
// one tile layer of an orthogonal, finite map back into a grid of tiles.
// Failures come back as a reason the caller shows.

#include <cstdint>
#include <optional>
#include <string>

#include "document/map_document.h"
#include "platform/result.h"

// The tile sheet as the TMX refers to it.
struct TmxSheet {
    std::string imageSource;  // UTF-8 path relative to the TMX's folder, "/" between folders
    int width = 0;            // pixels
    int height = 0;
};

// The TMX text (UTF-8) of `document`: its name in the map property "name"
// (converted from Windows-1252), its cells as gid = tile + 1. Fails when a
// cell names no whole tile of the sheet, when the sheet is not one column of
// tiles, or when the name holds a character XML cannot hold.
Result encodeTmx(const MapDocument& document, const TmxSheet& sheet, std::string& tmx);

struct TmxReadOptions {
    std::optional<std::string> layer;  // UTF-8 name of the tile layer to read
    std::int32_t empty = 0;            // tile of cells without a tile (gid 0)
};

struct TmxMap {
    std::optional<std::string> name;  // UTF-8 value of the map property "name"
    TileGrid tiles;
};

// Reads the chosen tile layer of a TMX document. The cells' gids resolve
// through the tileset of the highest firstgid not above them (external
// tilesets are never opened: their firstgid is enough), all from one tileset.
// No DTD or external entity is ever loaded; the size is checked against
// kMaxMapSide before anything is allocated, and every layer must hold exactly
// width x height cells. Fails, naming the cell or the feature, for anything
// else; `map` is then unchanged.
Result decodeTmx(const std::uint8_t* data, std::size_t size, const TmxReadOptions& options, TmxMap& map);
