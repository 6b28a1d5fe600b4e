// Tool, zoom, grid and About commands.

#include <QAction>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <random>
#include <utility>

#include "app/command_ids.h"
#include "app/commands.h"
#include "app/event_loop.h"
#include "app/event_loop_probe.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/view_refresh.h"
#include "editor_fixture.h"
#include "platform/image_probe.h"
#include "shell/gui.h"
#include "shell/qt_access.h"
#include "shell/ui_script.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "tests/support/allocation_faults.h"

namespace {

std::vector<bool> pressed(std::initializer_list<int> commandIds)
{
    std::vector<bool> states;
    for (int commandId : commandIds) {
        states.push_back(toolButtonPressed(commandId));
    }
    return states;
}

}  // namespace

TEST_F(EditorTest, ToolCommandsPressExactlyTheChosenButton)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    menuItemAction(kCommandSquare)->trigger();
    handlePendingEvents();
    EXPECT_EQ(gEditor.activeTool, Tool::Square);
    EXPECT_EQ(pressed({kCommandPen, kCommandSquare, kCommandFill}),
              (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(menuItemChecked(kCommandSquare));

    // Clicking the pressed button releases it for a moment; the command presses it again.
    toolButtonAction(kCommandSquare)->trigger();
    handlePendingEvents();
    EXPECT_EQ(gEditor.activeTool, Tool::Square);
    EXPECT_TRUE(toolButtonPressed(kCommandSquare));

    toolButtonAction(kCommandFill)->trigger();
    handlePendingEvents();
    EXPECT_EQ(gEditor.activeTool, Tool::Fill);
    EXPECT_EQ(pressed({kCommandPen, kCommandSquare, kCommandFill}),
              (std::vector<bool>{false, false, true}));
}

// A zoom whose visible part cannot be allocated is refused with a message,
// and the canvas, the view, the buttons and the cell under the pointer all
// stay at x1.
TEST_F(EditorTest, ZoomWhoseViewCannotBeMadeIsRefusedAndKeepsThePreviousZoom)
{
    writeMap("map/big.map", "big", 1024, 1024, 1);
    startEditor("map/big.map");
    ASSERT_EQ(gEditor.zoom, 1);
    expectMessageBox("CreateImage() error", "Can't show the map at this zoom.", MessageButtons::Ok,
                     MessageAnswer::Ok);
    // The x3 picture of the map area holds more than half a megabyte.
    failNextAllocationFrom(512 * 1024);
    toolButtonAction(kCommandZoom3)->trigger();
    handlePendingEvents();
    failNextAllocationFrom(0);
    EXPECT_EQ(gEditor.zoom, 1);
    EXPECT_EQ(pressed({kCommandZoom1, kCommandZoom2, kCommandZoom3}),
              (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(menuItemChecked(kCommandZoom3));
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(8192, 8192));

    // A press at view pixel (401, 201) paints cell (50, 25), as x1 maps it.
    gEditor.currentTile = 3;
    clickMap(401, 201);
    EXPECT_EQ(gDocument.tiles.at(50, 25), 3);
    EXPECT_EQ(gDocument.tiles.at(33, 16), 1);
    const QColor shown = canvasWidget(kMapCanvas)->grab(QRect(404, 204, 1, 1)).toImage().pixelColor(0, 0);
    EXPECT_EQ(std::vector<int>({shown.red(), shown.green(), shown.blue()}),
              std::vector<int>({testTileColour(3).r, testTileColour(3).g, testTileColour(3).b}));
}

// A map whose picture cannot be allocated is opened all the same, says so as
// a refused zoom does, and can still be saved; nothing is drawn meanwhile.
TEST_F(EditorTest, MapWhosePictureCannotBeMadeIsOpenedAndSaysSo)
{
    writeMap("map/a.map", "a", 20, 10, 2);
    startEditor();
    expectOpenDialog("Open...", "map\\", "Carte (*.map)|*.map", "map/a.map");
    expectMessageBox("CreateImage() error", "Can't show the map at this zoom.", MessageButtons::Ok,
                     MessageAnswer::Ok);
    failNextAllocationOf(20 * 8 * 10 * 8 * 3);
    sendCommand(kCommandOpen);
    failNextAllocationOf(0);
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(gDocument.tiles.at(19, 9), 2);
    EXPECT_TRUE(isEmpty(gMapImage));
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(0, 0));

    // Painting changes the map without a picture to draw on, and Save keeps it.
    clickMap(4, 4);
    ASSERT_EQ(gDocumentState, DocumentState::Modified);
    sendCommand(kCommandSave);
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(dingsPlayed(), 1);
}

TEST_F(EditorTest, ZoomResizesTheCanvasAndRedrawsTheView)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    sendCommand(kCommandZoom2);
    EXPECT_EQ(gEditor.zoom, 2);
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(192, 128));
    QWidget* viewport = scrollAreaWidget(kMapScroller)->viewport();
    EXPECT_EQ(canvasWidget(kMapCanvas)->mapTo(viewport, QPoint(0, 0)),
              QPoint((viewport->width() - 192) / 2, (viewport->height() - 128) / 2));
    EXPECT_EQ(pressed({kCommandZoom1, kCommandZoom2, kCommandZoom3}),
              (std::vector<bool>{false, true, false}));
    EXPECT_EQ(gViewRing.image.width, 192);
    EXPECT_EQ(gViewRing.image.height, 128);

    sendCommand(kCommandZoom3);
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(288, 192));
    EXPECT_EQ(gViewRing.image.width, 288);
    // A map event now maps positions by 24-pixel cells.
    sendMapEvent(CanvasEventKind::PointerEnter, 0, 0);
    sendMapEvent(CanvasEventKind::PointerMove, 24, 23);
    EXPECT_EQ(gEditor.hoverCell, (Cell{1, 0}));
}

