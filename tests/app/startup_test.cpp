// Start-up, the main window and the event loop.

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include "app/command_ids.h"
#include "app/event_loop.h"
#include "app/event_loop_probe.h"
#include "app/main_window.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "editor_fixture.h"
#include "shell/gui.h"
#include "shell/qt_access.h"
#include "shell/ui_script.h"

namespace {

// One row of the expected start-up state for a command. The toolbar fields count only when
// hasButton is set, and label is also the expected tooltip.
struct CommandStart {
    int commandId;
    const char* label;
    bool menuEnabled;
    bool hasButton;
    bool buttonEnabled;
};

// With no map open, only New, Open, Quit and About are enabled in the menu. Quit and About are the
// only rows without a toolbar button. Every row's menu item must also carry an icon, as the second
// test checks.
const CommandStart kCommandsAtStart[] = {
    {kCommandNew, "New", true, true, true},
    {kCommandOpen, "Open...", true, true, true},
    {kCommandSave, "Save", false, true, false},
    {kCommandSaveAs, "Save as...", false, true, false},
    {kCommandExport, "Export...", false, true, false},
    {kCommandExportAs, "Export as...", false, true, false},
    {kCommandClose, "Close", false, true, false},
    {kCommandQuit, "Quit", true, false, false},
    {kCommandPen, "Pen", false, true, false},
    {kCommandSquare, "Square", false, true, false},
    {kCommandFill, "Fill", false, true, false},
    {kCommandZoom1, "Zoom*1", false, true, false},
    {kCommandZoom2, "Zoom*2", false, true, false},
    {kCommandZoom3, "Zoom*3", false, true, false},
    {kCommandGrid, "Grid", false, true, false},
    {kCommandScreenshot, "Screenshot", false, true, false},
    {kCommandAbout, "About...", true, false, false},
};

// Returns a menu's entries in order with each separator written as "-", so a whole menu can be
// compared with one vector literal.
std::vector<std::string> menuTexts(const char* title)
{
    std::vector<std::string> texts;
    for (QAction* action : menuWidget(title)->actions()) {
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return texts;
}

}  // namespace

// Checks each command's menu and toolbar state right after start-up without a map, then that
// neither the status bar nor the map canvas exists yet.
TEST_F(EditorTest, StartsWithOnlyTheCommandsThatNeedNoMap)
{
    startEditor();
    for (const CommandStart& command : kCommandsAtStart) {
        SCOPED_TRACE(command.label);
        EXPECT_EQ(menuItemEnabled(command.commandId), command.menuEnabled);
        EXPECT_FALSE(menuItemChecked(command.commandId));
        // An ASSERT rather than an EXPECT, so the tooltip check below never reads through a null
        // button action.
        ASSERT_EQ(toolButtonAction(command.commandId) != nullptr, command.hasButton);
        if (command.hasButton) {
            EXPECT_EQ(toolButtonEnabled(command.commandId), command.buttonEnabled);
            EXPECT_FALSE(toolButtonPressed(command.commandId));
            EXPECT_EQ(toolButtonAction(command.commandId)->toolTip().toStdString(), command.label);
        }
    }
    EXPECT_EQ(gDocumentState, DocumentState::NoMap);
    EXPECT_FALSE(statusBarExists());
    EXPECT_FALSE(canvasExists(kMapCanvas));
}

TEST_F(EditorTest, MainWindowHasItsTitleSizeAndMenus)
{
    startEditor();
    QMainWindow* window = mainWindowWidget();
    EXPECT_EQ(window->windowTitle().toStdString(), "Tessellor v0.1");
    EXPECT_EQ(window->size(), QSize(800, 500));
    EXPECT_EQ(window->minimumSize(), QSize(800, 500));
    EXPECT_EQ(clientSize().width, 800);
    // The client area excludes the menu bar, so the two heights together make up the window's 500
    // pixels.
    EXPECT_EQ(clientSize().height + menuBarHeight(), 500);
    EXPECT_FALSE(window->windowIcon().isNull());

    using Texts = std::vector<std::string>;
    EXPECT_EQ(menuTexts("File"), (Texts{"New", "Open...", "Save", "Save as...", "Export...",
                                        "Export as...", "Close", "-", "Quit"}));
    EXPECT_EQ(menuTexts("Tools"), (Texts{"Pen", "Square", "Fill", "-", "Zoom*1", "Zoom*2",
                                         "Zoom*3", "-", "Grid", "Screenshot"}));
    EXPECT_EQ(menuTexts("Help"), (Texts{"About..."}));
    for (const CommandStart& command : kCommandsAtStart) {
        EXPECT_FALSE(menuItemAction(command.commandId)->icon().isNull()) << command.label;
    }
}

TEST_F(EditorTest, MissingTileSheetEndsTheProgramWithExitCodeZero)
{
    std::filesystem::remove("tiles/tiles.bmp");
    writeMap("map/never.map", "never", 12, 8);
    // The map on the command line is never opened: no "ReadFile() error" and no view.
    expectMessageBox("LoadImage() error", "Can't locate \"tiles\\tiles.bmp\"", MessageButtons::Ok,
                     MessageAnswer::Ok);
    // Writable char arrays stand in for argv; the count of 2 leaves out the closing nullptr.
    char programName[] = "tessellor";
    char mapArgument[] = "map/never.map";
    char* arguments[] = {programName, mapArgument, nullptr};
    EXPECT_EQ(runEditor(2, arguments), 0);
    EXPECT_EQ(gDocumentState, DocumentState::NoMap);
}

// A command-line map that cannot be read gives one ReadFile error box, and the editor carries on
// with no canvas and with Save as disabled.
TEST_F(EditorTest, AnUnreadableCommandLineMapLeavesTheEditorWithoutMap)
{
    expectMessageBox("ReadFile() error", "Can't load map.", MessageButtons::Ok, MessageAnswer::Ok);
    startEditor("map/missing.map");
    EXPECT_EQ(gDocumentState, DocumentState::NoMap);
    EXPECT_FALSE(canvasExists(kMapCanvas));
    EXPECT_FALSE(menuItemEnabled(kCommandSaveAs));
}

// Quit is posted first, yet all three grid commands after it still run. The grid goes off, on,
// off, on, so it ends visible (1) and its menu item ends checked.
TEST_F(EditorTest, QuitStillHandlesEveryPendingEventBeforeTheLoopEnds)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    Event quit;
    quit.kind = EventKind::Command;
    quit.window = kMainWindow;
    quit.commandId = kCommandQuit;
    Event grid = quit;
    grid.commandId = kCommandGrid;
    postEvent(quit);
    postEvent(grid);
    postEvent(grid);  // commands are never merged: the grid goes on and off again
    postEvent(grid);
    runEventLoop("");
    EXPECT_TRUE(quitRequested());
    EXPECT_EQ(gEditor.gridVisible, 1);
    EXPECT_TRUE(menuItemChecked(kCommandGrid));
}

