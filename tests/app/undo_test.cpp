// Undo and redo as the user reaches them: sequences of edits, undos, redos,
// saves and file commands through the editor's event loop, each step checked
// against a plain model that keeps a copy of the whole map for every state;
// then real key presses on the real main window.

#include <QApplication>
#include <QMainWindow>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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
#include "shell/gui.h"
#include "shell/qt_access.h"
#include "shell/ui_script.h"
#include "tests/render/pixel_expectations.h"
#include "tests/support/reference_view.h"

namespace {

using K = CanvasEventKind;

constexpr int kWidth = 12;
constexpr int kHeight = 8;
constexpr const char* kQuestion = "Current map isn't saved. Do it now ?";
constexpr const char* kNewQuestion = "Current map isn't saved, do it now ?";

using Cells = std::vector<std::int32_t>;  // row after row

// Map a: three bands of four columns, tiles 0, 1 and 2. Map b: rows in pairs
// of tiles 3 and 4.
std::int32_t tileOfA(int x, int /*y*/)
{
    return x / 4;
}

std::int32_t tileOfB(int /*x*/, int y)
{
    return 3 + y / 2 % 2;
}

Cells cellsOf(std::int32_t (*tile)(int, int))
{
    Cells cells(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            cells[y * kWidth + x] = tile(x, y);
        }
    }
    return cells;
}

void writeMapOf(const std::string& path, const std::string& name, const Cells& cells)
{
    MapDocument document;
    document.name = name;
    document.width = kWidth;
    document.height = kHeight;
    ASSERT_TRUE(makeZeroGrid(document.tiles, kWidth, kHeight));
    document.tiles.cells = cells;
    ASSERT_TRUE(replaceFile(path, encodeMapFile(document)));
}

// ---- The model: every state the map went through, one copy each.

struct Model {
    std::vector<Cells> states;
    std::size_t at = 0;
    std::optional<std::size_t> saved;  // the state that matches the file
    DocumentState state = DocumentState::NoMap;

    const Cells& cells() const { return states[at]; }

    void open(Cells fresh)
    {
        states = {std::move(fresh)};
        at = 0;
        saved = 0;
        state = DocumentState::Saved;
    }

    // A stroke: Modified whatever it changed; a state of its own only when
    // it changed a cell, and then the states after the current one are gone.
    void edit(const Cells& after)
    {
        state = DocumentState::Modified;
        if (after == cells()) {
            return;
        }
        states.resize(at + 1);
        if (saved && *saved > at) {
            saved.reset();
        }
        states.push_back(after);
        ++at;
    }

    void moveTo(std::size_t index)
    {
        at = index;
        state = saved == at ? DocumentState::Saved : DocumentState::Modified;
    }

    void undo()
    {
        if (state != DocumentState::NoMap && at > 0) {
            moveTo(at - 1);
        }
    }

    void redo()
    {
        if (state != DocumentState::NoMap && at + 1 < states.size()) {
            moveTo(at + 1);
        }
    }
};

Cells painted(Cells cells, const std::vector<Cell>& at, std::int32_t tile)
{
    for (const Cell& cell : at) {
        cells[cell.y * kWidth + cell.x] = tile;
    }
    return cells;
}

Cells withRectangle(Cells cells, Cell a, Cell b, std::int32_t tile)
{
    for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
        for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) {
            cells[y * kWidth + x] = tile;
        }
    }
    return cells;
}

// The map after the model's fill of `start`'s region with `tile`.
Cells filled(Cells cells, Cell start, std::int32_t tile)
{
    if (cells[start.y * kWidth + start.x] == tile) {
        return cells;
    }
    const std::vector<bool> region = fillRegion(cells, kWidth, kHeight, start.x, start.y);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (region[i]) {
            cells[i] = tile;
        }
    }
    return cells;
}

// ---- The steps of a sequence

