// The document view: sizes, positions, enabled commands, layout, painting with
// real pointer input.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "app/command_ids.h"
#include "app/event_loop.h"
#include "app/event_loop_probe.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "editor_fixture.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "platform/image_probe.h"
#include "shell/gui.h"
#include "shell/qt_access.h"
#include "shell/ui.h"
#include "render/map_image.h"

namespace {

// Commands that a loaded map turns on and that Close turns off again; Save is left out because a
// map just opened is Saved, so Save stays off until an edit marks it Modified.
constexpr int kCommandsEnabledWithMap[] = {
    kCommandSaveAs, kCommandExport, kCommandExportAs, kCommandClose, kCommandPen,
    kCommandSquare, kCommandFill,   kCommandZoom1,    kCommandZoom2, kCommandZoom3,
    kCommandGrid,   kCommandScreenshot,
};

// Copies the editor's Rect field for field into a QRect so that geometry can be compared with
// QRect literals and printed by gtest on failure.
QRect rectOf(Rect rect)
{
    return QRect(rect.x, rect.y, rect.width, rect.height);
}

// The canvas's position inside its scroll area's viewport.
QPoint canvasOffset(ScrollerId scroller, CanvasId canvas)
{
    // Maps the canvas's top-left corner into viewport coordinates: when the canvas is smaller than
    // the viewport this is the centring margin, and when it overflows and is not scrolled it is
    // (0, 0).
    return canvasWidget(canvas)->mapTo(scrollAreaWidget(scroller)->viewport(), QPoint(0, 0));
}

}  // namespace

TEST_F(EditorTest, CommandLineMapOpensAtZoomOneCentredInTheMapArea)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    // The palette area starts at x 1 and is 44 wide, so it ends at 45, and the map area starts one
    // pixel further at 46; both share the same top (28) and height.
    EXPECT_EQ(rectOf(scrollerGeometry(kPaletteScroller)), QRect(1, 28, 44, 428));
    EXPECT_EQ(rectOf(scrollerGeometry(kMapScroller)), QRect(46, 28, 753, 428));
    // 12 x 8 cells at 8 pixels per cell at zoom 1 give 96 x 64.
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(96, 64));
    // The palette stacks one 24-pixel square per tile in a single column.
    EXPECT_EQ(canvasWidget(kPaletteCanvas)->size(), QSize(24, 24 * kTestTileCount));

    QWidget* viewport = scrollAreaWidget(kMapScroller)->viewport();
    // Centring uses integer division, so an odd leftover puts the extra pixel to the right or
    // below.
    EXPECT_EQ(canvasOffset(kMapScroller, kMapCanvas),
              QPoint((viewport->width() - 96) / 2, (viewport->height() - 64) / 2));
    EXPECT_EQ(canvasOffset(kPaletteScroller, kPaletteCanvas), QPoint(0, 0));
    // A 96-pixel canvas fits the viewport, so no horizontal bar is shown.
    EXPECT_FALSE(scrollAreaWidget(kMapScroller)->horizontalScrollBar()->isVisible());

    for (int commandId : kCommandsEnabledWithMap) {
        EXPECT_TRUE(menuItemEnabled(commandId)) << commandId;
        EXPECT_TRUE(toolButtonEnabled(commandId)) << commandId;
    }
    EXPECT_FALSE(menuItemEnabled(kCommandSave));
    EXPECT_FALSE(toolButtonEnabled(kCommandSave));
    EXPECT_TRUE(toolButtonPressed(kCommandPen));
    EXPECT_TRUE(toolButtonPressed(kCommandZoom1));
    EXPECT_EQ(gEditor.zoom, 1);
    EXPECT_EQ(gEditor.activeTool, Tool::Pen);
    // The status bar exists only while a map is shown, and its label stays empty until the pointer
    // is over a cell.
    EXPECT_TRUE(statusBarExists());
    EXPECT_EQ(statusLabelWidget()->text().toStdString(), "");
}

