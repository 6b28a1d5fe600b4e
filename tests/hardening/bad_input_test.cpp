// Damaged and hostile input through the running editor: ".map" files opened
// with the Open command and named on the command line, tile sheets at
// start-up, and the completion sound. Each gets its clear outcome and the
// editor carries on with nothing lost.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/command_ids.h"
#include "app/main_window.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "platform/image_file.h"
#include "platform/image_probe.h"
#include "shell/gui.h"
#include "shell/qt_access.h"
#include "shell/ui_script.h"
#include "render/tileset.h"
#include "tests/hardening/hardening_fixture.h"

namespace {

using K = CanvasEventKind;

// These 32-bit limits are written into map headers to push the reader's size arithmetic to its
// ends.
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
// The question the editor asks before it replaces a Modified map.
constexpr const char* kUnsavedQuestion = "Current map isn't saved. Do it now ?";

// What the editor makes of a ".map" file: the map it loads, the Open
// command's size check refusing it, or the reader failing on it.
enum class Outcome { Loaded, SizeRefused, ReadFailed };

// The document expected after a load: name and sizes exactly as the header gives them, even when
// negative or huge, and the cells.
struct LoadedMap {
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::int32_t> cells;  // row after row; empty for a map without cells
};

// One damaged map with its creator and its outcome by each way in; the two can differ, since an
// empty file is refused by Open's size check but loads as an empty map from the command line.
struct MapCase {
    const char* label;
    std::string path;
    std::function<void(const std::string&)> make;  // creates whatever lies at `path`
    Outcome viaOpen;
    Outcome viaCommandLine;
    LoadedMap loaded;
    std::string reason;  // on standard error where it is not loaded
};

// The content is captured by copy, so the returned creator can run after mapCases has returned.
std::function<void(const std::string&)> bytes(std::string content)
{
    return [content](const std::string& path) { writeBytes(path, content); };
}

// The name, CR LF, then width and height each through le32, with no cells after them.
std::string mapHeader(const std::string& name, std::int32_t width, std::int32_t height)
{
    return name + "\r\n" + le32(width) + le32(height);
}

// Pixel colours change with x and y so the image is not uniform; both EXPECTs mark the test as
// failed but let it go on with what was made.
std::string pngFile(int width, int height)
{
    Image image;
    EXPECT_TRUE(createImage(image, width, height, PixelFormat::Rgb24));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            setPixelColour(image, x, y, Rgb{static_cast<std::uint8_t>(20 * x), static_cast<std::uint8_t>(9 * y), 77});
        }
    }
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(encodePng(image, png));
    return std::string(png.begin(), png.end());
}

// A path whose file exists with a size above 0 but cannot be read: a file
// without read permission, or for a superuser, who reads anything, a kernel
// file that announces 4096 bytes and gives fewer. Its reason comes with it.
std::string unreadablePath(std::string& reason)
{
    // The locked file has a valid 12 x 8 header, so only the missing permission can make it fail.
    if (geteuid() != 0) {
        writeBytes("map/locked.map", mapHeader("locked", 12, 8));
        // perms::none clears every permission bit, the owner's read included.
        std::filesystem::permissions("map/locked.map", std::filesystem::perms::none);
        reason = "cannot read the file: Permission denied";
        return "map/locked.map";
    }
    reason = "cannot read the file: it became shorter while it was read";
    return "/sys/devices/system/cpu/online";
}

