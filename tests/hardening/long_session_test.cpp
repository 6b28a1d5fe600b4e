// A long seeded editing session on a 255 x 255 map, driven through the
// editor's event queue: pointer strokes with every tool, picks, palette
// clicks, tool, zoom and grid commands, activations, resizes, saves, exports
// and screenshots. A small model of the editing rules, written here without
// the editor's own editing code, replays the same events; the editor must
// agree with it after every batch, and every saved file must hold the
// model's map.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/event_loop.h"
#include "app/event_loop_probe.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/pen_square.h"
#include "platform/image_file.h"
#include "shell/event_queue.h"
#include "shell/ui_script.h"
#include "render/map_image.h"
#include "render/tileset.h"
#include "tests/hardening/hardening_fixture.h"

namespace {

using K = CanvasEventKind;

// Side of the square map in cells; cells are stored row after row, at index y * kSide + x.
constexpr int kSide = 255;
// A fixed seed makes every run post the same events; the test trace reports it.
constexpr std::uint32_t kSeed = 20240611;
// Counts every posted event, dropped ones included; a screenshot and save checkpoint comes at each
// quarter of it.
constexpr int kEventTarget = 100000;
// Pixels per tile row on the palette canvas: a click at y 50 picks tile 2.
constexpr int kPaletteRow = 24;

// ---- The model

enum class ModelTool { Pen, Square, Fill };

// Mirrors each piece of editor state that compareWithModel checks, changed only by replaying
// posted events.
struct Model {
    std::string name = "long";
    std::string path;
    std::vector<std::int32_t> tiles;    // row after row
    // Holds meaningful cells only while squarePending is true.
    std::vector<std::int32_t> preview;  // tiles with the pending square
    bool squarePending = false;
    int anchorX = 0;
    int anchorY = 0;
    ModelTool tool = ModelTool::Pen;
    int zoom = 1;
    bool grid = false;
    std::int32_t currentTile = 0;
    bool pointerInside = false;
    bool stroke = false;
    bool modified = false;

    // Row-major access: (3, 2) is index 2 * 255 + 3 = 513.
    static std::int32_t& at(std::vector<std::int32_t>& cells, int x, int y) { return cells[y * kSide + x]; }

    // The rectangle drawn so far replaces the tiles; with nothing pending the tiles stay as they
    // are.
    void commitSquare()
    {
        if (squarePending) {
            tiles = preview;
            squarePending = false;
        }
    }

    void endStroke()
    {
        stroke = false;
        // Pen and fill write straight into the tiles, so only a square has work left when the
        // stroke ends.
        if (tool == ModelTool::Square) {
            commitSquare();
        }
    }

