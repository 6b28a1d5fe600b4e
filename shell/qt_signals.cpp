// Ending the editor from outside: SIGTERM, SIGINT and SIGHUP. The signal
// handler only writes the signal's number into a pipe; the toolkit watches the
// pipe, so the editor's own handler runs from event processing, whether the
// main loop polls or a message box, file dialog or child dialog runs its own
// loop.

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "shell/gui.h"
#include "shell/qt_gui_state.h"

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

int gSignalPipe[2] = {-1, -1};
QSocketNotifier* gSignalNotifier = nullptr;
void (*gEndingHandler)(int) = nullptr;

extern "C" void noteEndingSignal(int signal)
{
    int savedErrno = errno;
    unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t written = write(gSignalPipe[1], &number, 1);
    errno = savedErrno;
}

void takeEndingSignal()
{
    unsigned char number = 0;
    if (read(gSignalPipe[0], &number, 1) == 1 && gEndingHandler != nullptr) {
        gEndingHandler(number);
    }
}

// A signal ignored when the editor started (a background job's SIGINT) stays ignored.
bool ignoredAtStart(int signal)
{
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

bool watchEndingSignals(void (*handler)(int signal))
{
    if (gGui.app == nullptr || handler == nullptr) {
        return false;
    }
    if (gSignalPipe[0] < 0 && pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    gEndingHandler = handler;
    if (gSignalNotifier == nullptr) {
        gSignalNotifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read);
        QObject::connect(gSignalNotifier, &QSocketNotifier::activated, takeEndingSignal);
    }
    struct sigaction action {};
    action.sa_handler = noteEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kEndingSignals) {
        if (!ignoredAtStart(signal)) {
            sigaction(signal, &action, nullptr);
        }
    }
    return true;
}

void stopWatchingEndingSignals()
{
    if (gEndingHandler == nullptr) {
        return;
    }
    for (int signal : kEndingSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == noteEndingSignal) {
            std::signal(signal, SIG_DFL);
        }
    }
    delete gSignalNotifier;
    gSignalNotifier = nullptr;
    gEndingHandler = nullptr;
}

void endBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}
