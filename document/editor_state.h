#pragma once
// Editor-wide state that lives for the whole run.

#include <cstdint>
#include <vector>

enum class Tool { Pen = 1, Square = 2, Fill = 3 };

struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};

constexpr Cell kNoHoverCell{-2, -2};
constexpr Cell kNoSquareAnchor{-1, -1};
constexpr Cell kNoStampTake{-1, -1};

// A block of cells taken from the map to paint with: `tiles` holds width x
// height tiles row after row, a copy that later edits of the map leave alone.
// None is held while width is 0.
struct Stamp {
    int width = 0;
    int height = 0;
    std::vector<std::int32_t> tiles;
};

struct EditorState {
    Tool activeTool = Tool::Pen;
    int zoom = 0;
    int gridVisible = 0;
    std::int32_t currentTile = 0;
    Cell hoverCell = kNoHoverCell;
    bool pointerInside = false;
    bool strokeActive = false;
    Cell squareAnchor = kNoSquareAnchor;
    Stamp stamp;
    // The cell where the right-button drag that takes a stamp began.
    Cell stampTake = kNoStampTake;
    // The first cell of the stroke in progress, which a stamp's pattern is
    // laid from, and whether it replaces a tile everywhere (Control + Fill).
    Cell strokeOrigin;
    bool replaceStroke = false;
};

extern EditorState gEditor;

// Puts every field back to its start-up value.
void resetEditorState();