enum class Act {
    Pen,         // a stroke through from, via and to
    PenLeaving,  // from and via, then off the map and back at `to` with the button held
    Square,      // dragged from `from` through `via` to `to`
    Fill,        // a click at `from`
    Undo,
    Redo,
    Save,
    Open,   // map/b.map, answering No to the question
    New,    // a new 12 x 8 map, answering No to the question
    Close,  // answering No to the question
    Zoom2,  // x2 with the grid, to check the view there
};

struct Step {
    Act act;
    Cell from{};
    Cell via{};
    Cell to{};
    std::int32_t tile = 0;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

class UndoTest : public EditorTest {
protected:
    Model model;

    int centre(int cell) const { return cell * 8 * gEditor.zoom + 4; }
    void at(K kind, Cell cell) { sendMapEvent(kind, centre(cell.x), centre(cell.y)); }

    // The tool is chosen from the menu, which clears pointerInside: the
    // pointer enters the map again before the stroke.
    void stroke(int toolCommand, const Step& step, const std::vector<std::pair<K, Cell>>& events)
    {
        sendCommand(toolCommand);
        gEditor.currentTile = step.tile;
        at(K::PointerEnter, step.from);
        for (const auto& [kind, cell] : events) {
            at(kind, cell);
        }
    }

    void expectQuestionWhenModified(const char* text, MessageButtons buttons)
    {
        if (model.state == DocumentState::Modified) {
            expectMessageBox("Error", text, buttons, MessageAnswer::No);
        }
    }

    void run(const Step& s)
    {
        switch (s.act) {
        case Act::Pen:
            stroke(kCommandPen, s, {{K::LeftDown, s.from}, {K::PointerMove, s.via}, {K::PointerMove, s.to},
                                    {K::LeftUp, s.to}, {K::LeftClick, s.to}});
            model.edit(painted(model.cells(), {s.from, s.via, s.to}, s.tile));
            break;
        case Act::PenLeaving:
            stroke(kCommandPen, s, {{K::LeftDown, s.from}, {K::PointerMove, s.via}});
            sendMapEvent(K::PointerMove, -100, -100);
            at(K::PointerMove, s.to);
            at(K::LeftUp, s.to);
            model.edit(painted(model.cells(), {s.from, s.via}, s.tile));
            break;
        case Act::Square:
            stroke(kCommandSquare, s, {{K::LeftDown, s.from}, {K::PointerMove, s.via}, {K::PointerMove, s.to},
                                       {K::LeftUp, s.to}, {K::LeftClick, s.to}});
            model.edit(withRectangle(model.cells(), s.from, s.to, s.tile));
            break;
        case Act::Fill:
            stroke(kCommandFill, s, {{K::LeftDown, s.from}, {K::LeftUp, s.from}, {K::LeftClick, s.from}});
            model.edit(filled(model.cells(), s.from, s.tile));
            break;
        case Act::Undo:
            sendShortcut(kCommandUndo);
            model.undo();
            break;
        case Act::Redo:
            sendShortcut(kCommandRedo);
            model.redo();
            break;
        case Act::Save:
            sendCommand(kCommandSave);
            model.saved = model.at;
            model.state = DocumentState::Saved;
            break;
        case Act::Open:
            expectOpenDialog("Open...", "map\\", kMapFilter, "map/b.map");
            expectQuestionWhenModified(kQuestion, MessageButtons::YesNo);
            sendCommand(kCommandOpen);
            model.open(cellsOf(tileOfB));
            break;
        case Act::New:
            expectQuestionWhenModified(kNewQuestion, MessageButtons::YesNoCancel);
            setDialogShownHook([] {
                QTest::keyClicks(dialogWidget(kNameField), "fresh");
                QTimer::singleShot(0, [] { QTest::mouseClick(dialogWidget(kOkButton), Qt::LeftButton); });
            });
            sendCommand(kCommandNew);
            model.open(Cells(kWidth * kHeight, 0));
            break;
        case Act::Close:
            expectQuestionWhenModified(kQuestion, MessageButtons::YesNo);
            sendCommand(kCommandClose);
            model.state = DocumentState::NoMap;
            break;
        case Act::Zoom2:
            sendCommand(kCommandZoom2);
            sendCommand(kCommandGrid);
            break;
        }
    }

