// tessellor-reload-probe: how long the editor takes to show a tile sheet that
// another program saved. Starts the editor with the map named on the command
// line, then rewrites tiles/tiles.bmp in place ROUNDS times, alternating
// between the sheet it found and the same sheet with every colour inverted.
// For each write it times, from the moment the file is closed, the event
// handling in which the editor read the sheet and drew the palette and every
// cell, and the paint of the map canvas that shows them (from the start of
// that handling). Prints the medians.
// The editor waits half a second for the file to settle, on a coarse timer
// (within 5 % of it), from the first change it sees. Run it in a working
// folder holding tiles/tiles.bmp:
//   tessellor-reload-probe MAP_FILE [ROUNDS]

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/event_loop_probe.h"
#include "platform/image_probe.h"
#include "probe_start.h"
#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/tile_sheet_watch.h"
#include "app/ui_ids.h"
#include "document/map_document.h"
#include "platform/image_file.h"
#include "render/tileset.h"
#include "shell/gui.h"
#include "shell/qt_access.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxWaitMilliseconds = 20000;

class PaintClock : public QObject {
public:
    Clock::time_point lastPaint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == canvasWidget(kMapCanvas)) {
            lastPaint = Clock::now();
        }
        return false;
    }
};

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool sameSheet(const Image& a, const Image& b)
{
    return a.width == b.width && a.height == b.height && a.format == b.format && a.pixels == b.pixels;
}

// The sheet with every colour inverted, without alpha, as PNG bytes.
std::vector<std::uint8_t> invertedSheet(const Image& sheet, Image& inverted)
{
    std::vector<std::uint8_t> png;
    if (!createImage(inverted, sheet.width, sheet.height, PixelFormat::Rgb24)) {
        return png;
    }
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            const Rgb colour = pixelColour(sheet, x, y);
            setPixelColour(inverted, x, y,
                           Rgb{static_cast<std::uint8_t>(255 - colour.r), static_cast<std::uint8_t>(255 - colour.g),
                               static_cast<std::uint8_t>(255 - colour.b)});
        }
    }
    if (!encodePng(inverted, png)) {
        png.clear();
    }
    return png;
}

bool writeSheet(const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(kTilesetPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

}  // namespace

int main(int argc, char** argv)
{
    if (!startEditorWithMap(argc, argv, "tessellor-reload-probe")) {
        return argc < 2 ? 2 : 1;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
    std::ifstream original(kTilesetPath, std::ios::binary);
    const std::vector<std::uint8_t> originalBytes{std::istreambuf_iterator<char>(original),
                                                  std::istreambuf_iterator<char>()};
    const Image originalSheet = gTileset;
    Image inverted;
    const std::vector<std::uint8_t> invertedBytes = invertedSheet(originalSheet, inverted);
    if (invertedBytes.empty() || originalBytes.empty()) {
        std::fprintf(stderr, "the tile sheet could not be read or inverted\n");
        shutDown();
        return 1;
    }
    PaintClock clock;
    qApp->installEventFilter(&clock);
    handlePendingEvents();

    std::vector<double> handling;
    std::vector<double> handlingToPaint;
    std::vector<double> toPaint;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool toInverted = round % 2 == 0;
        const Image& expected = toInverted ? inverted : originalSheet;
        if (!writeSheet(toInverted ? invertedBytes : originalBytes)) {
            ++failures;
            continue;
        }
        const Clock::time_point written = Clock::now();
        Clock::time_point started{};
        Clock::time_point handled{};
        while (milliseconds(Clock::now() - written) < kMaxWaitMilliseconds) {
            started = Clock::now();
            handlePendingEvents();
            if (sameSheet(gTileset, expected)) {
                handled = Clock::now();
                break;
            }
            sleepMilliseconds(1);
        }
        if (handled == Clock::time_point{}) {
            ++failures;
            continue;
        }
        // The canvas paints the new pixels during that handling or soon after.
        while (clock.lastPaint < started && milliseconds(Clock::now() - handled) < kMaxWaitMilliseconds) {
            handlePendingEvents();
            sleepMilliseconds(1);
        }
        handling.push_back(milliseconds(handled - started));
        handlingToPaint.push_back(milliseconds(clock.lastPaint - started));
        toPaint.push_back(milliseconds(clock.lastPaint - written));
        // The editor is idle again before the next write.
        for (int pass = 0; pass < 20; ++pass) {
            handlePendingEvents();
            sleepMilliseconds(10);
        }
    }
    qApp->removeEventFilter(&clock);
    if (!toPaint.empty()) {
        const double paint = median(toPaint);
        std::printf("map %d x %d, sheet %d x %d, %zu rounds\n", gDocument.width, gDocument.height,
                    gTileset.width, gTileset.height, toPaint.size());
        std::printf("medians: write to paint %.1f ms (the wait: %d ms); the reload's event handling (sheet "
                    "read, palette, every cell, view) %.1f ms; its start to the paint %.1f ms\n",
                    paint, kSheetQuietMilliseconds, median(handling), median(handlingToPaint));
    }
    if (failures > 0) {
        std::printf("%d rounds never showed the new sheet\n", failures);
    }
    shutDown();
    return failures == 0 ? 0 : 1;
}
