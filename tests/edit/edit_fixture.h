#pragma once
// An open map as the document view leaves it (tile sheet, map image, view,
// palette canvas), with helpers that deliver canvas events the way the event
// loop does: trackPointerInside first, then the canvas's handler.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/editor_state.h"
#include "document/map_document.h"
#include "platform/image.h"
#include "shell/canvas_event.h"

class EditTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new map with every cell 0, drawn and shown, the pointer inside.
    void openMap(const std::string& name, int width, int height, const Image& sheet);
    // Sets the cells row by row from `rows` and redraws the map.
    void setTiles(const std::vector<std::vector<std::int32_t>>& rows);

    void mapEvent(CanvasEventKind kind, int x, int y);
    // LeftUp then LeftClick, or RightUp then RightClick, as the canvas sends them.
    void mapRelease(CanvasEventKind up, int x, int y);
    void paletteEvent(CanvasEventKind kind, int x, int y);

    // Pixel position of the centre of a cell at the current zoom.
    int centre(int cell) const;

    Image sheet;
};

// The map as a list of rows, for readable comparisons.
std::vector<std::vector<std::int32_t>> gridRows(const TileGrid& grid);
