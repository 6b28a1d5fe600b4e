/*
 * Blocks on the writer's condition until nothing is pending and no write is busy.
 */
#include "document/recovery_probe.h"

#include <mutex>

#include "document/recovery_writer.h"

void finishRecoveryWrites()
{
    Writer& w = writer();
    std::unique_lock lock(w.mutex);
    w.changed.wait(lock, [&w] { return w.pending == nullptr && !w.busy; });
}
