// Stamps, patterns and replace-all as the user reaches them: sequences of
// gestures with Shift and Control through the editor's event loop, each step
// checked against a model of the cells, the current tile, the stamp and the
// outline on the view, with undo and redo. Every sequence runs a second time
// with its modifiers taken away, and must then do what the plain gestures
// do. Then the real canvas reports the keys held with the buttons.

#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/event_loop.h"
#include "app/event_loop_probe.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "editor_fixture.h"
#include "platform/files.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/tileset.h"
#include "shell/event_queue.h"
#include "shell/qt_access.h"
#include "shell/ui_script.h"
#include "tests/render/pixel_expectations.h"
#include "tests/support/reference_view.h"

namespace {

using K = CanvasEventKind;

// Every cell index in the test is y * kWidth + x over this 12 x 8 grid, so 96 cells in all.
constexpr int kWidth = 12;
constexpr int kHeight = 8;
// The exact text the editor shows before Open or Close on a modified map; kNewQuestion below is
// the one shown before New, with three buttons.
constexpr const char* kQuestion = "Current map isn't saved. Do it now ?";
constexpr const char* kNewQuestion = "Current map isn't saved, do it now ?";

using Cells = std::vector<std::int32_t>;  // row after row

// Bands of two columns shifted by one on every row, tiles 0 to 3: fills find
// diagonal stripes, and every tile lies scattered over the whole map.
std::int32_t startTile(int x, int y)
{
    // Example: x = 5, y = 2 gives (2 + 2) % 4 = 0, and x = 1, y = 1 gives 1, the tile the canvas
    // test expects after its take.
    return (x / 2 + y) % 4;
}

Cells startCells()
{
    Cells cells(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Stored row after row to match gDocument.tiles.cells, which check() compares with the
            // model.
            cells[y * kWidth + x] = startTile(x, y);
        }
    }
    return cells;
}

void writeStartMap()
{
    MapDocument document;
    document.name = "s";
    document.width = kWidth;
    document.height = kHeight;
    // The grid is sized first, then its cells are replaced by the start pattern.
    ASSERT_TRUE(makeZeroGrid(document.tiles, kWidth, kHeight));
    document.tiles.cells = startCells();
    // Every sequence reopens this file, so each one starts from the same cells.
    ASSERT_TRUE(replaceFile("map/s.map", encodeMapFile(document)));
}

bool onMap(Cell cell)
{
    return cell.x >= 0 && cell.y >= 0 && cell.x < kWidth && cell.y < kHeight;
}

// ---- The model

struct Model {
    // The undo history: states[at] is the map now, later entries are what Redo brings back.
    std::vector<Cells> states;
    std::size_t at = 0;
    std::int32_t currentTile = 0;
    int stampWidth = 0;
    int stampHeight = 0;
    Cells stamp;
    // Empty when the view should show no outline; check() composes the expected view from it.
    std::optional<Rect> box;  // the outline the view shows
    bool open = false;

    const Cells& cells() const { return states[at]; }
    std::int32_t tile(int x, int y) const { return cells()[y * kWidth + x]; }
    bool stampHeld() const { return stampWidth > 0; }

    // Mirrors what Open and New must do to the editor: one state with no undo, no stamp, no
    // outline.
    void reopen(Cells cells = startCells())
    {
        states = {std::move(cells)};
        at = 0;
        open = true;
        leaveStamp();
        box.reset();
    }

    void leaveStamp()
    {
        stampWidth = 0;
        stampHeight = 0;
        stamp.clear();
    }

    // What a painted cell takes: the current tile or the pattern from `origin`.
    std::int32_t paint(int x, int y, Cell origin) const
    {
        if (!stampHeld()) {
            return currentTile;
        }
        // The double modulo keeps the column in 0..stampWidth-1 for cells left of the origin: x =
        // 1, origin.x = 3, width 3 gives (-2 % 3 + 3) % 3 = 1.
        const int column = ((x - origin.x) % stampWidth + stampWidth) % stampWidth;
        const int row = ((y - origin.y) % stampHeight + stampHeight) % stampHeight;
        return stamp[row * stampWidth + column];
    }

    void commit(const Cells& after)
    {
        // An edit that changes no cell adds no undo step, so a following Undo goes back past it.
        if (after == cells()) {
            return;
        }
        // A new edit drops every state after `at`, so Redo has nothing left once the user edits
        // after undoing.
        states.resize(at + 1);
        states.push_back(after);
        ++at;
    }

