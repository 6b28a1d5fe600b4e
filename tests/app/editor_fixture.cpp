/*
 * Sets up the shared EditorTest fixture and its helpers: each test runs in a fresh temporary
 * folder holding a generated tile sheet, with the document, editor state, event loop and UI script
 * reset and the editor's clock stopped. A test writes maps with writeMap and builds the window
 * with startEditor, then drives the editor by posting command, shortcut and canvas events and
 * handling them at once, so each helper returns after the editor has reacted. TearDown shuts the
 * editor down, fails the test on any UI-script error and restores the working folder. fillRegion
 * and expectCanvasShowsTheView work out expected results without the editor's own code.
 */
#include "app/event_loop_probe.h"
#include "editor_fixture.h"

#include <QImage>
#include <QScrollArea>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "platform/image_probe.h"
#include "render/map_image.h"
#include "shell/event_queue.h"
#include "shell/gui.h"
#include "shell/qt_access.h"
#include "shell/ui_script.h"
#include "tests/render/pixel_expectations.h"
#include "tests/support/steady_clock_leaps.h"
#include "tests/support/write_faults.h"

Rgb testTileColour(int tile)
{
    // Each channel is cast to uint8, so values past 255 or below 0 wrap modulo 256; tile 2 gives
    // (80, 190, 102).
    return Rgb{static_cast<std::uint8_t>(40 * tile), static_cast<std::uint8_t>(250 - 30 * tile),
               static_cast<std::uint8_t>(100 + tile)};
}

namespace {

// The tile sheet as a PNG stored under the bitmap's name: the editor
// recognises it by content.
void writeTestTileSheet(const std::string& path)
{
    Image sheet;
    ASSERT_TRUE(createImage(sheet, 8, 8 * kTestTileCount, PixelFormat::Rgb24));
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            // Row y belongs to tile y / 8, so each 8-row band is one tile filled with its colour.
            setPixelColour(sheet, x, y, testTileColour(y / 8));
        }
    }
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(sheet, png));
    ASSERT_TRUE(replaceFile(path, png));
}

void postAndHandle(const Event& event)
{
    // Handling right after posting means the event's effects are visible when the helper returns.
    postEvent(event);
    handlePendingEvents();
}

void postCanvasEventAndHandle(WidgetId canvas, const CanvasEvent& canvasEvent)
{
    // Canvas input travels as a Widget event addressed to the main window and the canvas id.
    Event event;
    event.kind = EventKind::Widget;
    event.window = kMainWindow;
    event.widget = canvas;
    event.canvas = canvasEvent;
    postAndHandle(event);
}

Event mainWindowCommand(EventKind kind, int commandId)
{
    Event event;
    event.kind = kind;
    event.window = kMainWindow;
    event.commandId = commandId;
    return event;
}

}  // namespace