    // A 4-connected flood fill with an explicit stack, replacing the region of the start cell's
    // tile.
    void fill(int x, int y)
    {
        const std::int32_t from = at(tiles, x, y);
        // Without this, painted cells would still equal `from` and be pushed again without end.
        if (from == currentTile) {
            return;
        }
        std::vector<std::pair<int, int>> todo{{x, y}};
        at(tiles, x, y) = currentTile;
        while (!todo.empty()) {
            const auto [cx, cy] = todo.back();
            todo.pop_back();
            const int next[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
            for (const auto& n : next) {
                if (n[0] >= 0 && n[1] >= 0 && n[0] < kSide && n[1] < kSide && at(tiles, n[0], n[1]) == from) {
                    at(tiles, n[0], n[1]) = currentTile;
                    todo.push_back({n[0], n[1]});
                }
            }
        }
    }

    void strokeStep(int x, int y)
    {
        // Any stroke step marks the map modified, even one that changes no cell.
        modified = true;
        stroke = true;
        switch (tool) {
        case ModelTool::Pen:
            at(tiles, x, y) = currentTile;
            break;
        case ModelTool::Square: {
            // The anchor is set only by the first step of the square; later steps move only the
            // opposite corner.
            if (!squarePending) {
                squarePending = true;
                anchorX = x;
                anchorY = y;
            }
            // Rebuilt from the tiles at each step, so shrinking the rectangle restores cells;
            // anchor (2, 5) and pointer (4, 3) fill x 2 to 4 and y 3 to 5, nine cells.
            preview = tiles;
            for (int cx = std::min(anchorX, x); cx <= std::max(anchorX, x); ++cx) {
                for (int cy = std::min(anchorY, y); cy <= std::max(anchorY, y); ++cy) {
                    at(preview, cx, cy) = currentTile;
                }
            }
            break;
        }
        case ModelTool::Fill:
            fill(x, y);
            break;
        }
    }

    void mapEvent(K kind, int px, int py)
    {
        if (kind == K::PointerEnter) {
            pointerInside = true;
        } else if (kind == K::PointerLeave) {
            pointerInside = false;
        }
        // Pixels per cell at the current zoom; at zoom 2 an edge is 16, so px 40 is cell 2.
        const int edge = 8 * zoom;
        const int x = px / edge;  // C++ division truncates toward zero, as the mapping does
        const int y = py / edge;
        // A pointer less than one cell left of or above the map truncates to cell 0 and counts as
        // on the map: px -5 at zoom 2 gives x 0.
        const bool onMap = pointerInside && x >= 0 && y >= 0 && x < kSide && y < kSide;
        // Leaving the map or releasing the left button ends the stroke; a left press or any event
        // during a stroke, moves and right presses included, is a step; a right press outside a
        // stroke picks the tile under the pointer.
        if (!onMap || kind == K::LeftUp) {
            endStroke();
        } else if (kind == K::LeftDown || stroke) {
            strokeStep(x, y);
        } else if (kind == K::RightDown) {
            currentTile = at(tiles, x, y);
        }
    }

    void paletteEvent(K kind, int py)
    {
        if (kind == K::PointerEnter) {
            pointerInside = true;
        } else if (kind == K::PointerLeave) {
            pointerInside = false;
        }
        if (kind == K::LeftClick && pointerInside) {
            // Unbounded division: y 70 picks tile 2 and y -30 picks -1, as division truncates
            // toward zero.
            currentTile = py / kPaletteRow;
        }
    }

    void selectTool(ModelTool chosen)
    {
        // The editor commits a square still pending when the tool changes.
        if (tool == ModelTool::Square && chosen != ModelTool::Square) {
            commitSquare();
        }
        tool = chosen;
    }

    void command(int id, const std::string& chosenPath)
    {
        // Every command clears pointerInside, as resizes and activations do in handleBatch.
        pointerInside = false;
        switch (id) {
        case kCommandPen: selectTool(ModelTool::Pen); break;
        case kCommandSquare: selectTool(ModelTool::Square); break;
        case kCommandFill: selectTool(ModelTool::Fill); break;
        case kCommandZoom1: zoom = 1; break;
        case kCommandZoom2: zoom = 2; break;
        case kCommandZoom3: zoom = 3; break;
        case kCommandGrid: grid = !grid; break;
        // Save keeps the path; Export, Screenshot and unknown ids change no model state.
        case kCommandSave: modified = false; break;
        case kCommandSaveAs:
            path = chosenPath;
            modified = false;
            break;
        default: break;
        }
    }

    // The ".map" file of the model's map.
    std::string file() const
    {
        // Name, CRLF, width, height, then each cell row after row as four little-endian bytes:
        // 65025 cells after the header.
        std::string bytes = name + "\r\n" + le32(kSide) + le32(kSide);
        for (std::int32_t cell : tiles) {
            bytes += le32(cell);
        }
        return bytes;
    }
};

// An event as the session posts it, with what the model needs of a command.
struct Posted {
    Event event;
    // Empty for every event but Save as.
    std::string chosenPath;  // Save as
};

// The queue's rule: an event of the same kind, window, widget and canvas
// event kind as the one still waiting last is dropped; commands never are.
bool mergesWith(const Event& last, const Event& next)
{
    // Two pointer moves on the map canvas in a row merge and the second is dropped; a move then a
    // left press are both kept; two resizes in a row merge, as both have the same widget.
    return next.kind != EventKind::Command && last.kind == next.kind && last.widget == next.widget &&
           (next.kind != EventKind::Widget || last.canvas.kind == next.canvas.kind);
}

// ---- The session

class LongSessionTest : public HardeningTest {
protected:
    // Seeded once, so the whole sequence of choices and events repeats between runs.
    std::mt19937 random{kSeed};
    Model model;
    // Events posted since the last handleBatch that the queue keeps, in posting order.
    std::vector<Posted> batch;
    // Counts dropped events too, so checkpoints and the target follow what was posted.
    int posted = 0;
    int saves = 0;
    int screenshots = 0;
    int writes = 0;  // commands that write a file, each to end with the completion sound

    // Where the simulated pointer is and which button it holds.
    enum class Over { Nothing, Map, Palette } over = Over::Nothing;
    int px = 0;
    int py = 0;
    bool leftHeld = false;
    bool rightHeld = false;

    // Both bounds are inclusive.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    // True for perThousand of the 1000 equally likely draws: chance(250) is one in four.
    bool chance(int perThousand) { return pick(0, 999) < perThousand; }

