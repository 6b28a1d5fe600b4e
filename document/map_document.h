#pragma once
// The one open map: its name, file, size, tile grids and lifecycle state.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rect.h"

// Width x height signed 32-bit cells addressed by (x, y); callers keep x and y
// inside the grid. A grid whose width or height is 0 or less holds no cell.
struct TileGrid {
    int width = 0;
    int height = 0;
    std::vector<std::int32_t> cells;  // row after row

    std::int32_t& at(int x, int y) { return cells[static_cast<std::size_t>(y) * width + x]; }
    std::int32_t at(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x]; }
};

struct MapDocument {
    std::string name;  // Windows-1252 bytes
    std::string path;
    std::int32_t width = 0;
    std::int32_t height = 0;
    Rect squareDirtyRect;
    TileGrid tiles;
    TileGrid backup;
    TileGrid preview;
};

enum class DocumentState { NoMap = 0, Modified = 1, Saved = 2 };

// Largest width or height of a map the editor holds; a file announcing more on
// either side is refused rather than allocated.
constexpr std::int32_t kMaxMapSide = 1024;

// The smallest and largest map the new-map dialog makes.
constexpr int kMinNewMapWidth = 12;
constexpr int kMinNewMapHeight = 8;
constexpr int kMaxNewMapSide = 255;

extern MapDocument gDocument;
extern DocumentState gDocumentState;

bool isOnMap(const MapDocument& document, int x, int y);

// A grid of the given size with every cell 0; false when the size is absurd or
// the memory cannot be had (the grid is then left empty).
bool makeZeroGrid(TileGrid& grid, int width, int height);

// Makes the open document a new empty map, with an empty edit history, and
// the state Saved.
bool createNewMap(const std::string& name, int width, int height);

// `destination` becomes an exact copy of `source`.
void copyGrid(const TileGrid& source, TileGrid& destination);
