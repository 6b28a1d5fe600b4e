// The tile sheet read again while the editor runs: however another program
// writes "tiles/tiles.bmp", the running editor shows the new tiles, and a
// sheet that cannot be read never replaces a good one.

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/command_ids.h"
#include "app/event_loop.h"
#include "app/event_loop_probe.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/undo_redo.h"
#include "edit/view_refresh.h"
#include "platform/image_file.h"
#include "platform/image_probe.h"
#include "render/map_image.h"
#include "render/palette_view.h"
#include "render/tileset.h"
#include "shell/gui.h"
#include "shell/qt_access.h"
#include "tests/app/editor_fixture.h"
#include "tests/render/pixel_expectations.h"
#include "tests/support/steady_clock_leaps.h"

namespace {

constexpr const char* kSheet = "tiles/tiles.bmp";

// A sheet of `tiles` solid tiles whose colours depend on `seed`, so that two
// seeds give sheets that differ in every pixel.
Image solidSheet(int tiles, int seed)
{
    Image sheet;
    EXPECT_TRUE(createImage(sheet, 8, 8 * tiles, PixelFormat::Rgb24));
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            const int tile = y / 8;
            setPixelColour(sheet, x, y,
                           Rgb{static_cast<std::uint8_t>(20 + 30 * tile + seed), static_cast<std::uint8_t>(200 - 7 * seed),
                               static_cast<std::uint8_t>(x * 16 + tile)});
        }
    }
    return sheet;
}