TEST_F(EditorTest, CloseRequestAsksAboutAModifiedMapAndSavesOnYes)
{
    writeMap("map/a.map", "a", 12, 8, 1);
    startEditor("map/a.map");
    // At zoom 1 cells are 8 pixels wide, so the point (4, 4) falls in cell (0, 0).
    clickMap(4, 4);
    ASSERT_EQ(gDocumentState, DocumentState::Modified);

    Event close;
    close.kind = EventKind::CloseRequest;
    close.window = kMainWindow;
    postEvent(close);
    expectMessageBox("Error", "Current map isn't saved. Do it now ?", MessageButtons::YesNo,
                     MessageAnswer::Yes);
    runEventLoop("");
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(dingsPlayed(), 1);
    // The painted cell (0, 0) holds tile 0 in the saved file.
    std::string bytes = readWholeText("map/a.map");
    // A 3-byte part, an 8-byte part, then 4 bytes for each of the 12 × 8 = 96 cells. Cell (0, 0)
    // therefore sits at offset 11.
    ASSERT_EQ(bytes.size(), 3u + 8u + 4u * 96u);
    EXPECT_EQ(bytes.substr(11, 4), std::string(4, '\0'));
}

// Clearing the path makes the map one that was never saved, so answering Yes opens Save as. The
// empty answer cancels it, askFinalQuestion returns false and the map stays Modified.
TEST_F(EditorTest, FinalQuestionOnANeverSavedMapShowsSaveAsAndCancellingKeepsTheEditor)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    gDocument.path.clear();
    markDocumentEdited();
    expectMessageBox("Error", "Current map isn't saved. Do it now ?", MessageButtons::YesNo,
                     MessageAnswer::Yes);
    expectSaveDialog("Save as...", "map\\", "Carte (*.map)|*.map", "");
    EXPECT_FALSE(askFinalQuestion());
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
}

// Pointer moves on the canvas keep pointerInside set, while a menu command, a resize or an
// activation of the main window clears it.
TEST_F(EditorTest, CommandsResizesAndActivationsClearPointerInsideButCanvasEventsDoNot)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    sendMapEvent(CanvasEventKind::PointerEnter, 1, 1);
    ASSERT_TRUE(gEditor.pointerInside);
    sendMapEvent(CanvasEventKind::PointerMove, 2, 2);
    EXPECT_TRUE(gEditor.pointerInside);

    sendCommand(kCommandPen);
    EXPECT_FALSE(gEditor.pointerInside);
    // A press while the flag is clear paints nothing and does not modify the map.
    sendMapEvent(CanvasEventKind::LeftDown, 2, 2);
    EXPECT_EQ(gDocumentState, DocumentState::Saved);

    // Each kind goes through the queue, like a real window event. The flag is set again first, so
    // each kind's clearing is checked on its own.
    for (EventKind kind : {EventKind::Resize, EventKind::Activation}) {
        sendMapEvent(CanvasEventKind::PointerEnter, 1, 1);
        ASSERT_TRUE(gEditor.pointerInside);
        Event event;
        event.kind = kind;
        event.window = kMainWindow;
        postEvent(event);
        handlePendingEvents();
        EXPECT_FALSE(gEditor.pointerInside);
    }
}

// The quit is addressed to the new-map dialog rather than the main window, so the loop passes over
// it and no quit is requested.
TEST_F(EditorTest, EventsOfOtherWindowsAreSkipped)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    Event quit;
    quit.kind = EventKind::Command;
    quit.window = kNewMapDialog;
    quit.commandId = kCommandQuit;
    postEvent(quit);
    handlePendingEvents();
    EXPECT_FALSE(quitRequested());
}