TEST_F(EditorTest, LargestMapScrollsOnePixelPerArrowStep)
{
    writeMap("map/big.map", "big", 255, 255);
    startEditor("map/big.map");
    // 255 cells at 8 pixels give 2040, which overflows the viewport both ways, so both bars appear
    // and the canvas is not centred but sits at the viewport's origin.
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(2040, 2040));
    QScrollArea* area = scrollAreaWidget(kMapScroller);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(area->horizontalScrollBar()->singleStep(), 1);
    EXPECT_EQ(area->verticalScrollBar()->singleStep(), 1);
    EXPECT_EQ(canvasOffset(kMapScroller, kMapCanvas), QPoint(0, 0));
}

TEST_F(EditorTest, ResizingTheWindowRefitsBothAreas)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    mainWindowWidget()->resize(900, 550);
    handlePendingEvents();
    // The window grows by 100 x 50 from its first size: both areas gain the 50 in height (428 to
    // 478) and only the map area gains the 100 in width (753 to 853), while the canvas keeps its
    // size.
    EXPECT_EQ(rectOf(scrollerGeometry(kPaletteScroller)), QRect(1, 28, 44, 478));
    EXPECT_EQ(rectOf(scrollerGeometry(kMapScroller)), QRect(46, 28, 853, 478));
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(96, 64));
}

TEST_F(EditorTest, CloseRemovesTheViewAndKeepsTheDocument)
{
    writeMap("map/a.map", "a", 12, 8, 3);
    startEditor("map/a.map");
    // Close drops the view's widgets and sets the state to NoMap, but gDocument keeps its tiles,
    // as tile 3 at (0, 0) shows.
    sendCommand(kCommandClose);
    EXPECT_EQ(gDocumentState, DocumentState::NoMap);
    EXPECT_FALSE(statusBarExists());
    EXPECT_FALSE(canvasExists(kMapCanvas));
    EXPECT_FALSE(canvasExists(kPaletteCanvas));
    for (int commandId : kCommandsEnabledWithMap) {
        EXPECT_FALSE(menuItemEnabled(commandId)) << commandId;
        EXPECT_FALSE(toolButtonEnabled(commandId)) << commandId;
    }
    EXPECT_TRUE(menuItemEnabled(kCommandNew));
    EXPECT_EQ(gDocument.tiles.at(0, 0), 3);
}