    void post(const Event& event, const std::string& chosenPath = "")
    {
        ++posted;
        // Only the last kept event is compared, as the queue merges only with the one still
        // waiting last.
        if (!batch.empty() && mergesWith(batch.back().event, event)) {
            postEvent(event);  // the queue drops it, and so does the model
            return;
        }
        postEvent(event);
        batch.push_back(Posted{event, chosenPath});
    }

    void postCanvas(WidgetId widget, K kind, int x, int y)
    {
        Event event;
        event.kind = EventKind::Widget;
        event.window = kMainWindow;
        event.widget = widget;
        event.canvas = CanvasEvent{kind, x, y};
        post(event);
    }

    void postCommand(int id, const std::string& chosenPath = "")
    {
        Event event;
        event.kind = EventKind::Command;
        event.window = kMainWindow;
        event.commandId = id;
        post(event, chosenPath);
        // Each of these writes a file and is expected to ding once; the total is checked at the
        // end of the test.
        if (id == kCommandSave || id == kCommandSaveAs || id == kCommandExport || id == kCommandScreenshot) {
            ++writes;
        }
    }

    void postWindowEvent(EventKind kind)
    {
        Event event;
        event.kind = kind;
        event.window = kMainWindow;
        post(event);
    }

    // Lets the editor handle the batch, replays it on the model, compares.
    void handleBatch()
    {
        // The editor handles the whole batch first, so the model is compared with it only at batch
        // boundaries.
        handlePendingEvents();
        for (const Posted& p : batch) {
            const Event& e = p.event;
            if (e.kind == EventKind::Command) {
                model.command(e.commandId, p.chosenPath);
            } else if (e.kind == EventKind::Resize || e.kind == EventKind::Activation) {
                model.pointerInside = false;
            } else if (e.widget == kMapCanvas) {
                model.mapEvent(e.canvas.kind, e.canvas.x, e.canvas.y);
            } else {
                model.paletteEvent(e.canvas.kind, e.canvas.y);
            }
        }
        batch.clear();
        compareWithModel();
    }

    // The first cell where the editor's grid and the model's differ, or "".
    std::string firstDifference(const std::vector<std::int32_t>& editor, const std::vector<std::int32_t>& expected)
    {
        // Checked first because std::mismatch reads `expected` as far as `editor` reaches.
        if (editor.size() != expected.size()) {
            return "grids of " + std::to_string(editor.size()) + " and " + std::to_string(expected.size()) + " cells";
        }
        const auto [ours, theirs] = std::mismatch(editor.begin(), editor.end(), expected.begin());
        if (ours == editor.end()) {
            return "";
        }
        // The flat index back to a cell: 513 is (3, 2).
        const auto index = ours - editor.begin();
        return "cell (" + std::to_string(index % kSide) + ", " + std::to_string(index / kSide) + ") holds " +
               std::to_string(*ours) + " instead of " + std::to_string(*theirs);
    }

    void compareWithModel()
    {
        ASSERT_EQ(firstDifference(gDocument.tiles.cells, model.tiles), "") << "after " << posted << " events";
        // The editor's anchor differs from its sentinel exactly when the model has a square
        // pending.
        ASSERT_EQ(gEditor.squareAnchor != kNoSquareAnchor, model.squarePending) << "after " << posted << " events";
        if (model.squarePending) {
            // Compared only while pending, as the model's preview is stale otherwise.
            ASSERT_EQ(firstDifference(gSquare.preview.cells, model.preview), "") << "after " << posted << " events";
        }
        ASSERT_EQ(gEditor.currentTile, model.currentTile) << "after " << posted << " events";
        // The editor's tool value is asserted to be one above the model's enum, so Pen is 1.
        ASSERT_EQ(static_cast<int>(gEditor.activeTool), static_cast<int>(model.tool) + 1);
        ASSERT_EQ(gEditor.zoom, model.zoom);
        ASSERT_EQ(gEditor.gridVisible, model.grid ? 1 : 0);
        ASSERT_EQ(gEditor.pointerInside, model.pointerInside) << "after " << posted << " events";
        ASSERT_EQ(gEditor.strokeActive, model.stroke) << "after " << posted << " events";
        // Saved and Modified follow the model's flag alone.
        ASSERT_EQ(gDocumentState, model.modified ? DocumentState::Modified : DocumentState::Saved);
        ASSERT_EQ(gDocument.path, model.path);
    }