// A 1024 x 1024 map at every zoom, scrolled by its scroll bars to both ends
// and between, in a window of two sizes, filled and painted where it is
// scrolled to.
TEST_F(EditorTest, LargeMapShowsItsViewAtEveryZoomWhereverItScrolls)
{
    writeMap("map/big.map", "big", 1024, 1024, 1);
    startEditor("map/big.map");
    QScrollArea* area = scrollAreaWidget(kMapScroller);
    // At x3, scrolled to the end, a fill changes every cell of the uniform map.
    sendCommand(kCommandZoom3);
    sendCommand(kCommandFill);
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    handlePendingEvents();
    gEditor.currentTile = 4;
    sendMapEvent(CanvasEventKind::PointerEnter, 24575, 24575);
    sendMapEvent(CanvasEventKind::LeftDown, 24575, 24575);
    sendMapEvent(CanvasEventKind::LeftUp, 24575, 24575);
    EXPECT_EQ(std::count(gDocument.tiles.cells.begin(), gDocument.tiles.cells.end(), 4), 1024 * 1024);
    expectCanvasShowsTheView(false);
    sendCommand(kCommandPen);

    std::mt19937 random(22);
    for (std::int32_t& tile : gDocument.tiles.cells) {
        tile = static_cast<std::int32_t>(random() % kTestTileCount);
    }
    redrawMapPicture();
    sendCommand(kCommandGrid);
    struct Case {
        int zoomCommand;
        double across;  // where the scroll bars are, from 0 (start) to 1 (end)
        double down;
        QSize window;
    };
    const Case cases[] = {
        {kCommandZoom3, 1, 1, {800, 500}},    {kCommandZoom3, 0, 1, {800, 500}},
        {kCommandZoom3, 0.37, 0.61, {1000, 700}}, {kCommandZoom2, 1, 0, {1000, 700}},
        {kCommandZoom1, 0.5, 1, {800, 500}},  {kCommandZoom3, 0.999, 0.002, {800, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoomCommand) + " at " + std::to_string(c.across) + ", " +
                     std::to_string(c.down));
        mainWindowWidget()->resize(c.window);
        handlePendingEvents();
        sendCommand(c.zoomCommand);
        for (auto [bar, part] : {std::pair{area->horizontalScrollBar(), c.across},
                                 std::pair{area->verticalScrollBar(), c.down}}) {
            bar->setValue(static_cast<int>(bar->maximum() * part));
        }
        handlePendingEvents();
        expectCanvasShowsTheView(false);

        // The pen paints the cell in the middle of the visible part.
        QWidget* canvas = canvasWidget(kMapCanvas);
        const QPoint middle = QRect(-canvas->pos(), area->viewport()->size()).center();
        gEditor.currentTile = (gEditor.currentTile + 1) % kTestTileCount;
        sendMapEvent(CanvasEventKind::PointerEnter, middle.x(), middle.y());
        sendMapEvent(CanvasEventKind::LeftDown, middle.x(), middle.y());
        const int edge = 8 * gEditor.zoom;
        EXPECT_EQ(gDocument.tiles.at(middle.x() / edge, middle.y() / edge), gEditor.currentTile);
        expectCanvasShowsTheView(true);
        sendMapEvent(CanvasEventKind::LeftUp, middle.x(), middle.y());
        expectCanvasShowsTheView(false);
    }
}