    void take(Cell from, Cell to)
    {
        // Only the release end is clamped; the press cell is always on the map. Example: from (9,
        // 5) to (20, 15) gives end (11, 7), a 3 x 3 stamp at (9, 5).
        const Cell end{std::clamp(to.x, 0, kWidth - 1), std::clamp(to.y, 0, kHeight - 1)};
        const int left = std::min(from.x, end.x);
        const int top = std::min(from.y, end.y);
        const int width = std::abs(from.x - end.x) + 1;
        const int height = std::abs(from.y - end.y) + 1;
        leaveStamp();
        // A one-cell take holds no stamp and only sets the current tile, as a pick does.
        if (width > 1 || height > 1) {
            stampWidth = width;
            stampHeight = height;
            for (int y = top; y < top + height; ++y) {
                for (int x = left; x < left + width; ++x) {
                    stamp.push_back(tile(x, y));
                }
            }
        }
        // The current tile becomes the top-left cell of the taken box, whichever way the drag
        // went.
        currentTile = tile(left, top);
    }

    void pen(const std::vector<Cell>& stroke)
    {
        Cells after = cells();
        const Cell origin = stroke.front();
        // With a stamp, the whole pattern is laid once at the press cell, clipped where it runs
        // past the right or bottom edge.
        if (stampHeld()) {
            for (int y = 0; y < stampHeight; ++y) {
                for (int x = 0; x < stampWidth; ++x) {
                    if (onMap({origin.x + x, origin.y + y})) {
                        after[(origin.y + y) * kWidth + origin.x + x] = stamp[y * stampWidth + x];
                    }
                }
            }
        }
        // Only the cells named in the stroke are painted, each with the pattern anchored at the
        // press cell so it keeps repeating along the drag.
        for (const Cell& cell : stroke) {
            after[cell.y * kWidth + cell.x] = paint(cell.x, cell.y, origin);
        }
        commit(after);
    }

    void square(Cell from, Cell to)
    {
        Cells after = cells();
        // The pattern stays anchored at `from`, the press corner, even when the drag goes up and
        // left; `via` plays no part in the result.
        for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x) {
            for (int y = std::min(from.y, to.y); y <= std::max(from.y, to.y); ++y) {
                after[y * kWidth + x] = paint(x, y, from);
            }
        }
        commit(after);
    }

    // The region of the model's fill, then painted from `start`.
    void fill(Cell start)
    {
        const Cells& before = cells();
        // The region comes from the same fillRegion the editor uses, so this checks what is
        // painted, not how the region is found.
        const std::vector<bool> region = fillRegion(before, kWidth, kHeight, start.x, start.y);
        Cells after = before;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (region[y * kWidth + x]) {
                    after[y * kWidth + x] = paint(x, y, start);
                }
            }
        }
        commit(after);
    }

    void replaceAll(Cell start)
    {
        // Every cell equal to the clicked tile changes, wherever it lies, not only the connected
        // ones.
        const std::int32_t old = tile(start.x, start.y);
        Cells after = cells();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (after[y * kWidth + x] == old) {
                    // Anchored at (0, 0), so each cell takes the stamp tile for its own map
                    // position: a 3 x 1 stamp gives cell (4, 2) stamp[1].
                    after[y * kWidth + x] = paint(x, y, Cell{0, 0});
                }
            }
        }
        commit(after);
    }

    // The pointer comes over `cell`: a held stamp shows where it would land.
    void hover(Cell cell)
    {
        // Without a stamp or off the map, the outline is left as it was.
        if (stampHeld() && onMap(cell)) {
            box = Rect{cell.x, cell.y, stampWidth, stampHeight};
        }
    }
};

// ---- The steps of a sequence

enum class Act {
    Take,     // Shift + right drag from `from` to `to` (cells may lie off the map)
    TakeEscaped,  // the same with Escape pressed before the release
    Pen,      // a press at `from`, then moves through `via` and `to`
    Square,   // dragged from `from` through `via` to `to`
    Fill,     // a click at `from`, with Control when `control`
    Hover,    // the pointer moves to `from`
    Palette,  // the palette's row `tile` is clicked
    Pick,     // a plain right click at `from`
    Escape,
    Undo,
    Redo,
    Reopen,   // Open of map/s.map, answering No to the question
    Close,    // Close, answering No, then Open of map/s.map
    New,      // a new 12 x 8 map, answering No to the question
};

