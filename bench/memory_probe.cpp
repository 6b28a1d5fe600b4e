// tessellor-memory-probe: the editor's own start-up with a map named on the
// command line, then the Zoom*3 and Grid commands through the event queue as
// the toolbar sends them, and the toolkit left to paint for a second. Prints
// the peak resident memory of the process beside the bytes of the map image
// and of the view.
// Run it in a working folder holding tiles/tiles.bmp:
//   tessellor-memory-probe MAP_FILE

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/event_loop_probe.h"
#include "probe_start.h"
#include "app/command_ids.h"
#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "shell/event_queue.h"
#include "shell/gui.h"
#include "render/map_image.h"
#include "render/map_view.h"

namespace {

constexpr int kPaintPasses = 100;
constexpr int kPassMilliseconds = 10;

// A "VmRSS:"-style field of /proc/self/status in bytes; -1 when absent.
std::int64_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stoll(line.substr(field.size() + 1)) * 1024;  // reported in kB
        }
    }
    return -1;
}

double megabytes(std::int64_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!startEditorWithMap(argc, argv, "tessellor-memory-probe")) {
        return argc < 2 ? 2 : 1;
    }
    for (int pass = 0; pass < kPaintPasses / 2; ++pass) {
        handlePendingEvents();
        sleepMilliseconds(kPassMilliseconds);
    }
    const std::int64_t openRss = statusBytes("VmRSS");

    postCommand(kMainWindow, kCommandZoom3);
    postCommand(kMainWindow, kCommandGrid);
    for (int pass = 0; pass < kPaintPasses; ++pass) {
        handlePendingEvents();
        sleepMilliseconds(kPassMilliseconds);
    }
    const std::int64_t mapImageBytes = static_cast<std::int64_t>(gMapImage.pixels.size());
    const std::int64_t viewBytes = static_cast<std::int64_t>(gViewRing.image.pixels.size());
    const std::int64_t peak = statusBytes("VmHWM");
    const std::int64_t rss = statusBytes("VmRSS");
    std::printf("map %d x %d at x%d, grid %s\n", gDocument.width, gDocument.height, gEditor.zoom,
                gEditor.gridVisible != 0 ? "on" : "off");
    std::printf("mapImage        %12lld bytes (%d x %d x 3) %8.1f MiB\n",
                static_cast<long long>(mapImageBytes), gMapImage.width, gMapImage.height,
                megabytes(mapImageBytes));
    std::printf("view            %12lld bytes (%d x %d x 3) %8.1f MiB\n",
                static_cast<long long>(viewBytes), gViewRing.image.width, gViewRing.image.height,
                megabytes(viewBytes));
    std::printf("VmRSS at x1     %12lld bytes %8.1f MiB\n", static_cast<long long>(openRss),
                megabytes(openRss));
    std::printf("VmRSS at x3     %12lld bytes %8.1f MiB\n", static_cast<long long>(rss),
                megabytes(rss));
    std::printf("VmHWM           %12lld bytes %8.1f MiB\n", static_cast<long long>(peak),
                megabytes(peak));
    std::printf("VmHWM - mapImage %11lld bytes %8.1f MiB\n", static_cast<long long>(peak - mapImageBytes),
                megabytes(peak - mapImageBytes));
    shutDown();
    return 0;
}
