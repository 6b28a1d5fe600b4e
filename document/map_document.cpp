/*
 * Owns the open map and its lifecycle state, which only the functions here change; other code
 * reads the state through the const reference gDocumentState. Creating, opening and closing a map
 * clear the edit history, and saving marks the history's current point as matching the file.
 * makeZeroGrid turns an oversized or unallocatable size into false rather than a throw.
 */
#include "document/map_document.h"

#include <new>
#include <utility>

#include "document/edit_history.h"

namespace {

DocumentState gState = DocumentState::NoMap;

}  // namespace

MapDocument gDocument;
const DocumentState& gDocumentState = gState;

bool isOnMap(const MapDocument& document, int x, int y)
{
    // Both the declared size and the grid's size are checked, since a side of 0 or less keeps an
    // empty 0 x 0 grid.
    return x >= 0 && y >= 0 && x < document.width && y < document.height &&
           x < document.tiles.width && y < document.tiles.height;
}

bool makeZeroGrid(TileGrid& grid, int width, int height)
{
    grid = TileGrid{};
    if (width <= 0 || height <= 0) {
        return true;  // a map without cells: nothing to hold
    }
    if (width > kMaxMapSide || height > kMaxMapSide) {
        return false;
    }
    try {
        // Each side is at most kMaxMapSide, so the product stays far below size_t's range.
        grid.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    grid.width = width;
    grid.height = height;
    return true;
}

bool createNewMap(const std::string& name, int width, int height)
{
    // The grid is built apart from gDocument, so a failed allocation leaves the open map and its
    // state untouched.
    TileGrid tiles;
    if (!makeZeroGrid(tiles, width, height)) {
        return false;
    }
    gState = DocumentState::Saved;
    gDocument.name = name;
    gDocument.path.clear();
    gDocument.width = width;
    gDocument.height = height;
    gDocument.tiles = std::move(tiles);
    clearEditHistory();
    return true;
}

void openDocument(MapDocument loaded)
{
    gDocument = std::move(loaded);
    gState = DocumentState::Saved;
    clearEditHistory();
}

void markDocumentEdited()
{
    gState = DocumentState::Modified;
}

void markDocumentSaved(const std::string& path)
{
    gDocument.path = path;
    gState = DocumentState::Saved;
    markHistorySaved();
}

void markDocumentStepTaken(bool matchesFile)
{
    gState = matchesFile ? DocumentState::Saved : DocumentState::Modified;
}

void closeDocument()
{
    gState = DocumentState::NoMap;
    clearEditHistory();
}

void copyGrid(const TileGrid& source, TileGrid& destination)
{
    destination.width = source.width;
    destination.height = source.height;
    destination.cells.assign(source.cells.begin(), source.cells.end());
}
