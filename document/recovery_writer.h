#pragma once
// What the recovery copy's event-loop side and its worker share, for the
// keeper (recovery_keeper.cpp) and for the probe that tests and benchmarks
// link (recovery_probe.h).

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "document/map_document.h"

// A copy of the map for the worker to write, and the map's change count
// when its cells were last brought up to date.
struct Snapshot {
    MapDocument map;
    std::optional<std::uint64_t> syncedAt;
};

// What the loop and the worker share, under `mutex`. It lives until the
// process ends, and so does the worker, which waits for work between writes.
struct Writer {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    // The newest snapshot not yet taken by the worker, and where it goes.
    std::unique_ptr<Snapshot> pending;
    std::string pendingPath;
    // The buffers of a snapshot already written, for the next one: copying
    // into cells that were written before costs no page faults.
    std::unique_ptr<Snapshot> spare;
    bool busy = false;
    // The copy this run wrote last; "" when it wrote none or deleted it.
    std::string writtenPath;
    // A failure is told once, until a write succeeds again.
    bool failing = false;
    bool failureToTell = false;
    std::string failurePath;
    std::string failureReason;
};

// The one Writer of the process.
Writer& writer();