std::vector<MapCase> mapCases()
{
    // A 3 x 2 PNG whose bytes, read as a map, take their width from the signature, as the case
    // below notes.
    const std::string png = pngFile(3, 2);
    // The largest accepted map is kMaxMapSide wide and 2 high, and only its first cell, 7, is in
    // the file; the reader fills the rest with 0, just as 2 x 2 from a 9 and a lone byte 1 gives
    // 9, 1, 0, 0.
    std::vector<std::int32_t> wideRow(kMaxMapSide * 2, 0);
    wideRow[0] = 7;
    const std::string side = std::to_string(kMaxMapSide);
    // One refusal covers every map whose cells would pass the limit, whichever way its sizes
    // overflow.
    const std::string tooLarge = ".map: the map is too large to load (the limit is " + side + " x " + side + " cells)";
    std::string unreadable;
    // Called before the list is built, so the reason it sets is ready for the last case.
    const std::string unreadableAt = unreadablePath(unreadable);
    // Maps with a side of 0 or below load with no cells whatever their numbers; Open refuses an
    // empty file, a folder and a missing file by size, while the command line passes them on to
    // the reader, so the last two fail there and the empty file loads.
    return {
        {"empty file", "map/empty.map", bytes(""), Outcome::SizeRefused, Outcome::Loaded, {"", 0, 0, {}},
         "the file is empty, so it holds no map"},
        {"name only", "map/name.map", bytes("just a name"), Outcome::Loaded, Outcome::Loaded,
         {"just a name", 0, 0, {}}, ""},
        {"name line ended by CR alone", "map/cr.map", bytes("ab\r" + le32(2) + le32(1) + le32(5) + le32(6)),
         Outcome::Loaded, Outcome::Loaded, {"ab", 2, 1, {5, 6}}, ""},
        {"cut in the size", "map/size.map", bytes("m\r\n\x05"), Outcome::Loaded, Outcome::Loaded, {"m", 5, 0, {}},
         ""},
        {"cut in the cells", "map/cells.map", bytes(mapHeader("m", 2, 2) + le32(9) + "\x01"), Outcome::Loaded,
         Outcome::Loaded, {"m", 2, 2, {9, 1, 0, 0}}, ""},
        {"negative width", "map/negative.map", bytes(mapHeader("m", -3, 4) + le32(1)), Outcome::Loaded,
         Outcome::Loaded, {"m", -3, 4, {}}, ""},
        {"zero height", "map/zero.map", bytes(mapHeader("m", 12, 0)), Outcome::Loaded, Outcome::Loaded,
         {"m", 12, 0, {}}, ""},
        {"width 2147483647, height 0", "map/widest.map", bytes(mapHeader("m", kIntMax, 0)), Outcome::Loaded,
         Outcome::Loaded, {"m", kIntMax, 0, {}}, ""},
        {"both sides most negative", "map/most_negative.map", bytes(mapHeader("m", kIntMin, kIntMin)),
         Outcome::Loaded, Outcome::Loaded, {"m", kIntMin, kIntMin, {}}, ""},
        {"width 2147483647, height 1", "map/too_wide.map", bytes(mapHeader("m", kIntMax, 1) + le32(1)),
         Outcome::ReadFailed, Outcome::ReadFailed, {}, tooLarge},
        {"cell count overflows 32 bits", "map/overflow32.map", bytes(mapHeader("m", 65536, 65536) + le32(1)),
         Outcome::ReadFailed, Outcome::ReadFailed, {}, tooLarge},
        {"byte count overflows 64 bits", "map/overflow64.map", bytes(mapHeader("m", kIntMax, kIntMax) + le32(1)),
         Outcome::ReadFailed, Outcome::ReadFailed, {}, tooLarge},
        {"largest side accepted", "map/largest.map", bytes(mapHeader("m", kMaxMapSide, 2) + le32(7)),
         Outcome::Loaded, Outcome::Loaded, {"m", kMaxMapSide, 2, wideRow}, ""},
        {"trailing junk", "map/junk.map", bytes(mapHeader("m", 1, 1) + le32(3) + "junk"), Outcome::Loaded,
         Outcome::Loaded, {"m", 1, 1, {3}}, ""},
        // "\x89PNG" CR LF, then the width 0x0A1A read from the signature's end.
        {"PNG renamed to .map", "map/picture.map", bytes(png), Outcome::ReadFailed, Outcome::ReadFailed, {},
         tooLarge},
        {"a folder", "map/folder.map", [](const std::string& path) { std::filesystem::create_directory(path); },
         Outcome::SizeRefused, Outcome::ReadFailed, {}, "cannot read the file: Is a directory"},
        {"missing file", "map/missing.map", [](const std::string&) {}, Outcome::SizeRefused, Outcome::ReadFailed,
         {}, "cannot read the file: No such file or directory"},
        {"cannot be read", unreadableAt, [](const std::string&) {}, Outcome::ReadFailed, Outcome::ReadFailed, {},
         unreadable},
    };
}