void EditorTest::SetUp()
{
    previousFolder_ = std::filesystem::current_path();
    // The random seed and test name keep the folders of separate runs and tests apart; remove_all
    // clears any leftover from an earlier run.
    root = std::filesystem::temp_directory_path() /
           ("tessellor-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "tiles");
    std::filesystem::create_directories(root / "map");
    // Relative paths such as "map/a.map" and "tiles/tiles.bmp" resolve under root from here on.
    std::filesystem::current_path(root);
    writeTestTileSheet("tiles/tiles.bmp");
    gDocument = MapDocument{};
    closeDocument();
    resetEditorState();
    resetEventLoop();
    startUiScript();
    // The editor's clock stands still unless a test moves it, so that no
    // recovery copy is written behind a test's back however slow the machine.
    stopSteadyClock();
}

void EditorTest::TearDown()
{
    leapSteadyClock(std::chrono::seconds(0));
    if (editorStarted_) {
        shutDown();
    }
    std::vector<std::string> errors = finishUiScript();
    std::ostringstream text;
    for (const std::string& error : errors) {
        text << error << "\n";
    }
    EXPECT_TRUE(errors.empty()) << text.str();
    injectWriteFailureAfter(-1);
    std::filesystem::current_path(previousFolder_);
    std::filesystem::remove_all(root);
}

void EditorTest::startEditor(const std::string& mapPath)
{
    // Static storage keeps the argument count's array valid after this call returns.
    static char programName[] = "tessellor";
    static char* arguments[] = {programName, nullptr};
    int argumentCount = 1;
    initGui(argumentCount, arguments);
    // Set before the ASSERT so that TearDown still shuts the GUI down if building the window
    // fails.
    editorStarted_ = true;
    ASSERT_TRUE(buildMainWindow());
    openCommandLineMap(mapPath);
    handlePendingEvents();
}

void EditorTest::writeMap(const std::string& path, const std::string& name, int width, int height,
                          std::int32_t tile)
{
    MapDocument document;
    document.name = name;
    document.width = width;
    document.height = height;
    ASSERT_TRUE(makeZeroGrid(document.tiles, width, height));
    for (std::int32_t& cell : document.tiles.cells) {
        cell = tile;
    }
    ASSERT_TRUE(replaceFile(path, encodeMapFile(document)));
}

void EditorTest::sendMapEvent(CanvasEventKind kind, int x, int y)
{
    postCanvasEventAndHandle(kMapCanvas, CanvasEvent{kind, x, y});
}

void EditorTest::sendMapEvent(const CanvasEvent& event)
{
    postCanvasEventAndHandle(kMapCanvas, event);
}

void EditorTest::clickMap(int x, int y)
{
    // The pointer enters first so that the press reaches a canvas that already has the pointer.
    for (CanvasEventKind kind : {CanvasEventKind::PointerEnter, CanvasEventKind::LeftDown, CanvasEventKind::LeftUp}) {
        sendMapEvent(kind, x, y);
    }
}

void EditorTest::sendPaletteEvent(CanvasEventKind kind, int x, int y)
{
    postCanvasEventAndHandle(kPaletteCanvas, CanvasEvent{kind, x, y});
}

void EditorTest::sendCommand(int commandId)
{
    postAndHandle(mainWindowCommand(EventKind::Command, commandId));
}

void EditorTest::sendShortcut(int commandId)
{
    postAndHandle(mainWindowCommand(EventKind::Shortcut, commandId));
}

std::vector<bool> fillRegion(const std::vector<std::int32_t>& cells, int width, int height, int x, int y)
{
    // The region grows by whole sweeps over the grid, adding any cell of the start cell's value
    // that touches a marked cell by an edge, until a sweep adds none; diagonal neighbours never
    // join.
    const std::int32_t old = cells[static_cast<std::size_t>(y * width + x)];
    std::vector<bool> region(cells.size(), false);
    region[static_cast<std::size_t>(y * width + x)] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (int cy = 0; cy < height; ++cy) {
            for (int cx = 0; cx < width; ++cx) {
                const std::size_t i = static_cast<std::size_t>(cy * width + cx);
                const bool touches = (cx > 0 && region[i - 1]) || (cx + 1 < width && region[i + 1]) ||
                                     (cy > 0 && region[i - static_cast<std::size_t>(width)]) ||
                                     (cy + 1 < height && region[i + static_cast<std::size_t>(width)]);
                if (!region[i] && cells[i] == old && touches) {
                    region[i] = true;
                    grew = true;
                }
            }
        }
    }
    return region;
}

std::string readWholeText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void expectCanvasShowsTheView(bool cursor)
{
    QWidget* canvas = canvasWidget(kMapCanvas);
    // The viewport rectangle shifted by the canvas's negative position, clipped to the canvas:
    // with the canvas at (-100, -50) and a 700 x 400 viewport this is (100, 50, 700, 400), cut
    // where the canvas ends.
    const QRect visible = QRect(-canvas->pos(), scrollAreaWidget(kMapScroller)->viewport()->size()) & canvas->rect();
    ASSERT_FALSE(visible.isEmpty());
    // RGB888 makes each grabbed row 3 bytes per pixel, the layout the row comparison below needs.
    const QImage shown = canvas->grab(visible).toImage().convertToFormat(QImage::Format_RGB888);
    const Image expected = expectedViewPart(gMapImage, gEditor.zoom, gEditor.gridVisible != 0, cursor,
                                            gEditor.hoverCell,
                                            {visible.x(), visible.y(), visible.width(), visible.height()});
    ASSERT_EQ(shown.width(), expected.width);
    ASSERT_EQ(shown.height(), expected.height);
    int wrong = 0;
    for (int y = 0; y < expected.height; ++y) {
        // Rows are compared byte for byte and counted rather than stopping at the first
        // difference, so the failure message reports how many differ.
        if (std::memcmp(shown.constScanLine(y), pixelAt(expected, 0, y), expected.width * 3) != 0) {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "rows differ in " << visible.x() << ", " << visible.y() << " " << visible.width()
                        << " x " << visible.height();
}