std::string pngBytes(const Image& sheet)
{
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(encodePng(sheet, png));
    return std::string(png.begin(), png.end());
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool sameSheet(const Image& a, const Image& b)
{
    return a.width == b.width && a.height == b.height && a.format == b.format && a.pixels == b.pixels;
}

// Lets the editor run its loop for `milliseconds`, as it would while idle.
void runEditorFor(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        handlePendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs the editor's loop until `done` holds; false when it never does within
// a generous wait (the watch waits half a second after the last change).
bool runEditorUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        handlePendingEvents();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool runUntilSheetIs(const Image& sheet)
{
    return runEditorUntil([&sheet] { return sameSheet(gTileset, sheet); });
}

class TileSheetReloadTest : public EditorTest {
protected:
    // The watch waits on real time, and so do these tests' own waits: the
    // clock the fixture stops runs here.
    void SetUp() override
    {
        EditorTest::SetUp();
        leapSteadyClock(std::chrono::seconds(0));
    }

    // A 120 x 90 map whose cells run through tiles 0 to 5, opened from the
    // command line; larger than the map area from zoom 2 on.
    void startWithMap()
    {
        writeMap("map/m.map", "m", 120, 90);
        startEditor("map/m.map");
        for (std::size_t i = 0; i < gDocument.tiles.cells.size(); ++i) {
            gDocument.tiles.cells[i] = static_cast<std::int32_t>(i % kTestTileCount);
        }
        redrawMapPicture();
        originalSheet = gTileset;
    }

    // What the editor shows equals a map opened anew with `sheet`: the map
    // picture, the view on the canvas and the palette on a white canvas.
    void expectShowsSheet(const Image& sheet)
    {
        ASSERT_TRUE(sameSheet(gTileset, sheet));
        EXPECT_TRUE(samePixels(gMapImage, expectedMapImage(gDocument.tiles, sheet))) << "the map image";
        Image reopened;
        ASSERT_TRUE(renderMapImage(gDocument, sheet, reopened));
        EXPECT_TRUE(samePixels(gMapImage, reopened)) << "a map opened anew";
        expectCanvasShowsTheView(false);
        EXPECT_TRUE(samePixels(gPaletteSurface, expectedPalette(whiteImage(sheet.width * 3, sheet.height * 3), sheet,
                                                                gEditor.currentTile)))
            << "the palette";
        const QWidget* palette = canvasWidget(kPaletteCanvas);
        EXPECT_EQ(palette->width(), sheet.width * 3);
        EXPECT_EQ(palette->height(), sheet.height * 3);
    }

    // Chooses tile `tile` in the palette, as a click on it does.
    void pickTile(int tile)
    {
        sendPaletteEvent(CanvasEventKind::PointerEnter, 5, 24 * tile + 5);
        sendPaletteEvent(CanvasEventKind::LeftClick, 5, 24 * tile + 5);
    }

    Image originalSheet;
};

// Every way programs save an image ends with the new sheet on screen; a
// reader caught in the middle of a slow or half-done write never shows a
// partial sheet, and the half-written file is reported once.
TEST_F(TileSheetReloadTest, EveryWayOfWritingTheSheetShowsTheNewTiles)
{
    struct Way {
        const char* name;
        std::function<void(const std::string& bytes)> write;
        bool reportsFailure;
    };
    const Way ways[] = {
        {"written in place", [](const std::string& bytes) { writeBytes(kSheet, bytes); }, false},
        {"temporary file renamed over it",
         [](const std::string& bytes) {
             writeBytes("tiles/.tiles.bmp.new", bytes);
             std::filesystem::rename("tiles/.tiles.bmp.new", kSheet);
         },
         false},
        {"deleted and made again",
         [](const std::string& bytes) {
             std::filesystem::remove(kSheet);
             runEditorFor(200);
             writeBytes(kSheet, bytes);
         },
         false},
        {"written slowly in pieces",
         [](const std::string& bytes) {
             const Image before = gTileset;
             std::ofstream file(kSheet, std::ios::binary | std::ios::trunc);
             const std::size_t piece = bytes.size() / 4 + 1;
             for (std::size_t at = 0; at < bytes.size(); at += piece) {
                 file.write(bytes.data() + at, static_cast<std::streamsize>(std::min(piece, bytes.size() - at)));
                 file.flush();
                 runEditorFor(150);
                 EXPECT_TRUE(sameSheet(gTileset, before)) << "nothing read before the last piece";
             }
         },
         false},
        {"half written, then finished after a pause",
         [](const std::string& bytes) {
             const Image before = gTileset;
             writeBytes(kSheet, bytes.substr(0, bytes.size() / 2));
             runEditorFor(1200);
             EXPECT_TRUE(sameSheet(gTileset, before)) << "the half-written sheet was not taken";
             writeBytes(kSheet, bytes);
         },
         true},
    };
    startWithMap();
    int seed = 1;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const Image before = gTileset;
        const Image sheet = solidSheet(5 + seed % 3, seed);
        ++seed;
        ::testing::internal::CaptureStderr();
        way.write(pngBytes(sheet));
        const bool shown = runUntilSheetIs(sheet);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(shown) << "the new sheet never showed";
        EXPECT_FALSE(sameSheet(before, sheet));
        expectShowsSheet(sheet);
        if (way.reportsFailure) {
            EXPECT_EQ(errors.rfind("tessellor: tiles/tiles.bmp: PNG: ", 0), 0u) << errors;
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        } else {
            EXPECT_EQ(errors, "");
        }
    }
}

// A sheet with fewer tiles shows the cells past its end black, keeping their
// indices; when it grows again, they show their tiles. Nothing of the map,
// its history, the view or the tools changes.
TEST_F(TileSheetReloadTest, LosingTilesAndGettingThemBackKeepsTheMapAndTheView)
{
    startWithMap();
    clickMap(8 * 3 + 2, 8 * 2 + 2);
    sendCommand(kCommandZoom2);
    sendCommand(kCommandGrid);
    sendCommand(kCommandFill);
    pickTile(4);
    ASSERT_EQ(gEditor.currentTile, 4);
    scrollCanvasOrigin(kMapScroller, PixelPoint{-40, -30});
    handlePendingEvents();
    const PixelPoint origin = canvasOrigin(kMapScroller);
    const std::vector<std::int32_t> cells = gDocument.tiles.cells;
    ASSERT_EQ(gDocumentState, DocumentState::Modified);

    const Image fewer = solidSheet(3, 40);
    writeBytes(kSheet, pngBytes(fewer));
    ASSERT_TRUE(runUntilSheetIs(fewer));
    expectShowsSheet(fewer);
    for (int y = 0; y < gDocument.height; ++y) {
        for (int x = 0; x < gDocument.width; ++x) {
            if (gDocument.tiles.at(x, y) >= 3) {
                EXPECT_EQ(pixelValue(gMapImage, 8 * x + 4, 8 * y + 4), 0x000000FFu) << x << ", " << y;
            }
        }
    }

    writeBytes(kSheet, pngBytes(originalSheet));
    ASSERT_TRUE(runUntilSheetIs(originalSheet));
    expectShowsSheet(originalSheet);

    EXPECT_EQ(gDocument.tiles.cells, cells);
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
    EXPECT_EQ(gEditor.zoom, 2);
    EXPECT_EQ(gEditor.gridVisible, 1);
    EXPECT_EQ(gEditor.activeTool, Tool::Fill);
    EXPECT_EQ(gEditor.currentTile, 4);
    EXPECT_EQ(canvasOrigin(kMapScroller).x, origin.x);
    EXPECT_EQ(canvasOrigin(kMapScroller).y, origin.y);
    EXPECT_TRUE(menuItemEnabled(kCommandSave));
}

// A damaged sheet keeps the old one on screen and is reported once, however
// often it changes while still damaged; a good one then replaces it. The
// editor never shows a message box for it (the scripted UI would fail on one).
TEST_F(TileSheetReloadTest, DamagedSheetKeepsTheOldOneUntilAGoodOneComes)
{
    startWithMap();
    ::testing::internal::CaptureStderr();
    // The same damage twice, then a missing file.
    writeBytes(kSheet, "BM not a bitmap at all");
    runEditorFor(1200);
    writeBytes(kSheet, "BM not a bitmap at all");
    runEditorFor(1200);
    std::filesystem::remove(kSheet);
    runEditorFor(1200);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    expectShowsSheet(originalSheet);
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    ASSERT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
    EXPECT_EQ(errors.rfind("tessellor: tiles/tiles.bmp: BMP: ", 0), 0u) << errors;
    EXPECT_NE(errors.find("\ntessellor: tiles/tiles.bmp: cannot "), std::string::npos) << errors;

    const Image good = solidSheet(6, 9);
    writeBytes(kSheet, pngBytes(good));
    ASSERT_TRUE(runUntilSheetIs(good));
    expectShowsSheet(good);
}

// Undo and redo after a reload write back the same cells and draw them with
// the new sheet.
TEST_F(TileSheetReloadTest, UndoAfterAReloadDrawsWithTheNewSheet)
{
    startWithMap();
    pickTile(5);
    const std::int32_t before = gDocument.tiles.at(1, 1);
    ASSERT_NE(before, 5);
    clickMap(8 + 3, 8 + 3);
    ASSERT_EQ(gDocument.tiles.at(1, 1), 5);

    const Image sheet = solidSheet(6, 21);
    writeBytes(kSheet, pngBytes(sheet));
    ASSERT_TRUE(runUntilSheetIs(sheet));
    EXPECT_EQ(gDocumentState, DocumentState::Modified);

    EXPECT_EQ(undoEdit(), 1);
    EXPECT_EQ(gDocument.tiles.at(1, 1), before);
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    expectShowsSheet(sheet);
    EXPECT_EQ(redoEdit(), 1);
    EXPECT_EQ(gDocument.tiles.at(1, 1), 5);
    expectShowsSheet(sheet);
}

// A sheet saved while the new-map dialog is open is read once the dialog has
// gone: the dialog's own loop takes every event meanwhile, and keeps this one.
TEST_F(TileSheetReloadTest, SheetSavedWhileTheNewMapDialogIsOpenIsReadAfterIt)
{
    startWithMap();
    const Image sheet = solidSheet(7, 50);
    bool dialogShown = false;
    setDialogShownHook([&sheet, &dialogShown] {
        dialogShown = true;
        writeBytes(kSheet, pngBytes(sheet));
        QTimer::singleShot(1500, [] { QTest::mouseClick(dialogWidget(kCancelButton), Qt::LeftButton); });
    });
    sendCommand(kCommandNew);
    ASSERT_TRUE(dialogShown);
    ASSERT_TRUE(runUntilSheetIs(sheet));
    expectShowsSheet(sheet);
}

// With no map open the new sheet is kept for the next map; nothing is drawn.
TEST_F(TileSheetReloadTest, SheetChangedWithoutAMapIsUsedByTheNextMap)
{
    writeMap("map/m.map", "m", 12, 8, 2);
    startEditor();
    const Image sheet = solidSheet(4, 33);
    writeBytes(kSheet, pngBytes(sheet));
    ASSERT_TRUE(runUntilSheetIs(sheet));
    openCommandLineMap("map/m.map");
    handlePendingEvents();
    expectShowsSheet(sheet);
}

}  // namespace
