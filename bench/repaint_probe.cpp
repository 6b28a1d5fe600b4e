// tessellor-repaint-probe: how often the editor repaints during a long
// screenshot. Starts the editor with the map named on the command line, asks
// for the map canvas to be repainted every 20 ms (a Qt timer, as an animation
// or an uncovered window would), then runs the Screenshot command through the
// event queue with its dialog answered by the UI script. Prints the gaps
// between the canvas's paints while the command ran, and how long it ran.
// Run it in a working folder holding tiles/tiles.bmp:
//   tessellor-repaint-probe MAP_FILE

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/event_loop_probe.h"
#include "probe_start.h"
#include "app/command_ids.h"
#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "shell/event_queue.h"
#include "platform/files.h"
#include "shell/gui.h"
#include "shell/qt_access.h"
#include "shell/ui_script.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUpdateMilliseconds = 20;
constexpr int kMaxStartPasses = 3000;

class PaintClock : public QObject {
public:
    std::vector<Clock::time_point> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == canvasWidget(kMapCanvas)) {
            paints.push_back(Clock::now());
        }

        return false;
    }
};

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (!startEditorWithMap(argc, argv, "tessellor-repaint-probe")) {
        return argc < 2 ? 2 : 1;
    }
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, [] { canvasWidget(kMapCanvas)->update(); });
    repaint.start(kUpdateMilliseconds);
    PaintClock clock;
    qApp->installEventFilter(&clock);
    // Until the window is on screen and the canvas has been painted a few times.
    for (int pass = 0; pass < kMaxStartPasses && clock.paints.size() < 5; ++pass) {
        handlePendingEvents();
        sleepMilliseconds(10);
    }
    if (clock.paints.size() < 5) {
        std::fprintf(stderr, "the map canvas is not being painted\n");
        shutDown();
        return 1;
    }
    clock.paints.clear();
    startUiScript();
    expectSaveDialog("Save as...", "", "Image (*.png)|*.png", "probe-shot");
    postCommand(kMainWindow, kCommandScreenshot);
    const Clock::time_point start = Clock::now();
    handlePendingEvents();
    const Clock::time_point end = Clock::now();
    qApp->removeEventFilter(&clock);
    repaint.stop();
    const int dings = dingsPlayed();
    finishUiScript();

    std::vector<double> gaps;
    Clock::time_point previous = start;
    double longestEnd = 0;
    double longest = 0;
    clock.paints.push_back(end);
    for (const Clock::time_point paint : clock.paints) {
        if (paint >= start && paint <= end) {
            gaps.push_back(milliseconds(paint - previous));
            if (gaps.back() > longest) {
                longest = gaps.back();
                longestEnd = milliseconds(paint - start);
            }
            previous = paint;
        }
    }
    std::sort(gaps.begin(), gaps.end());
    std::printf("map %d x %d, screenshot %s, %lld bytes\n", gDocument.width, gDocument.height,
                dings == 1 ? "written" : "FAILED", static_cast<long long>(queryFile("probe-shot.png").size));
    std::printf("command ran %.0f ms; %zu canvas paints while it ran\n", milliseconds(end - start), gaps.size() - 1);
    std::printf("gaps between paints: median %.1f ms, 99th percentile %.1f ms, longest %.1f ms (ending %.0f ms "
                "after the start)\n",
                gaps[gaps.size() / 2], gaps[gaps.size() * 99 / 100], longest, longestEnd);
    if (!deleteFile("probe-shot.png")) {
        std::printf("probe-shot.png could not be deleted\n");
    }
    shutDown();
    return dings == 1 ? 0 : 1;
}