// What the editor writes on standard error for the case: the reason line of
// a map it does not load.
std::vector<std::string> reasonLines(const MapCase& c, Outcome outcome)
{
    // A loaded map prints nothing; any other outcome prints exactly one line.
    if (outcome == Outcome::Loaded) {
        return {};
    }
    // The program's prefix, the path as given and the case's reason, joined by ": ".
    return {"tessellor: " + c.path + ": " + c.reason};
}

// Checks and steps shared by the map tests, acting on the editor's global document, state and
// menus.
class BadInputTest : public HardeningTest {
protected:
    void expectLoaded(const MapCase& c)
    {
        // A map that has just been loaded counts as Saved, not Modified.
        EXPECT_EQ(gDocumentState, DocumentState::Saved);
        EXPECT_EQ(gDocument.path, c.path);
        EXPECT_EQ(gDocument.name, c.loaded.name);
        EXPECT_EQ(gDocument.width, c.loaded.width);
        EXPECT_EQ(gDocument.height, c.loaded.height);
        EXPECT_EQ(gDocument.tiles.cells, c.loaded.cells);
        EXPECT_TRUE(canvasExists(kMapCanvas));
        EXPECT_TRUE(menuItemEnabled(kCommandSaveAs));
        EXPECT_TRUE(menuItemEnabled(kCommandScreenshot));
    }

    void expectNoMap()
    {
        EXPECT_EQ(gDocumentState, DocumentState::NoMap);
        EXPECT_FALSE(canvasExists(kMapCanvas));
        EXPECT_FALSE(menuItemEnabled(kCommandSaveAs));
        // Open stays enabled so the user can recover with another map.
        EXPECT_TRUE(menuItemEnabled(kCommandOpen));
    }

    // Opens map/good.map (12 x 8 of tile 1) with the Open command and paints
    // its cell (0, 0) with tile 3 chosen on the palette: a Modified map.
    void openModifiedGoodMap()
    {
        expectOpenDialog("Open...", "map\\", kMapFilter, "map/good.map");
        // A previous case may leave a Modified map; answering No to the question drops it without
        // writing it.
        if (gDocumentState == DocumentState::Modified) {
            expectMessageBox("Error", kUnsavedQuestion, MessageButtons::YesNo, MessageAnswer::No);
        }
        sendCommand(kCommandOpen);
        ASSERT_EQ(gDocument.name, "good");
        // The full pointer sequence from enter to leave is sent the way a real click produces it,
        // at y = 3 * 24 + 5 = 77 on the palette.
        sendPaletteEvent(K::PointerEnter, 5, 3 * 24 + 5);
        sendPaletteEvent(K::LeftDown, 5, 3 * 24 + 5);
        sendPaletteEvent(K::LeftUp, 5, 3 * 24 + 5);
        sendPaletteEvent(K::LeftClick, 5, 3 * 24 + 5);
        sendPaletteEvent(K::PointerLeave, 5, 3 * 24 + 5);
        // Pixel (2, 2) lies in cell (0, 0), as the assertion below confirms.
        clickMap(2, 2);
        ASSERT_EQ(gDocumentState, DocumentState::Modified);
        ASSERT_EQ(gDocument.tiles.at(0, 0), 3);
        checkPrompts();
    }

