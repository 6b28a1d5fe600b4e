/*
 * Runs the loop's steps over all pending events without sleeping, then tends the recovery copy
 * once.
 */
#include "app/event_loop_probe.h"

#include "app/event_loop_steps.h"

bool handlePendingEvents()
{
    bool handledAny = false;
    Event event;
    while (pollEvent(event)) {
        handleEvent(event);
        handledAny = true;
    }
    keepRecoveryCopy();
    return handledAny;
}

bool quitRequested()
{
    return gQuitRequested;
}