    // The picture of the map: the editor's map image against a fresh
    // drawing of the model's map (with its pending square) from the sheet.
    void comparePicture()
    {
        MapDocument shown;
        shown.width = kSide;
        shown.height = kSide;
        ASSERT_TRUE(makeZeroGrid(shown.tiles, kSide, kSide));
        // The grid is built at 255 by 255 first, then its cells become the model's, preview
        // included while a square is pending.
        shown.tiles.cells = model.squarePending ? model.preview : model.tiles;
        Image expected;
        ASSERT_TRUE(renderMapImage(shown, gTileset, expected));
        // Pixel for pixel, with no tolerance.
        ASSERT_TRUE(expected.pixels == gMapImage.pixels) << "after " << posted << " events";
    }

    void startSession()
    {
        // Target folder of Save as and screenshots, made before the editor starts.
        std::filesystem::create_directory("saves");
        std::string file = model.name + "\r\n" + le32(kSide) + le32(kSide);
        model.tiles.resize(kSide * kSide);
        for (std::int32_t& cell : model.tiles) {
            // About one cell in fifty takes a value from -2 to 9, the others from 0 to 3; model
            // and file are filled in the same pass and so agree.
            cell = chance(20) ? pick(-2, 9) : pick(0, 3);
            file += le32(cell);
        }
        writeBytes("map/long.map", file);
        model.path = "map/long.map";
        startEditor("map/long.map");
        // Right after loading, the editor must already hold the model's map in the Saved state.
        compareWithModel();
    }

    void stepOnMap()
    {
        const int edge = 8 * model.zoom;
        const int size = kSide * edge;
        // Each later branch is tried only when the ones before it fail, so its chance is
        // conditional on theirs.
        if (chance(600)) {
            // A short movement, sometimes past the edges while a button is held.
            px = std::clamp(px + pick(-2 * edge, 2 * edge), leftHeld ? -3 * edge : 0, leftHeld ? size + 2 * edge : size - 1);
            py = std::clamp(py + pick(-2 * edge, 2 * edge), leftHeld ? -3 * edge : 0, leftHeld ? size + 2 * edge : size - 1);
            postCanvas(kMapCanvas, K::PointerMove, px, py);
        } else if (!leftHeld && !rightHeld && chance(250)) {
            // One press in five is a right press.
            const bool right = chance(200);
            postCanvas(kMapCanvas, right ? K::RightDown : K::LeftDown, px, py);
            (right ? rightHeld : leftHeld) = true;
            if (chance(50)) {
                postCanvas(kMapCanvas, K::DoubleClick, px, py);
            }
        } else if ((leftHeld || rightHeld) && chance(300)) {
            postCanvas(kMapCanvas, leftHeld ? K::LeftUp : K::RightUp, px, py);
            postCanvas(kMapCanvas, leftHeld ? K::LeftClick : K::RightClick, px, py);
            leftHeld = rightHeld = false;
            // A release off the map also takes the pointer off the canvas.
            if (px < 0 || py < 0 || px >= size || py >= size) {
                postCanvas(kMapCanvas, K::PointerLeave, px, py);
                over = Over::Nothing;
            }
        } else if (leftHeld && chance(100)) {
            // A right press during a left stroke is one more stroke step.
            postCanvas(kMapCanvas, K::RightDown, px, py);
            postCanvas(kMapCanvas, K::RightUp, px, py);
            postCanvas(kMapCanvas, K::RightClick, px, py);
        } else if (!leftHeld && !rightHeld && chance(100)) {
            postCanvas(kMapCanvas, K::PointerLeave, px, py);
            over = Over::Nothing;
        } else if (chance(50)) {
            // The model handles neither wheel nor middle press; on the map during a stroke they
            // still count as stroke steps.
            postCanvas(kMapCanvas, chance(500) ? K::Wheel : K::MiddleDown, px, py);
        }
    }

    void stepOnPalette()
    {
        // Palette height in pixels, one kPaletteRow per tile.
        const int height = kTestTileCount * kPaletteRow;
        if (chance(500)) {
            py = pick(-30, height + 60);  // a release may land outside the canvas
            postCanvas(kPaletteCanvas, K::PointerMove, pick(0, 23), py);
        } else if (chance(600)) {
            // Press, release and click at the current height; x plays no part in picking.
            postCanvas(kPaletteCanvas, K::LeftDown, 5, py);
            postCanvas(kPaletteCanvas, K::LeftUp, 5, py);
            postCanvas(kPaletteCanvas, K::LeftClick, 5, py);
        } else {
            postCanvas(kPaletteCanvas, K::PointerLeave, 5, py);
            over = Over::Nothing;
        }
    }

    void enterSomewhere()
    {
        // The map is entered 85% of the time, at a random pixel of its size at the current zoom.
        if (chance(850)) {
            const int size = kSide * 8 * model.zoom;
            px = pick(0, size - 1);
            py = pick(0, size - 1);
            postCanvas(kMapCanvas, K::PointerEnter, px, py);
            over = Over::Map;
        } else {
            py = pick(0, kTestTileCount * kPaletteRow - 1);
            postCanvas(kPaletteCanvas, K::PointerEnter, 5, py);
            over = Over::Palette;
        }
    }