    // A loaded map, however odd, goes through the view commands, a click,
    // Save as and Screenshot like any other.
    void useLoadedMap()
    {
        // A copy taken before any action, used to tell whether the click changed the document.
        const MapDocument loaded = gDocument;
        const bool hasCells = !loaded.tiles.cells.empty();
        // Zoom and grid change only the view; at zoom 3 the pixel (30, 30) falls in cell (1, 1),
        // as the check below expects.
        sendCommand(kCommandZoom3);
        sendCommand(kCommandGrid);
        clickMap(30, 30);
        sendMapEvent(K::LeftClick, 30, 30);
        // The click may paint only when cell (1, 1) exists; a map with no cells or with a side of
        // 1 or less must be left exactly as loaded.
        if (hasCells && loaded.tiles.width > 1 && loaded.tiles.height > 1) {
            EXPECT_EQ(gDocument.tiles.at(1, 1), gEditor.currentTile);
            EXPECT_EQ(gDocumentState, DocumentState::Modified);
        } else {
            EXPECT_EQ(gDocument.tiles.cells, loaded.tiles.cells);
        }

        // The typed name has no extension; the editor writes map/resaved.map, which is read back
        // below.
        expectSaveDialog("Save as...", "map\\", kMapFilter, "map/resaved");
        sendCommand(kCommandSaveAs);
        MapDocument reread;
        const std::string saved = fileBytes("map/resaved.map");
        // Decoding the saved bytes with the same reader checks that odd sizes, such as negative or
        // 2147483647 widths, survive the round trip.
        ASSERT_TRUE(decodeMapFile(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size(), reread));
        EXPECT_EQ(reread.name, gDocument.name);
        EXPECT_EQ(reread.width, gDocument.width);
        EXPECT_EQ(reread.height, gDocument.height);
        EXPECT_EQ(reread.tiles.cells, gDocument.tiles.cells);
        // Save as leaves the map Saved whether or not the click changed it.
        EXPECT_EQ(gDocumentState, DocumentState::Saved);

        // A map without cells gives no image, so the editor reports instead that it cannot save
        // the screenshot.
        expectSaveDialog("Save as...", "", "Image (*.png)|*.png", "shot");
        if (!hasCells) {
            expectMessageBox("OpenFile() error", "Can't save screenshot.", MessageButtons::Ok, MessageAnswer::Ok);
        }
        sendCommand(kCommandScreenshot);
        Image shot;
        EXPECT_EQ(loadImageFile("shot.png", shot).ok, hasCells);
        if (hasCells) {
            // One kTileSize square per cell: a 12 x 8 map gives 12 * kTileSize by 8 * kTileSize
            // pixels.
            EXPECT_EQ(shot.width, gDocument.tiles.width * kTileSize);
            EXPECT_EQ(shot.height, gDocument.tiles.height * kTileSize);
        }
        EXPECT_EQ(checkPrompts(), hasCells ? 2 : 1);
        // Removing both outputs keeps one case's files from being taken for the next one's.
        std::filesystem::remove("map/resaved.map");
        std::filesystem::remove("shot.png");
    }
};

TEST_F(BadInputTest, DamagedMapsThroughTheOpenCommand)
{
    // The good map is written once; every case opens it before its damaged map.
    writeMap("map/good.map", "good", 12, 8, 1);
    startEditor();
    for (const MapCase& c : mapCases()) {
        SCOPED_TRACE(c.label);
        // The damage is made only now, so earlier cases never meet it.
        c.make(c.path);
        // Each case starts from a Modified map, so any loss of its changes or its view would show.
        openModifiedGoodMap();
        const MapDocument before = gDocument;

        expectOpenDialog("Open...", "map\\", kMapFilter, c.path);
        // Open's size check runs before the unsaved question, so a refused file never asks it;
        // otherwise the question comes and is answered No, which gives up the painted cell.
        if (c.viaOpen == Outcome::SizeRefused) {
            expectMessageBox("Erreur FileSize()", "Impossible d'ouvrir le fichier.", MessageButtons::Ok,
                             MessageAnswer::Ok);
        } else {
            expectMessageBox("Error", kUnsavedQuestion, MessageButtons::YesNo, MessageAnswer::No);
        }
        // A read failure is reported after the question, when the earlier map has already been
        // given up.
        if (c.viaOpen == Outcome::ReadFailed) {
            expectMessageBox("ReadFile() error", "Can't load map.", MessageButtons::Ok, MessageAnswer::Ok);
        }
        // Only the editor's own lines on standard error are collected while the command runs.
        const std::vector<std::string> reasons = editorLinesOnStandardError([this] { sendCommand(kCommandOpen); });
        checkPrompts();
        EXPECT_EQ(reasons, reasonLines(c, c.viaOpen));

        switch (c.viaOpen) {
        case Outcome::SizeRefused:
            // The open map is untouched, changes and view included.
            EXPECT_EQ(gDocumentState, DocumentState::Modified);
            EXPECT_EQ(gDocument.name, before.name);
            EXPECT_EQ(gDocument.path, before.path);
            EXPECT_EQ(gDocument.tiles.cells, before.tiles.cells);
            EXPECT_TRUE(canvasExists(kMapCanvas));
            EXPECT_TRUE(menuItemEnabled(kCommandSave));
            break;
        case Outcome::ReadFailed:
            // A failed read leaves no map at all, not even the earlier one.
            expectNoMap();
            break;
        case Outcome::Loaded:
            expectLoaded(c);
            useLoadedMap();
            break;
        }
    }
    // The editor still opens a sound map afterwards.
    openModifiedGoodMap();
}