TEST_F(EditorTest, GridFromTheMenuMovesTheCheckMarkButNotTheButton)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    menuItemAction(kCommandGrid)->trigger();
    handlePendingEvents();
    EXPECT_EQ(gEditor.gridVisible, 1);
    EXPECT_TRUE(menuItemChecked(kCommandGrid));
    EXPECT_FALSE(toolButtonPressed(kCommandGrid));
    // The grid line on the top row of map row 1 is grey.
    Rgb line = pixelColour(gViewRing.image, 3, 8);
    EXPECT_EQ(std::vector<int>({line.r, line.g, line.b}), std::vector<int>({192, 192, 192}));

    menuItemAction(kCommandGrid)->trigger();
    handlePendingEvents();
    EXPECT_EQ(gEditor.gridVisible, 0);
    EXPECT_FALSE(menuItemChecked(kCommandGrid));

    // From the toolbar the button, the check mark and the grid change together.
    toolButtonAction(kCommandGrid)->trigger();
    handlePendingEvents();
    EXPECT_EQ(gEditor.gridVisible, 1);
    EXPECT_TRUE(menuItemChecked(kCommandGrid));
    EXPECT_TRUE(toolButtonPressed(kCommandGrid));
}

TEST_F(EditorTest, OpeningAViewBringsTheToolbarInLineWithTheResetState)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    sendCommand(kCommandFill);
    sendCommand(kCommandZoom3);
    toolButtonAction(kCommandGrid)->trigger();
    handlePendingEvents();
    ASSERT_TRUE(toolButtonPressed(kCommandGrid));

    // New over a Saved map, left with "Annuler", rebuilds the view of the same map.
    setDialogShownHook([] {
        QMetaObject::invokeMethod(dialogWidget(kCancelButton), "click");
    });
    sendCommand(kCommandNew);
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(gEditor.activeTool, Tool::Pen);
    EXPECT_EQ(gEditor.zoom, 1);
    EXPECT_EQ(gEditor.gridVisible, 0);
    EXPECT_EQ(pressed({kCommandPen, kCommandSquare, kCommandFill, kCommandZoom1, kCommandZoom2,
                       kCommandZoom3, kCommandGrid}),
              (std::vector<bool>{true, false, false, true, false, false, false}));
    EXPECT_FALSE(menuItemChecked(kCommandGrid));
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(96, 64));
}

TEST_F(EditorTest, ASquarePendingWhenTheToolChangesIsCommittedAtOnce)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    sendCommand(kCommandSquare);
    gEditor.currentTile = 4;
    sendMapEvent(CanvasEventKind::PointerEnter, 1, 1);
    sendMapEvent(CanvasEventKind::LeftDown, 1 * 8, 1 * 8);
    sendMapEvent(CanvasEventKind::PointerMove, 3 * 8, 2 * 8);
    ASSERT_EQ(gDocument.tiles.at(2, 2), 0);  // still a preview

    // A tool command handled before the stroke's end commits the square.
    sendCommand(kCommandPen);
    EXPECT_EQ(gEditor.squareAnchor, kNoSquareAnchor);
    for (int y = 1; y <= 2; ++y) {
        for (int x = 1; x <= 3; ++x) {
            EXPECT_EQ(gDocument.tiles.at(x, y), 4) << x << "," << y;
        }
    }
    // The stroke's end (pointerInside was cleared) paints nothing more.
    sendMapEvent(CanvasEventKind::LeftUp, 5 * 8, 5 * 8);
    EXPECT_EQ(gDocument.tiles.at(5, 5), 0);

    // Painting afterwards with Square again starts a fresh square.
    sendCommand(kCommandSquare);
    gEditor.currentTile = 1;
    sendMapEvent(CanvasEventKind::PointerEnter, 1, 1);
    sendMapEvent(CanvasEventKind::LeftDown, 6 * 8, 6 * 8);
    sendMapEvent(CanvasEventKind::LeftUp, 6 * 8, 6 * 8);
    EXPECT_EQ(gDocument.tiles.at(6, 6), 1);
    EXPECT_EQ(gDocument.tiles.at(2, 2), 4);
}

TEST_F(EditorTest, AboutShowsTheBuildDateAndCredit)
{
    EXPECT_EQ(formatUtcTime(1360019526, "%dd/%mm/%yy %hhh%ii"), "04/02/13 23h12");
    EXPECT_EQ(formatUtcTime(0, "[%yy-%mm-%dd %hh:%ii] %x%"), "[70-01-01 00:00] %x%");
    std::string text = aboutText();
    EXPECT_EQ(text.rfind("Fernwick Duskvale map editor v0.1 - 04/02/13 23h12 - ", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("Fernwick Duskvale map editor v0.1 - 04/02/13 23h12 - ").size());

    startEditor();
    expectMessageBox("About...", text, MessageButtons::Ok, MessageAnswer::Ok);
    sendCommand(kCommandAbout);
}
