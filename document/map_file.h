#pragma once
// The ".map" file: name line (CR LF), width, height, then the cells row by row,
// all integers signed 32-bit little-endian.

#include <cstdint>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "platform/result.h"

constexpr const char* kMapFolder = "map\\";
constexpr const char* kMapFilter = "Carte (*.map)|*.map";

// What a decode saw besides the map itself.
struct MapReadInfo {
    bool shorterThanAnnounced = false;
    bool longerThanAnnounced = false;
};

// Decodes a ".map" file's bytes into `document` (name, width, height, tiles;
// path untouched). Missing bytes read as 0 and trailing bytes are ignored.
// Fails, with `document` unchanged and a reason that starts with ".map: ",
// only for a size beyond kMaxMapSide or memory that cannot be had.
Result decodeMapFile(const std::uint8_t* data, std::size_t size, MapDocument& document,
                     MapReadInfo* info = nullptr);
std::vector<std::uint8_t> encodeMapFile(const MapDocument& document);

// The file's bytes with its name line replaced by `name` and CR LF; every byte
// after the old name line is kept as it was, so a damaged file stays damaged
// in the same way and reads back with the same size and cells.
std::vector<std::uint8_t> renameMapFile(const std::uint8_t* data, std::size_t size, const std::string& name);

