// Progress of long work done inside an event's handler: after about a third
// of a second a bar at the right of the status bar and the busy cursor. Each
// report lets Qt repaint, but user input stays queued until the work is over,
// so the event loop sees it afterwards, as it would have without the bar.

#include <QApplication>
#include <QCursor>
#include <QProgressBar>
#include <QStatusBar>

#include <chrono>

#include "shell/qt_gui_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kShowAfter{330};
constexpr int kBarSteps = 1000;
constexpr int kBarWidth = 160;

struct WorkState {
    bool running = false;
    bool shown = false;
    Clock::time_point start;
};

WorkState gWork;

void showBar()
{
    gWork.shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (gGui.statusBar == nullptr) {
        return;
    }
    auto* bar = new QProgressBar(gGui.statusBar);
    bar->setRange(0, kBarSteps);
    bar->setFixedWidth(kBarWidth);
    bar->setTextVisible(false);
    gGui.statusBar->addPermanentWidget(bar);
    bar->show();
    gGui.workProgressBar = bar;
}

}  // namespace

void beginWorkOnWidgets()
{
    gWork.running = true;
    gWork.shown = false;
    gWork.start = Clock::now();
}

void showWorkOnWidgets(std::int64_t done, std::int64_t total)
{
    if (!gWork.running || gGui.app == nullptr) {
        return;
    }
    if (!gWork.shown && Clock::now() - gWork.start >= kShowAfter) {
        showBar();
    }
    if (gGui.workProgressBar != nullptr && total > 0) {
        gGui.workProgressBar->setValue(static_cast<int>(done * kBarSteps / total));
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void endWorkOnWidgets()
{
    if (gWork.shown) {
        delete gGui.workProgressBar;
        gGui.workProgressBar = nullptr;
        QApplication::restoreOverrideCursor();
    }
    gWork.running = false;
    gWork.shown = false;
}