// A real press and drag on the map canvas through Qt's own dispatch.
TEST_F(EditorTest, PaintingWithTheRealMouseChangesTheMapAndEnablesSave)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    // The native window exists only once the main window has been shown; the QTest calls below
    // need it.
    QWindow* window = mainWindowWidget()->windowHandle();
    ASSERT_NE(window, nullptr);
    // QTest positions on a QWindow are in the main window's coordinates, so canvas points are
    // mapped through mainWindowWidget.
    auto onCanvas = [](CanvasId canvas, int x, int y) {
        return canvasWidget(canvas)->mapTo(mainWindowWidget(), QPoint(x, y));
    };

    // Choose tile 2 in the palette with a real click.
    // The pointer starts inside the window, away from the canvases, as it
    // would after entering it.
    QTest::mouseMove(window, QPoint(400, 480));
    // Palette y 2 * 24 + 5 = 53 lies inside tile 2's square (rows 48 to 71); two moves give the
    // canvas a pointer entry and then a move before the click.
    QTest::mouseMove(window, onCanvas(kPaletteCanvas, 10, 2 * 24 + 5));
    QTest::mouseMove(window, onCanvas(kPaletteCanvas, 11, 2 * 24 + 6));
    QTest::mouseClick(window, Qt::LeftButton, {}, onCanvas(kPaletteCanvas, 11, 2 * 24 + 6));
    handlePendingEvents();
    ASSERT_EQ(gEditor.currentTile, 2);

    // Canvas point (26, 10) lies in map cell (3, 1) at 8 pixels per cell.
    QTest::mouseMove(window, onCanvas(kMapCanvas, 3 * 8 + 1, 1 * 8 + 1));
    QTest::mouseMove(window, onCanvas(kMapCanvas, 3 * 8 + 2, 1 * 8 + 2));
    handlePendingEvents();
    // The press paints cell (3, 1); the drag to (34, 10) reaches cell (4, 1), so the pen paints
    // both, and cell (5, 1) is never reached.
    QTest::mousePress(window, Qt::LeftButton, {}, onCanvas(kMapCanvas, 3 * 8 + 2, 1 * 8 + 2));
    handlePendingEvents();
    QTest::mouseMove(window, onCanvas(kMapCanvas, 4 * 8 + 2, 1 * 8 + 2));
    handlePendingEvents();
    QTest::mouseRelease(window, Qt::LeftButton, {}, onCanvas(kMapCanvas, 4 * 8 + 2, 1 * 8 + 2));
    handlePendingEvents();

    EXPECT_EQ(gDocument.tiles.at(3, 1), 2);
    EXPECT_EQ(gDocument.tiles.at(4, 1), 2);
    EXPECT_EQ(gDocument.tiles.at(5, 1), 0);
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
    EXPECT_TRUE(menuItemEnabled(kCommandSave));
    EXPECT_TRUE(toolButtonEnabled(kCommandSave));
    // The status label shows the map's name and the cell last under the pointer.
    EXPECT_EQ(statusLabelWidget()->text().toStdString(), "a(4, 1)");
    // (39, 15) is the last pixel of cell (4, 1) in the zoom-1 map picture.
    Rgb painted = pixelColour(gMapImage, 4 * 8 + 7, 1 * 8 + 7);
    Rgb expected = testTileColour(2);
    EXPECT_EQ(std::vector<int>({painted.r, painted.g, painted.b}),
              std::vector<int>({expected.r, expected.g, expected.b}));
}

namespace {

// A tile sheet of `tiles` tiles, taller than the palette area.
void writeTallTileSheet(int tiles)
{
    // Its pixels are left as createImage makes them; only its height matters here.
    Image sheet;
    ASSERT_TRUE(createImage(sheet, 8, 8 * tiles, PixelFormat::Rgb24));
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(sheet, png));
    // It overwrites the sheet SetUp wrote, so it must run before startEditor loads the tiles.
    ASSERT_TRUE(replaceFile("tiles/tiles.bmp", png));
}

// Turns the wheel over a scroll area's visible part, where the toolkit
// brings a wheel turn that the canvas under the pointer passes on.
void turnWheel(QWidget* widget, QPoint angle, Qt::KeyboardModifiers modifiers)
{
    // The wheel event lands at the widget's centre and carries only an angle delta, no pixel
    // delta; sendEvent delivers it at once, so the scroll bars can be read right after.
    QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

}  // namespace

