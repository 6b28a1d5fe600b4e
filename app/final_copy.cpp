#include "app/final_copy.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/map_document.h"
#include "document/recovery_keeper.h"
#include "platform/result.h"
#include "shell/gui.h"

namespace {

// The exit() handler is in place.
bool gExitWatched = false;
// The event loop runs: an end now is not a normal one.
bool gEditing = false;

// A Modified map is written to the run's recovery copy, whose path goes to
// standard error. The process is ending: a line that standard error cannot
// take has nowhere else to go, so the results of those writes are not looked at.
void writeFinalCopy()
{
    if (gDocumentState != DocumentState::Modified) {
        return;
    }
    std::string copy;
    if (Result written = writeFinalRecoveryCopy(copy); !written) {
        std::fprintf(stderr, "tessellor: the unsaved map could not be written to a recovery copy: %s\n",
                     written.reason.c_str());
    } else {
        std::fprintf(stderr, "tessellor: unsaved map written to the recovery copy %s\n", copy.c_str());
    }
    std::fflush(stderr);
}

// Ended from outside (logout, kill, Ctrl+C): the final copy first.
void endOnSignal(int signal)
{
    writeFinalCopy();
    endBySignal(signal);
}

// The toolkit ends the process with exit() when the display's connection
// breaks: the final copy is written on the way out.
void writeFinalCopyAtExit()
{
    if (gEditing) {
        gEditing = false;
        writeFinalCopy();
    }
}

}  // namespace

void watchAbnormalEnds()
{
    watchEndingSignals(endOnSignal);
    static const bool exitWatched = std::atexit(writeFinalCopyAtExit) == 0;
    gExitWatched = exitWatched;
}

void beginEditing()
{
    gEditing = gExitWatched;
}

void endEditing()
{
    gEditing = false;
}
