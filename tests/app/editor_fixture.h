#pragma once
// Runs the whole editor in-process (headless Qt) inside a fresh working folder
// holding a small tile sheet and a map folder, with every prompt scripted and
// the editor's clock standing still (steady_clock_leaps.h moves it).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image.h"
#include "shell/canvas_event.h"

// Tile n of the test sheet is a solid colour.
Rgb testTileColour(int tile);
constexpr int kTestTileCount = 6;

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the main window and opens `mapPath` (if any) as the command line would.
    void startEditor(const std::string& mapPath = "");
    // Writes a ".map" file of the given size whose cells are all `tile`.
    void writeMap(const std::string& path, const std::string& name, int width, int height,
                  std::int32_t tile = 0);

    // Queues one event as the toolkit would and lets the editor handle it.
    void sendMapEvent(CanvasEventKind kind, int x, int y);
    void sendMapEvent(const CanvasEvent& event);
    void sendPaletteEvent(CanvasEventKind kind, int x, int y);
    // A left click at (x, y) of the map canvas: the pointer enters, the button
    // goes down and up.
    void clickMap(int x, int y);
    void sendCommand(int commandId);
    // The keys of a command (Ctrl+Z, Escape...) as the main window reports them.
    void sendShortcut(int commandId);

    std::filesystem::path root;

private:
    std::filesystem::path previousFolder_;
    bool editorStarted_ = false;
};

std::string readWholeText(const std::string& path);

// The cells of a `width` x `height` map (row after row) that hold the tile of
// cell (x, y) and connect to it through horizontal and vertical neighbours:
// the region a fill changes, found by repeated sweeps rather than a traversal,
// as a model independent of the editor's fill.
std::vector<bool> fillRegion(const std::vector<std::int32_t>& cells, int width, int height, int x, int y);

// What the map canvas paints where its scroll area shows it equals the same
// part of the whole view, with the cursor box at the hover cell when `cursor`.
void expectCanvasShowsTheView(bool cursor);