// One notch scrolls three cells at the zoom on the map and three tiles on the
// palette, sideways with Shift or a sideways wheel; the arrows keep 1 pixel.
TEST_F(EditorTest, WheelScrollsThreeCellsOrTilesPerNotch)
{
    // turns lists the angle deltas sent in order; down and right are the expected changes of the
    // vertical and horizontal scroll bar values, in pixels.
    struct Case {
        ScrollerId scroller;
        int zoomCommand;
        std::vector<QPoint> turns;
        Qt::KeyboardModifiers modifiers;
        int down;
        int right;
    };
    // 120 angle units make one notch and a negative angle scrolls down or right: on the map three
    // cells are 3 x 8 = 24 pixels at x1 and 72 at x3; -240 then +120 nets one notch, two -60
    // halves add up to one, and the palette moves 3 x 24 = 72 at any zoom.
    const Case cases[] = {
        {kMapScroller, kCommandZoom1, {{0, -120}}, Qt::NoModifier, 24, 0},
        {kMapScroller, kCommandZoom3, {{0, -120}}, Qt::NoModifier, 72, 0},
        {kMapScroller, kCommandZoom3, {{0, -240}, {0, 120}}, Qt::NoModifier, 72, 0},
        {kMapScroller, kCommandZoom2, {{0, -120}}, Qt::ShiftModifier, 0, 48},
        {kMapScroller, kCommandZoom2, {{-120, 0}}, Qt::NoModifier, 0, 48},
        {kMapScroller, kCommandZoom1, {{0, -60}, {0, -60}}, Qt::NoModifier, 24, 0},
        {kPaletteScroller, kCommandZoom3, {{0, -120}}, Qt::NoModifier, 72, 0},
    };
    // 100 tiles of 24 pixels make a 2400-pixel palette, taller than its area, so it can scroll.
    writeTallTileSheet(100);
    writeMap("map/big.map", "big", 255, 255);
    startEditor("map/big.map");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom command " << c.zoomCommand << " scroller "
                                        << static_cast<int>(c.scroller));
        sendCommand(c.zoomCommand);
        QScrollArea* area = scrollAreaWidget(c.scroller);
        ASSERT_NE(area, nullptr);
        // Both bars start at 100 so that each expected value is measured from a known position.
        area->verticalScrollBar()->setValue(100);
        area->horizontalScrollBar()->setValue(100);
        for (QPoint turn : c.turns) {
            turnWheel(area->viewport(), turn, c.modifiers);
        }
        EXPECT_EQ(area->verticalScrollBar()->value(), 100 + c.down);
        // The palette does not overflow sideways, so its horizontal maximum is 0 and setValue(100)
        // leaves the bar at 0.
        EXPECT_EQ(area->horizontalScrollBar()->value(),
                  area->horizontalScrollBar()->maximum() == 0 ? 0 : 100 + c.right);
        EXPECT_EQ(area->verticalScrollBar()->singleStep(), 1);
        EXPECT_EQ(area->horizontalScrollBar()->singleStep(), 1);
    }
}

// A tile picked with the right button on the map is scrolled into view on the
// palette; one already in view leaves the palette where it is.
TEST_F(EditorTest, TilePickedFromTheMapIsScrolledIntoViewOnThePalette)
{
    writeTallTileSheet(100);
    // Every cell holds tile 80, whose palette square spans 1920 to 1944, below what the palette
    // first shows.
    writeMap("map/a.map", "a", 12, 8, 80);
    startEditor("map/a.map");
    QScrollBar* bar = scrollAreaWidget(kPaletteScroller)->verticalScrollBar();
    const int shown = scrollAreaWidget(kPaletteScroller)->viewport()->height();
    ASSERT_EQ(bar->value(), 0);
    ASSERT_LT(shown, 80 * 24);

    sendMapEvent(CanvasEventKind::PointerEnter, 4, 4);
    sendMapEvent(CanvasEventKind::RightDown, 4, 4);
    sendMapEvent(CanvasEventKind::RightUp, 4, 4);
    ASSERT_EQ(gEditor.currentTile, 80);
    // The pick must scroll the palette so that tile 80's square lies wholly inside the shown
    // range.
    EXPECT_LE(bar->value(), 80 * 24);
    EXPECT_GE(bar->value() + shown, 81 * 24);
    EXPECT_GT(bar->value(), 0);

    const int scrolled = bar->value();
    // Cell (1, 0) covers x 8 to 15, so a right click at x 12 picks 79, whose square lies just
    // above tile 80's and is expected to be in view already.
    gDocument.tiles.at(1, 0) = 79;
    sendMapEvent(CanvasEventKind::PointerMove, 12, 4);
    sendMapEvent(CanvasEventKind::RightDown, 12, 4);
    sendMapEvent(CanvasEventKind::RightUp, 12, 4);
    ASSERT_EQ(gEditor.currentTile, 79);
    EXPECT_EQ(bar->value(), scrolled);
}
