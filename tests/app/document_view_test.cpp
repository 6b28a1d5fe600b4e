// The document view: sizes, positions, enabled commands, layout, painting with
// real pointer input.

#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "app/command_ids.h"
#include "app/event_loop.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "editor_fixture.h"
#include "platform/shell/gui.h"
#include "platform/shell/qt_access.h"
#include "platform/shell/ui.h"
#include "render/map_image.h"

namespace {

constexpr int kCommandsEnabledWithMap[] = {
    kCommandSaveAs, kCommandExport, kCommandExportAs, kCommandClose, kCommandPen,
    kCommandSquare, kCommandFill,   kCommandZoom1,    kCommandZoom2, kCommandZoom3,
    kCommandGrid,   kCommandScreenshot,
};

QRect rectOf(PixelRect rect)
{
    return QRect(rect.x, rect.y, rect.width, rect.height);
}

// The canvas's position inside its scroll area's viewport.
QPoint canvasOffset(ScrollerId scroller, CanvasId canvas)
{
    return canvasWidget(canvas)->mapTo(scrollAreaWidget(scroller)->viewport(), QPoint(0, 0));
}

}  // namespace

TEST_F(EditorTest, CommandLineMapOpensAtZoomOneCentredInTheMapArea)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(rectOf(scrollerGeometry(ScrollerId::Palette)), QRect(1, 28, 44, 428));
    EXPECT_EQ(rectOf(scrollerGeometry(ScrollerId::Map)), QRect(46, 28, 753, 428));
    EXPECT_EQ(canvasWidget(CanvasId::Map)->size(), QSize(96, 64));
    EXPECT_EQ(canvasWidget(CanvasId::Palette)->size(), QSize(24, 24 * kTestTileCount));

    QWidget* viewport = scrollAreaWidget(ScrollerId::Map)->viewport();
    EXPECT_EQ(canvasOffset(ScrollerId::Map, CanvasId::Map),
              QPoint((viewport->width() - 96) / 2, (viewport->height() - 64) / 2));
    EXPECT_EQ(canvasOffset(ScrollerId::Palette, CanvasId::Palette), QPoint(0, 0));
    EXPECT_FALSE(scrollAreaWidget(ScrollerId::Map)->horizontalScrollBar()->isVisible());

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
    EXPECT_TRUE(statusBarExists());
    EXPECT_EQ(statusLabelWidget()->text().toStdString(), "");
}

TEST_F(EditorTest, LargestMapScrollsOnePixelPerArrowStep)
{
    writeMap("map/big.map", "big", 255, 255);
    startEditor("map/big.map");
    EXPECT_EQ(canvasWidget(CanvasId::Map)->size(), QSize(2040, 2040));
    QScrollArea* area = scrollAreaWidget(ScrollerId::Map);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(area->horizontalScrollBar()->singleStep(), 1);
    EXPECT_EQ(area->verticalScrollBar()->singleStep(), 1);
    EXPECT_EQ(canvasOffset(ScrollerId::Map, CanvasId::Map), QPoint(0, 0));
}

TEST_F(EditorTest, ResizingTheWindowRefitsBothAreas)
{
    writeMap("map/a.map", "a", 12, 8);
    startEditor("map/a.map");
    mainWindowWidget()->resize(900, 550);
    handlePendingEvents();
    EXPECT_EQ(rectOf(scrollerGeometry(ScrollerId::Palette)), QRect(1, 28, 44, 478));
    EXPECT_EQ(rectOf(scrollerGeometry(ScrollerId::Map)), QRect(46, 28, 853, 478));
    EXPECT_EQ(canvasWidget(CanvasId::Map)->size(), QSize(96, 64));
}

TEST_F(EditorTest, CloseRemovesTheViewAndKeepsTheDocument)
{
    writeMap("map/a.map", "a", 12, 8, 3);
    startEditor("map/a.map");
    sendCommand(kCommandClose);
    EXPECT_EQ(gDocumentState, DocumentState::NoMap);
    EXPECT_FALSE(statusBarExists());
    EXPECT_FALSE(canvasExists(CanvasId::Map));
    EXPECT_FALSE(canvasExists(CanvasId::Palette));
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
    QWindow* window = mainWindowWidget()->windowHandle();
    ASSERT_NE(window, nullptr);
    auto onCanvas = [](CanvasId canvas, int x, int y) {
        return canvasWidget(canvas)->mapTo(mainWindowWidget(), QPoint(x, y));
    };

    // Choose tile 2 in the palette with a real click.
    // The pointer starts inside the window, away from the canvases, as it
    // would after entering it.
    QTest::mouseMove(window, QPoint(400, 480));
    QTest::mouseMove(window, onCanvas(CanvasId::Palette, 10, 2 * 24 + 5));
    QTest::mouseMove(window, onCanvas(CanvasId::Palette, 11, 2 * 24 + 6));
    QTest::mouseClick(window, Qt::LeftButton, {}, onCanvas(CanvasId::Palette, 11, 2 * 24 + 6));
    handlePendingEvents();
    ASSERT_EQ(gEditor.currentTile, 2);

    QTest::mouseMove(window, onCanvas(CanvasId::Map, 3 * 8 + 1, 1 * 8 + 1));
    QTest::mouseMove(window, onCanvas(CanvasId::Map, 3 * 8 + 2, 1 * 8 + 2));
    handlePendingEvents();
    QTest::mousePress(window, Qt::LeftButton, {}, onCanvas(CanvasId::Map, 3 * 8 + 2, 1 * 8 + 2));
    handlePendingEvents();
    QTest::mouseMove(window, onCanvas(CanvasId::Map, 4 * 8 + 2, 1 * 8 + 2));
    handlePendingEvents();
    QTest::mouseRelease(window, Qt::LeftButton, {}, onCanvas(CanvasId::Map, 4 * 8 + 2, 1 * 8 + 2));
    handlePendingEvents();

    EXPECT_EQ(gDocument.tiles.at(3, 1), 2);
    EXPECT_EQ(gDocument.tiles.at(4, 1), 2);
    EXPECT_EQ(gDocument.tiles.at(5, 1), 0);
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
    EXPECT_TRUE(menuItemEnabled(kCommandSave));
    EXPECT_TRUE(toolButtonEnabled(kCommandSave));
    EXPECT_EQ(statusLabelWidget()->text().toStdString(), "a(4, 1)");
    Rgb painted = pixelColour(gMapImage, 4 * 8 + 7, 1 * 8 + 7);
    Rgb expected = testTileColour(2);
    EXPECT_EQ(std::vector<int>({painted.r, painted.g, painted.b}),
              std::vector<int>({expected.r, expected.g, expected.b}));
}