    // The cells, the state, Save, and the map image and view against
    // pictures made from scratch.
    void check()
    {
        ASSERT_EQ(gDocumentState, model.state);
        if (model.state == DocumentState::NoMap) {
            return;
        }
        ASSERT_EQ(gDocument.tiles.cells, model.cells());
        const bool modified = model.state == DocumentState::Modified;
        EXPECT_EQ(menuItemEnabled(kCommandSave), modified);
        EXPECT_EQ(toolButtonEnabled(kCommandSave), modified);
        EXPECT_TRUE(samePixels(gMapImage, expectedMapImage(gDocument.tiles, gTileset))) << "the map image";
        Image view;
        ASSERT_TRUE(composeFullView(gMapImage, gEditor.zoom, gEditor.gridVisible != 0, false, kNoHoverCell, view));
        EXPECT_TRUE(samePixels(gViewRing.image, view)) << "the view";
    }
};

TEST_F(UndoTest, EverySequenceAgreesWithTheModelAfterEveryStep)
{
    const Sequence sequences[] = {
        {"pen, square and fill undone one by one, then redone",
         {{Act::Pen, {1, 1}, {2, 1}, {2, 2}, 5},
          {Act::Square, {2, 2}, {6, 6}, {4, 3}, 3},
          {Act::Fill, {10, 0}, {}, {}, 4},
          {Act::Undo}, {Act::Undo}, {Act::Undo}, {Act::Undo},
          {Act::Redo}, {Act::Redo}, {Act::Redo}, {Act::Redo},
          {Act::Undo}}},
        {"a stroke that changes nothing records no step but marks the map",
         {{Act::Pen, {0, 0}, {1, 0}, {2, 0}, 0},
          {Act::Undo},
          {Act::Pen, {5, 5}, {5, 5}, {5, 5}, 4},
          {Act::Fill, {9, 2}, {}, {}, 2},
          {Act::Undo}, {Act::Redo}}},
        {"a stroke ended by leaving the map is one step, and so is each fill",
         {{Act::PenLeaving, {0, 7}, {1, 7}, {6, 4}, 3},
          {Act::Fill, {5, 5}, {}, {}, 0},
          {Act::Fill, {0, 0}, {}, {}, 5},
          {Act::Undo}, {Act::Undo}, {Act::Redo}, {Act::Undo}, {Act::Undo}, {Act::Redo}}},
        {"a new edit after an undo drops what could be redone",
         {{Act::Pen, {3, 3}, {3, 4}, {3, 5}, 5},
          {Act::Pen, {8, 3}, {8, 4}, {8, 5}, 4},
          {Act::Undo},
          {Act::Square, {0, 0}, {1, 1}, {2, 2}, 3},
          {Act::Redo}, {Act::Undo}, {Act::Undo}, {Act::Redo}, {Act::Redo}, {Act::Redo}}},
        {"undo and redo across a save come back to Saved exactly at the saved state",
         {{Act::Pen, {1, 1}, {1, 1}, {1, 1}, 5},
          {Act::Save},
          {Act::Fill, {6, 6}, {}, {}, 4},
          {Act::Undo}, {Act::Undo}, {Act::Redo}, {Act::Redo}, {Act::Undo},
          {Act::Pen, {1, 1}, {1, 1}, {1, 1}, 5},
          {Act::Undo}}},
        {"a save after an undo moves the saved state, and an edit in its place loses it",
         {{Act::Pen, {0, 0}, {0, 0}, {0, 0}, 5},
          {Act::Pen, {11, 7}, {11, 7}, {11, 7}, 5},
          {Act::Undo},
          {Act::Save},
          {Act::Redo}, {Act::Undo}, {Act::Undo},
          {Act::Square, {4, 4}, {5, 5}, {6, 6}, 3},
          {Act::Undo}, {Act::Redo}, {Act::Save}, {Act::Undo}, {Act::Redo}}},
        {"the view at x2 with the grid follows undo and redo",
         {{Act::Zoom2},
          {Act::Square, {0, 0}, {11, 7}, {3, 2}, 5},
          {Act::Undo}, {Act::Redo}, {Act::Undo}}},
        {"Open, Close and New start with nothing to undo",
         {{Act::Pen, {2, 2}, {2, 2}, {2, 2}, 5},
          {Act::Open},
          {Act::Undo}, {Act::Redo},
          {Act::Fill, {0, 0}, {}, {}, 0},
          {Act::Close},
          {Act::Undo},
          {Act::Open},
          {Act::Undo},
          {Act::Pen, {4, 4}, {4, 4}, {4, 4}, 1},
          {Act::New},
          {Act::Undo},
          {Act::Pen, {4, 4}, {4, 4}, {4, 4}, 1},
          {Act::Undo}, {Act::Redo}}},
    };
    writeMapOf("map/a.map", "a", cellsOf(tileOfA));
    writeMapOf("map/b.map", "b", cellsOf(tileOfB));
    startEditor("map/a.map");
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // Each sequence starts from map a as the file holds it.
        writeMapOf("map/a.map", "a", cellsOf(tileOfA));
        expectOpenDialog("Open...", "map\\", kMapFilter, "map/a.map");
        expectQuestionWhenModified(kQuestion, MessageButtons::YesNo);
        sendCommand(kCommandOpen);
        model.open(cellsOf(tileOfA));
        check();
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            run(sequence.steps[i]);
            check();
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// ---- Real keys on the real main window

class UndoKeysTest : public UndoTest {
protected:
    // Map a open with one edit, cell (0, 0) painted with tile 5, and the main
    // window active, as when the user works in it.
    void startWithOneEdit()
    {
        writeMapOf("map/a.map", "a", cellsOf(tileOfA));
        startEditor("map/a.map");
        paintCell({0, 0}, 5);
        QMainWindow* window = mainWindowWidget();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void paintCell(Cell cell, std::int32_t tile)
    {
        gEditor.currentTile = tile;
        at(K::PointerEnter, cell);
        at(K::LeftDown, cell);
        at(K::LeftUp, cell);
    }

    // A key as the keyboard delivers it to `widget`, then the editor's loop.
    void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(widget, key, modifiers);
        handlePendingEvents();
    }

    void expectCell(Cell cell, std::int32_t tile, DocumentState state)
    {
        EXPECT_EQ(gDocument.tiles.at(cell.x, cell.y), tile);
        EXPECT_EQ(gDocumentState, state);
    }
};

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

TEST_F(UndoKeysTest, KeysUndoAndRedoWhicheverWidgetHasTheFocus)
{
    startWithOneEdit();
    struct Target {
        const char* name;
        QWidget* widget;
    };
    const Target targets[] = {
        {"the main window", mainWindowWidget()},
        {"a toolbar button", toolButtonWidget(kCommandFill)},
        {"the map area", scrollAreaWidget(kMapScroller)},
        {"the palette area", scrollAreaWidget(kPaletteScroller)},
        {"the map canvas", canvasWidget(kMapCanvas)},
        {"the menu bar", mainWindowWidget()->menuBar()},
        {"the status bar", statusLabelWidget()},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        ASSERT_NE(target.widget, nullptr);
        target.widget->setFocus();
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : target.widget;
        press(focus, Qt::Key_Z, kCtrl);
        expectCell({0, 0}, 0, DocumentState::Saved);
        EXPECT_FALSE(menuItemEnabled(kCommandSave));
        press(focus, Qt::Key_Z, kCtrlShift);
        expectCell({0, 0}, 5, DocumentState::Modified);
        EXPECT_TRUE(menuItemEnabled(kCommandSave));
        press(focus, Qt::Key_Z, kCtrl);
        press(focus, Qt::Key_Y, kCtrl);
        expectCell({0, 0}, 5, DocumentState::Modified);
        // Nothing else on the keyboard undoes.
        press(focus, Qt::Key_Z, Qt::NoModifier);
        press(focus, Qt::Key_Z, Qt::ShiftModifier);
        press(focus, Qt::Key_Y, kCtrlShift);
        expectCell({0, 0}, 5, DocumentState::Modified);
    }
}

TEST_F(UndoKeysTest, KeysDoNothingWhileAMessageBoxIsOpen)
{
    startWithOneEdit();
    // The real message box, not the test script's. Once it is the active
    // window, the keys go to it and to the main window behind it.
    ASSERT_TRUE(finishUiScript().empty());
    bool keysPressed = false;
    int waited = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || (QApplication::activeWindow() != box && ++waited < 2000)) {
            return;
        }
        poll.stop();
        EXPECT_EQ(QApplication::activeWindow(), box);
        QTest::keyClick(mainWindowWidget(), Qt::Key_Z, kCtrl);
        QTest::keyClick(box, Qt::Key_Z, kCtrl);
        QTest::keyClick(box, Qt::Key_Y, kCtrl);
        keysPressed = true;
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    sendCommand(kCommandAbout);
    startUiScript();
    EXPECT_TRUE(keysPressed);
    expectCell({0, 0}, 5, DocumentState::Modified);
    mainWindowWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindowWidget()));
    press(mainWindowWidget(), Qt::Key_Z, kCtrl);
    expectCell({0, 0}, 0, DocumentState::Saved);
}

