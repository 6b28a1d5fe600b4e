#pragma once
// The one open map: its name, file, size, tile grid and lifecycle state.

#include <cstdint>
#include <string>
#include <vector>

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
    // The size as the file gives it, which is written back and exported as
    // it is. It is the size of `tiles` except when a side of 0 or less leaves
    // the map without cells: `tiles` is then 0 x 0.
    std::int32_t width = 0;
    std::int32_t height = 0;
    TileGrid tiles;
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
// Read here; the document's verbs below are the only code that changes it.
extern const DocumentState& gDocumentState;

bool isOnMap(const MapDocument& document, int x, int y);

// A grid of the given size with every cell 0; false when the size is absurd or
// the memory cannot be had (the grid is then left empty).
bool makeZeroGrid(TileGrid& grid, int width, int height);

// The document's verbs. Each changes the DocumentState as its name says.

// New: makes the open document a new empty map, with an empty edit history,
// and the state Saved.
bool createNewMap(const std::string& name, int width, int height);
// Opened: `loaded` becomes the open document, with an empty edit history, and
// the state Saved.
void openDocument(MapDocument loaded);
// Edited: a stroke step on the map, whether or not it changed a cell; the
// state becomes Modified.
void markDocumentEdited();
// Saved: the map was written to `path`, which becomes its file; the state
// becomes Saved and the edit history remembers this point as the one that
// matches the file.
void markDocumentSaved(const std::string& path);
// Undone or redone: a step of the history was taken back or brought back; the
// state becomes Saved when the map then matches its file, Modified otherwise.
void markDocumentStepTaken(bool matchesFile);
// Closed: no map is open (also the state at start), with an empty edit
// history. The document's fields keep their values.
void closeDocument();

// `destination` becomes an exact copy of `source`.
void copyGrid(const TileGrid& source, TileGrid& destination);