struct Step {
    // `via` is read only by Pen and Square, `control` only by Fill, `tile` only by Palette.
    Act act;
    Cell from{};
    Cell via{};
    Cell to{};
    bool control = false;
    std::int32_t tile = 0;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

class StampTest : public EditorTest {
protected:
    Model model;
    // Set for the second run of every sequence: Shift and Control are then dropped from each
    // event.
    bool plain = false;  // the modifiers are taken away

    // The pixel at the middle of a cell, taking cells as 8 pixels wide: cell 3 is pixel 28.
    static int position(int cell) { return cell * 8 + 4; }

    // Every map event goes through here, so `plain` removes the modifiers from all of them.
    void at(K kind, Cell cell, bool shift = false, bool control = false)
    {
        CanvasEvent event{kind, position(cell.x), position(cell.y)};
        event.shift = shift && !plain;
        event.control = control && !plain;
        sendMapEvent(event);
    }

    // The tool comes from the menu, which clears pointerInside: the pointer
    // enters the map again at the gesture's first cell.
    void enterWith(int toolCommand, Cell cell)
    {
        sendCommand(toolCommand);
        at(K::PointerEnter, cell);
        model.hover(cell);
    }

    void release(K up, Cell cell, bool control = false)
    {
        // A release is followed by the click event for the same button, both with the same Control
        // state.
        at(up, cell, false, control);
        at(up == K::LeftUp ? K::LeftClick : K::RightClick, cell, false, control);
    }

    void openStart()
    {
        expectOpenDialog("Open...", "map\\", kMapFilter, "map/s.map");
        // The question comes only for a modified map, so one is expected just then.
        if (gDocumentState == DocumentState::Modified) {
            expectMessageBox("Error", kQuestion, MessageButtons::YesNo, MessageAnswer::No);
        }
        sendCommand(kCommandOpen);
        // Open is expected to drop the stamp and the outline along with the undo history.
        model.reopen();
    }