TEST_F(UndoKeysTest, KeysDoNothingWhileTheNewMapDialogIsOpen)
{
    startWithOneEdit();
    sendCommand(kCommandSave);  // Saved: New shows its dialog at once
    bool dialogSeen = false;
    setDialogShownHook([&dialogSeen] {
        dialogSeen = true;
        QTest::keyClick(mainWindowWidget(), Qt::Key_Z, kCtrl);
        QTest::keyClick(dialogWidget(kNameField), Qt::Key_Z, kCtrl);
        QTest::keyClick(dialogWidget(kCancelButton), Qt::Key_Y, kCtrl);
        QTimer::singleShot(0, [] { QTest::mouseClick(dialogWidget(kCancelButton), Qt::LeftButton); });
    });
    sendCommand(kCommandNew);
    EXPECT_TRUE(dialogSeen);
    expectCell({0, 0}, 5, DocumentState::Saved);
    // The map stayed open, and so did its history.
    mainWindowWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindowWidget()));
    press(mainWindowWidget(), Qt::Key_Z, kCtrl);
    expectCell({0, 0}, 0, DocumentState::Modified);
}

TEST_F(UndoKeysTest, KeysDoNothingWhileTheLeftButtonIsHeldOnTheMapOrWithoutAMap)
{
    startWithOneEdit();
    QWidget* window = mainWindowWidget();
    // A stroke in progress.
    gEditor.currentTile = 4;
    at(K::PointerEnter, {3, 3});
    at(K::LeftDown, {3, 3});
    press(window, Qt::Key_Z, kCtrl);
    expectCell({3, 3}, 4, DocumentState::Modified);
    expectCell({0, 0}, 5, DocumentState::Modified);
    // A stroke ended by leaving the map, the button still held.
    sendMapEvent(K::PointerMove, -100, -100);
    ASSERT_FALSE(gEditor.strokeActive);
    press(window, Qt::Key_Z, kCtrl);
    expectCell({3, 3}, 4, DocumentState::Modified);
    sendMapEvent(K::LeftUp, -100, -100);
    press(window, Qt::Key_Z, kCtrl);
    expectCell({3, 3}, 0, DocumentState::Modified);
    press(window, Qt::Key_Z, kCtrl);
    expectCell({0, 0}, 0, DocumentState::Saved);

    press(window, Qt::Key_Y, kCtrl);
    expectMessageBox("Error", kQuestion, MessageButtons::YesNo, MessageAnswer::No);
    sendCommand(kCommandClose);
    ASSERT_EQ(gDocumentState, DocumentState::NoMap);
    press(window, Qt::Key_Z, kCtrl);
    press(window, Qt::Key_Y, kCtrl);
    EXPECT_EQ(gDocumentState, DocumentState::NoMap);
}