TEST_F(BadInputTest, DamagedMapsOnTheCommandLine)
{
    for (const MapCase& c : mapCases()) {
        SCOPED_TRACE(c.label);
        c.make(c.path);
        // A command-line load has no size check, so only read failures show a box; empty, missing
        // and folder cases all reach the reader.
        if (c.viaCommandLine == Outcome::ReadFailed) {
            expectMessageBox("ReadFile() error", "Can't load map.", MessageButtons::Ok, MessageAnswer::Ok);
        }
        // Each case restarts the editor with its path as the only argument, so no case inherits
        // the previous case's map.
        const std::vector<std::string> reasons = editorLinesOnStandardError([&c, this] { restartEditor(c.path); });
        checkPrompts();
        EXPECT_EQ(reasons, reasonLines(c, c.viaCommandLine));
        if (c.viaCommandLine == Outcome::Loaded) {
            expectLoaded(c);
        } else {
            expectNoMap();
        }
        // Whatever the argument was, the Open command works.
        writeMap("map/good.map", "good", 12, 8, 1);
        expectOpenDialog("Open...", "map\\", kMapFilter, "map/good.map");
        sendCommand(kCommandOpen);
        checkPrompts();
        EXPECT_EQ(gDocumentState, DocumentState::Saved);
        EXPECT_EQ(gDocument.name, "good");
    }
}

// ---- Tile sheets