    void run(const Step& s)
    {
        switch (s.act) {
        case Act::Take:
            at(K::PointerEnter, s.from);
            at(K::RightDown, s.from, true);
            at(K::PointerMove, s.to);
            // Without Shift the right press is a pick; whether the 1 x 1 box shows depends on
            // where the pointer has gone.
            if (plain) {
                // A pick of the press's cell, its box shown until the release
                // or the pointer's leaving the map.
                model.leaveStamp();
                model.currentTile = model.tile(s.from.x, s.from.y);
                expectView(onMap(s.to) ? std::optional<Rect>(Rect{s.from.x, s.from.y, 1, 1}) : std::nullopt);
            } else {
                const Cell end{std::clamp(s.to.x, 0, kWidth - 1), std::clamp(s.to.y, 0, kHeight - 1)};
                // While dragging, the box spans press to clamped pointer, before the stamp is
                // taken at the release.
                expectView(Rect{std::min(s.from.x, end.x), std::min(s.from.y, end.y),
                                std::abs(s.from.x - end.x) + 1, std::abs(s.from.y - end.y) + 1});
                model.take(s.from, s.to);
            }
            release(K::RightUp, s.to);
            // The release clears the outline; it comes back below only if a stamp is held and the
            // pointer is over the map.
            model.box.reset();
            if (onMap(s.to)) {
                model.hover(s.to);
            } else {
                // Back over the map with the button up.
                at(K::PointerEnter, s.from);
                model.hover(s.from);
            }
            break;
        case Act::TakeEscaped:
            at(K::PointerEnter, s.from);
            at(K::RightDown, s.from, true);
            at(K::PointerMove, s.to);
            // Escape during the drag, before the release, leaves no stamp.
            sendShortcut(kCommandLeaveStamp);
            release(K::RightUp, s.to);
            if (plain) {
                // In plain mode the press was a pick, so the current tile still changes; with
                // Shift it stays as it was.
                model.currentTile = model.tile(s.from.x, s.from.y);
            }
            model.leaveStamp();
            model.box.reset();
            break;
        case Act::Pen:
            // The tool command comes first, and the pointer re-enters at the first cell, so the
            // outline shows there before the press.
            enterWith(kCommandPen, s.from);
            at(K::LeftDown, s.from);
            at(K::PointerMove, s.via);
            at(K::PointerMove, s.to);
            release(K::LeftUp, s.to);
            model.pen({s.from, s.via, s.to});
            model.box.reset();
            model.hover(s.to);
            break;
        case Act::Square:
            enterWith(kCommandSquare, s.from);
            at(K::LeftDown, s.from);
            at(K::PointerMove, s.via);
            at(K::PointerMove, s.to);
            release(K::LeftUp, s.to);
            model.square(s.from, s.to);
            model.box.reset();
            model.hover(s.to);
            break;
        case Act::Fill:
            enterWith(kCommandFill, s.from);
            at(K::LeftDown, s.from, false, s.control);
            release(K::LeftUp, s.from, s.control);
            // Without modifiers a Control click is a plain click, so the same step becomes a flood
            // fill.
            if (s.control && !plain) {
                model.replaceAll(s.from);
            } else {
                model.fill(s.from);
            }
            model.box.reset();
            model.hover(s.from);
            break;
        case Act::Hover:
            at(K::PointerMove, s.from);
            model.hover(s.from);
            break;
        case Act::Palette:
            // The pointer leaves the map for the palette, which hides the outline.
            sendMapEvent(K::PointerLeave, 0, 0);
            model.box.reset();
            for (K kind : {K::PointerEnter, K::LeftDown, K::LeftUp, K::LeftClick}) {
                // Each palette row is 24 pixels high; y = tile * 24 + 5 lies inside row `tile`.
                sendPaletteEvent(kind, 10, s.tile * 24 + 5);
            }
            sendPaletteEvent(K::PointerLeave, 10, s.tile * 24 + 5);
            // A palette click drops any held stamp and sets the current tile.
            model.leaveStamp();
            model.currentTile = s.tile;
            // The pointer comes back without a hover, so the outline stays hidden until it moves.
            at(K::PointerEnter, s.from);
            break;
        case Act::Pick:
            at(K::RightDown, s.from);
            release(K::RightUp, s.from);
            model.leaveStamp();
            // Like the palette, a pick drops the stamp; its tile is read from the cells as they
            // are now.
            model.currentTile = model.tile(s.from.x, s.from.y);
            model.box.reset();
            break;
        case Act::Escape:
            sendShortcut(kCommandLeaveStamp);
            // The outline exists only with a stamp, so Escape without one leaves the view as it
            // was.
            if (model.stampHeld()) {
                model.box.reset();
            }
            model.leaveStamp();
            break;
        case Act::Undo:
            sendShortcut(kCommandUndo);
            // Undo at the first state changes nothing, and the outline stays too.
            if (model.at > 0) {
                --model.at;
                model.box.reset();
            }
            break;
        case Act::Redo:
            sendShortcut(kCommandRedo);
            if (model.at + 1 < model.states.size()) {
                ++model.at;
                model.box.reset();
            }
            break;
        case Act::Reopen:
            openStart();
            break;
        case Act::Close:
            if (gDocumentState == DocumentState::Modified) {
                expectMessageBox("Error", kQuestion, MessageButtons::YesNo, MessageAnswer::No);
            }
            sendCommand(kCommandClose);
            // A failed close would make the checks after it meaningless, so this one is fatal.
            ASSERT_EQ(gDocumentState, DocumentState::NoMap);
            // The stamp must already be gone while no map is open, not only after the reopen.
            EXPECT_EQ(gEditor.stamp.width, 0);
            openStart();
            break;
        case Act::New:
            if (gDocumentState == DocumentState::Modified) {
                expectMessageBox("Error", kNewQuestion, MessageButtons::YesNoCancel, MessageAnswer::No);
            }
            // The hook fills the name field once the dialog shows; the zero timer delays the OK
            // click until after the typing.
            setDialogShownHook([] {
                QTest::keyClicks(dialogWidget(kNameField), "fresh");
                QTimer::singleShot(0, [] { QTest::mouseClick(dialogWidget(kOkButton), Qt::LeftButton); });
            });
            sendCommand(kCommandNew);
            // The new map is all tile 0 with no undo history; the stamp held before is expected to
            // be gone.
            model.reopen(Cells(kWidth * kHeight, 0));
            break;
        }
    }

    void expectView(std::optional<Rect> box)
    {
        Image view;
        // The expected view is drawn from the editor's own map image, zoom and grid, plus the
        // model's outline if any.
        ASSERT_TRUE(composeFullView(gMapImage, gEditor.zoom, gEditor.gridVisible != 0, box.has_value(),
                                    box.value_or(Rect{}), view));
        ASSERT_TRUE(samePixels(gViewRing.image, view)) << "the view";
    }