// ---- Ctrl+wheel over the map

// A turn of the wheel over the map canvas as the window system delivers it
// (QTest's way with its own events): to the canvas and, unless the canvas
// takes it, on to its scroll area.
void turnWheelOnCanvas(QPoint at, int angle, Qt::KeyboardModifiers modifiers)
{
    QWidget* canvas = canvasWidget(kMapCanvas);
    QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(canvas, &wheel);
    handlePendingEvents();
}

TEST_F(UndoKeysTest, ControlWheelOverTheMapZoomsAndKeepsTheCellUnderThePointer)
{
    struct Case {
        const char* name;
        int zoomCommand;
        Cell cell;  // under the pointer, which rests at (300, 150) in the map area
        int angle;  // of each turn; 120 is a notch, away from the user positive
        int turns;
        Qt::KeyboardModifiers modifiers;
        int zoom;  // afterwards
    };
    const Case cases[] = {
        {"up from x1", kCommandZoom1, {60, 40}, 120, 1, kCtrl, 2},
        {"up from x2", kCommandZoom2, {70, 30}, 120, 1, kCtrl, 3},
        {"up at x3", kCommandZoom3, {50, 50}, 120, 1, kCtrl, 3},
        {"two notches down from x3", kCommandZoom3, {50, 40}, -240, 1, kCtrl, 1},
        {"down from x2", kCommandZoom2, {45, 35}, -120, 1, kCtrl, 1},
        {"down at x1", kCommandZoom1, {50, 30}, -120, 1, kCtrl, 1},
        {"half a notch twice", kCommandZoom1, {50, 30}, 60, 2, kCtrl, 2},
        {"a plain wheel scrolls", kCommandZoom2, {60, 40}, -120, 1, Qt::NoModifier, 2},
    };
    writeMap("map/big.map", "big", 120, 90, 2);
    startEditor("map/big.map");
    QScrollArea* area = scrollAreaWidget(kMapScroller);
    QWidget* canvas = canvasWidget(kMapCanvas);
    const QPoint rest(300, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sendCommand(c.zoomCommand);
        const int edge = 8 * gEditor.zoom;
        const QPoint inCell(c.cell.x * edge + edge / 2, c.cell.y * edge + edge / 2);
        area->horizontalScrollBar()->setValue(inCell.x() - rest.x());
        area->verticalScrollBar()->setValue(inCell.y() - rest.y());
        ASSERT_EQ(canvas->mapTo(area->viewport(), inCell), rest) << "the case does not fit the scroll range";
        const QPoint onScreen = canvas->mapToGlobal(inCell);
        for (int turn = 0; turn < c.turns; ++turn) {
            turnWheelOnCanvas(inCell, c.angle, c.modifiers);
        }
        EXPECT_EQ(gEditor.zoom, c.zoom);
        EXPECT_EQ(toolButtonPressed(kCommandZoom1), c.zoom == 1);
        EXPECT_EQ(toolButtonPressed(kCommandZoom2), c.zoom == 2);
        EXPECT_EQ(toolButtonPressed(kCommandZoom3), c.zoom == 3);
        EXPECT_EQ(canvas->size(), QSize(120 * 8 * c.zoom, 90 * 8 * c.zoom));
        // The screen shows the view where the zoom or the scroll left it.
        expectCanvasShowsTheView(false);
        if (c.modifiers == Qt::NoModifier) {
            EXPECT_EQ(canvas->mapTo(area->viewport(), inCell), rest - QPoint(0, 3 * edge));
            continue;
        }
        // The same cell, at the same place inside it, under the pointer.
        const int zoomed = 8 * c.zoom;
        const QPoint now = canvas->mapFromGlobal(onScreen);
        EXPECT_EQ(now, QPoint(c.cell.x * zoomed + zoomed / 2, c.cell.y * zoomed + zoomed / 2));
    }
}

}  // namespace