void put32(std::string& file, std::size_t at, std::uint32_t value)
{
    // Little-endian, low byte first: 54 is written as the bytes 36 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) {
        file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void put16(std::string& file, std::size_t at, std::uint16_t value)
{
    file[at] = static_cast<char>(value & 0xFF);
    file[at + 1] = static_cast<char>(value >> 8);
}

// A bottom-up 24-bit bitmap 8 x 16 pixels: two tiles.
std::string sheetBmp()
{
    // Each row holds 8 pixels of 3 bytes, 24 bytes, already a multiple of 4, so 16 rows need 384
    // bytes with no padding.
    const std::size_t pixelBytes = 8 * 3 * 16;
    // The 54 bytes before the pixels are the 14-byte file header and the 40-byte info header.
    std::string file(54 + pixelBytes, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // The BMP layout puts the file size at 2, the pixel offset at 10, the info header size at 14,
    // width at 18, height at 22, planes at 26, bits per pixel at 28 and image size at 34; a
    // positive height means the rows are stored bottom-up.
    put32(file, 2, static_cast<std::uint32_t>(file.size()));
    put32(file, 10, 54);
    put32(file, 14, 40);
    put32(file, 18, 8);
    put32(file, 22, 16);
    put16(file, 26, 1);
    put16(file, 28, 24);
    put32(file, 34, pixelBytes);
    // The pixel bytes follow a pattern that wraps at 256, so the image is not blank.
    for (std::size_t i = 54; i < file.size(); ++i) {
        file[i] = static_cast<char>(i * 7);
    }
    return file;
}

// Takes the file by value and returns a changed copy, so patches can nest as in the gigantic case.
std::string patched32(std::string file, std::size_t at, std::uint32_t value)
{
    put32(file, at, value);
    return file;
}

// The PNG with its IHDR chunk's size fields replaced and its CRC made right
// again, so that only the size is wrong.
std::string pngWithSize(std::string png, std::uint32_t width, std::uint32_t height)
{
    // PNG stores integers big-endian, high byte first, unlike put32.
    auto putBig = [&png](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            png[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
        }
    };
    // The IHDR data starts at 16, after the 8 signature bytes, the 4 length bytes and the 4-byte
    // type; width and height are its first two fields.
    putBig(16, width);
    putBig(20, height);
    // The CRC covers the chunk type and its 13 data bytes, which is 17 bytes from offset 12, and
    // it sits right after them at 16 + 13 = 29.
    const auto* chunk = reinterpret_cast<const Bytef*>(png.data() + 12);
    putBig(29, static_cast<std::uint32_t>(crc32(0, chunk, 17)));
    return png;
}

TEST_F(BadInputTest, DamagedTileSheetsEndTheStartWithTheLoadImageMessageAndTheirReason)
{
    const std::string bmp = sheetBmp();
    const std::string png = pngFile(8, 16);
    // The sound files load, so each damaged one fails for its damage alone.
    for (const std::string& sheet : {bmp, png}) {
        writeBytes("tiles/tiles.bmp", sheet);
        ASSERT_TRUE(loadTileset());
    }
    std::string corruptPng = png;
    corruptPng[45] = static_cast<char>(corruptPng[45] ^ 0x5A);  // inside IDAT: its CRC no longer matches
    std::string sevenBits = bmp;
    // Bits per pixel are stored at offset 28.
    put16(sevenBits, 28, 7);

    // Each case gives the damage and the one reason line it must produce; folder marks the case
    // where a directory takes the sheet's place.
    const struct {
        const char* label;
        std::string bytes;
        bool folder;
        const char* reason;  // on standard error
    } cases[] = {
        {"empty file", "", false, "PNG: not a PNG file"},
        {"a folder named tiles.bmp", "", true, "cannot read the file: Is a directory"},
        {"cut in the file header", bmp.substr(0, 10), false, "BMP: the file header is cut short"},
        {"cut in the info header", bmp.substr(0, 30), false, "BMP: the header is cut short"},
        {"cut in the pixels", bmp.substr(0, 54 + 200), false, "BMP: the pixel data is cut short"},
        {"header size 0", patched32(bmp, 14, 0), false, "BMP: a header of 0 bytes is not supported"},
        {"header size 4294967295", patched32(bmp, 14, 0xFFFFFFFF), false,
         "BMP: a header of 4294967295 bytes is not supported"},
        {"width 0", patched32(bmp, 18, 0), false, "BMP: the size 0 x 16 is empty or too large"},
        {"negative width", patched32(bmp, 18, static_cast<std::uint32_t>(-8)), false,
         "BMP: the size -8 x 16 is empty or too large"},
        {"height 0", patched32(bmp, 22, 0), false, "BMP: the size 8 x 0 is empty or too large"},
        {"gigantic width and height", patched32(patched32(bmp, 18, 100000), 22, 100000), false,
         "BMP: the size 100000 x 100000 is empty or too large"},
        {"gigantic negative height", patched32(bmp, 22, 0x80000000u), false,
         "BMP: the size 8 x 2147483648 is empty or too large"},
        {"pixel offset past the end", patched32(bmp, 10, 100000), false, "BMP: the pixel data lies outside the file"},
        {"pixel offset inside the header", patched32(bmp, 10, 20), false,
         "BMP: the pixel data lies outside the file"},
        {"RLE compression", patched32(bmp, 30, 1), false, "BMP: RLE8 on 24 bits per pixel"},
        {"JPEG compression", patched32(bmp, 30, 4), false, "BMP: unknown compression 4"},
        {"7 bits per pixel", sevenBits, false, "BMP: 7 bits per pixel is not supported"},
        {"corrupt PNG", corruptPng, false, "PNG: IDAT: invalid code lengths set"},
        {"PNG declaring 100000 x 100000 pixels", pngWithSize(png, 100000, 100000), false,
         "PNG: the image has too many pixels to load"},
        {"PNG declaring 0 x 16 pixels", pngWithSize(png, 0, 16), false, "PNG: Invalid IHDR data"},
        {"PNG cut in its pixel data", png.substr(0, png.size() / 2), false, "PNG: the file ends too early"},
        {"neither BMP nor PNG", "GIF89a\x08\x00\x10\x00", false, "PNG: not a PNG file"},
    };
    writeMap("map/good.map", "good", 12, 8, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // remove_all also clears the folder left behind by the folder case.
        std::filesystem::remove_all("tiles/tiles.bmp");
        if (c.folder) {
            std::filesystem::create_directory("tiles/tiles.bmp");
        } else {
            writeBytes("tiles/tiles.bmp", c.bytes);
        }
        // The map on the command line is never opened.
        expectMessageBox("LoadImage() error", "Can't locate \"tiles\\tiles.bmp\"", MessageButtons::Ok,
                         MessageAnswer::Ok);
        // argv entries are non-const char*, so the arguments live in writable arrays, ended by a
        // null pointer as argv is.
        char programName[] = "tessellor";
        char mapArgument[] = "map/good.map";
        char* arguments[] = {programName, mapArgument, nullptr};
        const std::vector<std::string> reasons =
            editorLinesOnStandardError([&arguments] { EXPECT_EQ(runEditor(2, arguments), 0); });
        checkPrompts();
        EXPECT_EQ(reasons, std::vector<std::string>{std::string("tessellor: tiles/tiles.bmp: ") + c.reason});
        EXPECT_EQ(gDocumentState, DocumentState::NoMap);
    }
}

// ---- The completion sound

// A 16-bit mono WAV of `samples` samples of silence at 22050 Hz.
std::string wavFile(std::uint32_t samples)
{
    // Two bytes per 16-bit sample: 400 samples give 800 data bytes.
    const std::uint32_t dataBytes = samples * 2;
    // The RIFF size counts everything after its own field, 36 header bytes plus the data, so 400
    // samples give 836 in a file of 844 bytes.
    std::string wav = "RIFF" + le32(static_cast<std::int32_t>(36 + dataBytes)) + "WAVEfmt " + le32(16);
    // The byte rate, 44100, is 22050 samples per second times 2 bytes each.
    wav += std::string("\x01\x00\x01\x00", 4) + le32(22050) + le32(44100) + std::string("\x02\x00\x10\x00", 4);
    return wav + "data" + le32(static_cast<std::int32_t>(dataBytes)) + std::string(dataBytes, '\0');
}

TEST_F(BadInputTest, SavesCompleteWhateverTheSoundFile)
{
    writeMap("map/good.map", "good", 12, 8, 1);
    startEditor("map/good.map");
    std::string cutWav = wavFile(400);
    // Cutting at 30 bytes ends the file inside the 16-byte fmt chunk, which runs from 20 to 36.
    cutWav.resize(30);
    std::string hugeChunk = wavFile(400);
    // Offset 40 holds the data chunk's size, right after its "data" tag at 36.
    put32(hugeChunk, 40, 0xFFFFFFF0u);  // data chunk claims about 4 GB
    const struct {
        const char* label;
        std::string bytes;
        bool present;
    } cases[] = {
        {"missing", "", false},
        {"empty", "", true},
        {"not a sound", "this is not a wave file", true},
        {"cut in the header", cutWav, true},
        {"data chunk larger than the file", hugeChunk, true},
        {"a short sound", wavFile(400), true},
    };
    // The sound is played for real here, so no prompt may come: a message box
    // would wait for a user.
    EXPECT_EQ(checkPrompts(), 0);
    // Scripting stops only once it has nothing unused, so the saves below run with no scripted
    // answers.
    ASSERT_TRUE(finishUiScript().empty());
    // The good map is all tile 1, and this tile starts at 2 and rises every round, so each click
    // really changes a cell and makes the map Modified.
    std::int32_t tile = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove("ding.wav");
        if (c.present) {
            writeBytes("ding.wav", c.bytes);
        }
        gEditor.currentTile = tile;
        clickMap(2, 2);
        ASSERT_EQ(gDocumentState, DocumentState::Modified);
        sendCommand(kCommandSave);
        EXPECT_EQ(gDocumentState, DocumentState::Saved);
        // The written file must match the document's encoding byte for byte, so a sound that fails
        // to play has not cut the save short or skipped it.
        const std::vector<std::uint8_t> expected = encodeMapFile(gDocument);
        EXPECT_EQ(fileBytes("map/good.map"), std::string(expected.begin(), expected.end()));
        EXPECT_EQ(gDocument.tiles.at(0, 0), tile);
        ++tile;
    }
    // Scripting starts again once the loop is done.
    startUiScript();
}

}  // namespace