    void check()
    {
        // Fatal, because every later check in the step reads cells that would then differ.
        ASSERT_EQ(gDocument.tiles.cells, model.cells());
        EXPECT_EQ(gEditor.currentTile, model.currentTile);
        EXPECT_EQ(gEditor.stamp.width, model.stampWidth);
        EXPECT_EQ(gEditor.stamp.height, model.stampHeight);
        EXPECT_EQ(gEditor.stamp.tiles, model.stamp);
        // The map image must be redrawn from the cells after every step, undo and redo included.
        EXPECT_TRUE(samePixels(gMapImage, expectedMapImage(gDocument.tiles, gTileset))) << "the map image";
        expectView(model.box);
    }

    void runAll(const Sequence& sequence)
    {
        // Each sequence starts by reopening the start map, so none depends on the one before it.
        openStart();
        check();
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            run(sequence.steps[i]);
            // The steps build on each other, so the sequence stops at the first fatal failure.
            if (HasFatalFailure()) {
                return;
            }
            check();
            if (HasFatalFailure()) {
                return;
            }
        }
    }
};

// Worked example for the first sequence: the take from (1, 1) to (3, 2) holds a 3 x 2 stamp with
// current tile 1, and the click at (6, 4) lays it over (6..8, 4..5).
const Sequence kSequences[] = {
    {"a 3 x 2 stamp laid by a click, undone and redone",
     {{Act::Take, {1, 1}, {}, {3, 2}},
      {Act::Pen, {6, 4}, {6, 4}, {6, 4}},
      {Act::Undo}, {Act::Redo}, {Act::Undo}, {Act::Redo}}},
    {"a stamp taken upwards and leftwards, its pattern run by a pen drag",
     {{Act::Take, {4, 3}, {}, {2, 2}},
      {Act::Pen, {0, 5}, {4, 5}, {7, 6}},
      {Act::Undo}, {Act::Redo}}},
    {"a square and a fill with the pattern, each one step",
     {{Act::Take, {0, 0}, {}, {1, 1}},
      {Act::Square, {9, 1}, {11, 7}, {5, 6}},
      {Act::Fill, {2, 0}},
      {Act::Undo}, {Act::Undo}, {Act::Redo}, {Act::Redo}}},
    {"a square dragged up and left lays the pattern from its first corner",
     {{Act::Take, {3, 3}, {}, {5, 3}},
      {Act::Square, {8, 6}, {0, 0}, {2, 1}},
      {Act::Undo}}},
    {"replace-all with the current tile and with the pattern",
     {{Act::Palette, {0, 0}, {}, {}, false, 5},
      {Act::Fill, {3, 3}, {}, {}, true},
      {Act::Undo}, {Act::Redo},
      {Act::Take, {0, 0}, {}, {2, 0}},
      {Act::Fill, {2, 0}, {}, {}, true},
      {Act::Undo}, {Act::Undo}, {Act::Redo}, {Act::Redo}}},
    {"stamps clipped at every edge",
     {{Act::Take, {0, 0}, {}, {3, 3}},
      {Act::Pen, {10, 1}, {10, 1}, {10, 1}},
      {Act::Pen, {2, 6}, {2, 6}, {2, 6}},
      {Act::Pen, {9, 5}, {9, 5}, {9, 5}},
      {Act::Hover, {11, 7}},
      {Act::Undo}, {Act::Undo}, {Act::Undo}, {Act::Redo}}},
    {"a take dragged off every side is clamped to the map",
     {{Act::Take, {9, 5}, {}, {20, 15}},
      {Act::Pen, {0, 0}, {0, 0}, {0, 0}},
      {Act::Take, {2, 2}, {}, {-3, -3}},
      {Act::Pen, {7, 3}, {7, 3}, {7, 3}}}},
    {"the stamp is a copy: later edits of its cells leave it as taken",
     {{Act::Take, {0, 0}, {}, {1, 0}},
      {Act::Palette, {0, 0}, {}, {}, false, 5},
      {Act::Pen, {0, 0}, {1, 0}, {1, 0}},
      {Act::Take, {4, 4}, {}, {5, 5}},
      {Act::Pen, {4, 4}, {4, 4}, {4, 4}},
      {Act::Pen, {8, 1}, {8, 1}, {8, 1}}}},
    {"a one-cell take is a pick",
     {{Act::Take, {5, 2}, {}, {5, 2}},
      {Act::Pen, {0, 7}, {1, 7}, {2, 7}}}},
    {"the stamp left by a palette click, a pick and Escape",
     {{Act::Take, {0, 0}, {}, {2, 1}},
      {Act::Palette, {3, 3}, {}, {}, false, 4},
      {Act::Pen, {3, 3}, {3, 3}, {3, 3}},
      {Act::Take, {0, 0}, {}, {2, 1}},
      {Act::Pick, {6, 6}},
      {Act::Pen, {1, 5}, {1, 5}, {1, 5}},
      {Act::Take, {0, 0}, {}, {2, 1}},
      {Act::Hover, {4, 4}},
      {Act::Escape},
      {Act::Fill, {8, 0}},
      {Act::Escape},
      {Act::Take, {0, 0}, {}, {2, 1}},
      {Act::TakeEscaped, {5, 5}, {}, {7, 7}},
      {Act::Pen, {9, 2}, {9, 3}, {9, 4}}}},
    {"the stamp left by New, its pattern kept by nothing of the old map",
     {{Act::Take, {2, 2}, {}, {4, 3}},
      {Act::New},
      {Act::Pen, {1, 1}, {2, 1}, {3, 1}},
      {Act::Fill, {6, 6}},
      {Act::Undo}}},
    {"the stamp left by Open and by Close",
     {{Act::Take, {0, 0}, {}, {2, 1}},
      {Act::Pen, {5, 5}, {5, 5}, {5, 5}},
      {Act::Reopen},
      {Act::Pen, {5, 5}, {5, 5}, {5, 5}},
      {Act::Take, {0, 0}, {}, {2, 1}},
      {Act::Close},
      {Act::Fill, {5, 5}},
      {Act::Undo}, {Act::Redo}}},
};

