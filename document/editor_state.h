#pragma once
// Editor-wide state that lives for the whole run.

#include <cstdint>

enum class Tool { Pen = 1, Square = 2, Fill = 3 };

struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};

constexpr Cell kNoHoverCell{-2, -2};
constexpr Cell kNoSquareAnchor{-1, -1};

struct EditorState {
    Tool activeTool = Tool::Pen;
    int zoom = 0;
    int gridVisible = 0;
    std::int32_t currentTile = 0;
    Cell hoverCell = kNoHoverCell;
    bool pointerInside = false;
    bool strokeActive = false;
    Cell squareAnchor = kNoSquareAnchor;
};

extern EditorState gEditor;

// Puts every field back to its start-up value.
void resetEditorState();