    // A command, chosen the way a user reaches one: with no button held.
    // The pointer then rests where it was or has left the canvases.
    void maybeCommand()
    {
        // No command while a button is held.
        if (leftHeld || rightHeld) {
            return;
        }
        static const int kTools[] = {kCommandPen, kCommandSquare, kCommandFill};
        static const int kZooms[] = {kCommandZoom1, kCommandZoom2, kCommandZoom3};
        if (chance(12)) {
            postCommand(kTools[pick(0, 2)]);
        } else if (chance(2)) {
            const int id = kZooms[pick(0, 2)];
            postCommand(id);
            // The canvas size changes: keep the pointer on it.
            const int size = kSide * 8 * (id - kCommandZoom1 + 1);
            px = std::min(px, size - 1);
            py = std::min(py, size - 1);
        } else if (chance(2)) {
            postCommand(kCommandGrid);
        } else if (chance(2)) {
            postWindowEvent(chance(500) ? EventKind::Activation : EventKind::Resize);
        } else if (chance(1) && model.modified) {
            postCommand(kCommandSave);
        } else if (chance(1) && model.modified) {
            const std::string chosen = "saves/s" + std::to_string(saves++) + ".map";
            // The dialog's answer is scripted before the command is posted, so the editor finds it
            // when it asks.
            expectSaveDialog("Save as...", "map\\", "Carte (*.map)|*.map", chosen);
            postCommand(kCommandSaveAs, chosen);
        } else if (chance(1)) {
            postCommand(kCommandExport);
        } else {
            // No command: the pointer stays where it is.
            return;
        }
        if (chance(700)) {
            // After 70% of commands the pointer counts as gone, so the next step posts an Enter.
            over = Over::Nothing;
        }
    }

    // Saves the map now; the file must hold the model's map.
    void saveAndCheck()
    {
        // The batch goes first so that model.modified is up to date.
        handleBatch();
        if (model.modified) {
            postCommand(kCommandSave);
            handleBatch();
        }
        // model.path follows Save as, so this reads the file written last.
        EXPECT_EQ(fileBytes(model.path), model.file()) << "after " << posted << " events";
    }

    void screenshotAndCheck()
    {
        handleBatch();
        const std::string chosen = "saves/shot" + std::to_string(screenshots++) + ".png";
        // The screenshot dialog is expected with an empty folder and the PNG filter.
        expectSaveDialog("Save as...", "", "Image (*.png)|*.png", chosen);
        postCommand(kCommandScreenshot);
        handleBatch();
        // The editor's image is compared with the model's first, then the saved file with the
        // editor's image.
        comparePicture();
        Image shot;
        ASSERT_TRUE(loadImageFile(chosen, shot));
        EXPECT_TRUE(shot.pixels == gMapImage.pixels);
    }
};

TEST_F(LongSessionTest, RandomEventsAgreeWithAnIndependentModel)
{
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    startSession();
    int nextCheckpoint = kEventTarget / 4;
    while (posted < kEventTarget) {
        switch (over) {
        case Over::Nothing: enterSomewhere(); break;
        case Over::Map: stepOnMap(); break;
        case Over::Palette: stepOnPalette(); break;
        }
        maybeCommand();
        // A random threshold of 1 to 16 kept events varies where batches end, and with them where
        // merges can happen.
        if (batch.size() >= static_cast<std::size_t>(pick(1, 16))) {
            handleBatch();
            // A failed ASSERT in a helper returns only from that helper, so the test stops here.
            if (HasFatalFailure()) {
                return;
            }
        }
        if (posted >= nextCheckpoint) {
            nextCheckpoint += kEventTarget / 4;
            screenshotAndCheck();
            saveAndCheck();
            if (HasFatalFailure()) {
                return;
            }
        }
    }
    // Release any button, then the map saved at the end is the model's.
    if (leftHeld || rightHeld) {
        // The release ends the stroke, so a pending square is in the map before the final save.
        postCanvas(kMapCanvas, leftHeld ? K::LeftUp : K::RightUp, px, py);
    }
    saveAndCheck();
    comparePicture();
    // Each file-writing command should ding once; checkPrompts also fails for scripted dialogs
    // that never came.
    EXPECT_EQ(checkPrompts(), writes);
    // Steps post several events at once, so the count can pass the target.
    EXPECT_GE(posted, kEventTarget);
}

}  // namespace