TEST_F(StampTest, EverySequenceAgreesWithTheModelAfterEveryStep)
{
    writeStartMap();
    startEditor("map/s.map");
    // The plain pass runs the same sequences: takes become picks and Control fills become flood
    // fills, and the model follows.
    for (const bool withoutModifiers : {false, true}) {
        plain = withoutModifiers;
        for (const Sequence& sequence : kSequences) {
            SCOPED_TRACE(std::string(sequence.name) + (plain ? ", without modifiers" : ""));
            runAll(sequence);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// The real canvas reports Shift and Control with the buttons: a Shift + right
// drag takes a stamp, a press lays it, Control + click with Fill replaces.
TEST_F(StampTest, TheCanvasReportsTheKeysHeldWithTheButtons)
{
    writeStartMap();
    startEditor("map/s.map");
    QMainWindow* window = mainWindowWidget();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* canvas = canvasWidget(kMapCanvas);
    ASSERT_NE(canvas, nullptr);
    auto point = [](Cell cell) { return QPoint(position(cell.x), position(cell.y)); };
    // The pointer enters through a map event first, before any of the real mouse events reach the
    // canvas.
    sendMapEvent(K::PointerEnter, position(1), position(1));
    // The Shift state comes from the real mouse event here, not from a field set by the test.
    QTest::mousePress(canvas, Qt::RightButton, Qt::ShiftModifier, point({1, 1}));
    QTest::mouseMove(canvas, point({3, 2}));
    QTest::mouseRelease(canvas, Qt::RightButton, Qt::ShiftModifier, point({3, 2}));
    // The widget events are only queued; they reach the editor when the pending events are
    // handled.
    handlePendingEvents();
    ASSERT_EQ(gEditor.stamp.width, 3);
    ASSERT_EQ(gEditor.stamp.height, 2);
    EXPECT_EQ(gEditor.currentTile, startTile(1, 1));

    // A plain click lays the 3 x 2 stamp at (7, 5), covering (7..9, 5..6), all on the map.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, point({7, 5}));
    handlePendingEvents();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(gDocument.tiles.at(7 + x, 5 + y), startTile(1 + x, 1 + y));
        }
    }

    // Escape is a real key press sent to the window, where the shortcut should leave the stamp.
    QTest::keyClick(window, Qt::Key_Escape);
    handlePendingEvents();
    EXPECT_EQ(gEditor.stamp.width, 0);
    sendCommand(kCommandFill);
    sendMapEvent(K::PointerEnter, position(0), position(0));
    // Tile 5 never occurs in the start map, which holds tiles 0 to 3, so no replaced cell can
    // already hold it.
    gEditor.currentTile = 5;
    const std::int32_t replaced = gDocument.tiles.at(0, 0);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ControlModifier, point({0, 0}));
    handlePendingEvents();
    // A Control click replaces every cell of the clicked tile, so none of that tile is left
    // anywhere.
    EXPECT_EQ(std::count(gDocument.tiles.cells.begin(), gDocument.tiles.cells.end(), replaced), 0);
}

}  // namespace
