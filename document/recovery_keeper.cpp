/*
 * Keeps the run's recovery copy in step with a Modified map across two threads. The event loop's
 * tendRecoveryCopy watches the map's change count, and once edits pause or have waited long
 * enough, queueRecoveryCopy refreshes a reused Snapshot and leaves it as the Writer's pending
 * work. A detached worker, started on the first queue, takes pending snapshots one at a time,
 * writes each outside the mutex and records the outcome. dropRecoveryCopy and
 * writeFinalRecoveryCopy first discard pending work and wait out the write in progress.
 */
#include "document/recovery_keeper.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "document/edit_history.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "document/recovery_copy.h"
#include "document/recovery_writer.h"
#include "platform/files.h"

namespace {

using Clock = std::chrono::steady_clock;

// The loop's side: the run's copy and what it holds.
std::string gCopyPath;
std::optional<std::uint64_t> gCopiedChangeCount;
// Changes that no snapshot holds: since when, and the last one.
bool gUncopied = false;
std::uint64_t gSeenChangeCount = 0;
Clock::time_point gFirstUncopied;
Clock::time_point gLastChange;

// Records the outcome of a write to `path`; called under the mutex.
void noteWrite(Writer& w, const std::string& path, const Result& written)
{
    // Only the first failure after a success is stored and flagged, so a copy failing on every
    // snapshot is reported once; a success clears `failing`, so a later failure is told again.
    if (written) {
        w.writtenPath = path;
        w.failing = false;
        return;
    }
    if (!w.failing) {
        w.failing = true;
        w.failureToTell = true;
        w.failurePath = path;
        w.failureReason = written.reason;
    }
}

Result writeMap(const std::string& path, const MapDocument& map)
{
    try {
        return replaceFile(path, encodeMapFile(map));
    } catch (const std::bad_alloc&) {
        return failure("cannot write the file: not enough memory");
    }
}

void writeSnapshots()
{
    Writer& w = writer();
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.changed.wait(lock, [&w] { return w.pending != nullptr; });
        std::unique_ptr<Snapshot> snapshot = std::move(w.pending);
        const std::string path = w.pendingPath;
        w.busy = true;
        // The write runs unlocked so the loop can queue a newer snapshot meanwhile; `busy` is what
        // stopWriting and the probe wait on instead.
        lock.unlock();
        const Result written = writeMap(path, snapshot->map);
        lock.lock();
        w.busy = false;
        noteWrite(w, path, written);
        if (w.spare == nullptr) {
            w.spare = std::move(snapshot);
        }
        w.changed.notify_all();
    }
}

// Drops the snapshot not yet started and waits for the write in progress;
// `lock` holds the mutex.
void stopWriting(Writer& w, std::unique_lock<std::mutex>& lock)
{
    // The dropped snapshot is kept as spare when there is none; its syncedAt stays valid, so the
    // next refresh copies only rows changed since.
    if (w.pending != nullptr && w.spare == nullptr) {
        w.spare = std::move(w.pending);
    }
    w.pending.reset();
    w.changed.wait(lock, [&w] { return !w.busy; });
}

// Brings the snapshot's cells up to the map's: only the rows that changed
// since it was last brought up to date, unless it holds another map.
void updateSnapshot(Snapshot& snapshot)
{
    MapDocument& copy = snapshot.map;
    const TileGrid& tiles = gDocument.tiles;
    copy.name = gDocument.name;
    copy.width = gDocument.width;
    copy.height = gDocument.height;
    if (!snapshot.syncedAt || copy.tiles.width != tiles.width || copy.tiles.height != tiles.height ||
        copy.tiles.cells.size() != tiles.cells.size()) {
        // Reset before the full copy, so a copy that throws bad_alloc midway leaves the snapshot
        // marked for another full copy.
        snapshot.syncedAt.reset();
        copy.tiles = tiles;
    } else {
        const std::size_t rowCells = static_cast<std::size_t>(std::max(tiles.width, 0));
        for (int y = 0; y < tiles.height; ++y) {
            // With width 100, a row 3 changed after syncedAt copies cells 300 to 399 and nothing
            // else.
            if (rowChangeCount(y) > *snapshot.syncedAt) {
                const auto row = tiles.cells.begin() + static_cast<std::ptrdiff_t>(y * rowCells);
                std::copy(row, row + static_cast<std::ptrdiff_t>(rowCells),
                          copy.tiles.cells.begin() + static_cast<std::ptrdiff_t>(y * rowCells));
            }
        }
    }
    snapshot.syncedAt = mapChangeCount();
}

}  // namespace

Writer& writer()
{
    // Never deleted, so no destructor runs at exit while the detached worker may still wait on its
    // mutex.
    static Writer* shared = new Writer;
    return *shared;
}

void tendRecoveryCopy()
{
    if (gDocumentState != DocumentState::Modified) {
        if (!gCopyPath.empty() || gCopiedChangeCount || gUncopied) {
            dropRecoveryCopy();
        }
        return;
    }
    const Clock::time_point now = Clock::now();
    const std::uint64_t changes = mapChangeCount();
    if (!gUncopied) {
        if (gCopiedChangeCount && *gCopiedChangeCount == changes) {
            return;
        }
        gUncopied = true;
        gFirstUncopied = now;
        gLastChange = now;
        gSeenChangeCount = changes;
    } else if (changes != gSeenChangeCount) {
        gSeenChangeCount = changes;
        gLastChange = now;
    }
    // Edits every second from t=0 keep moving gLastChange, so the copy is queued at about t=30s by
    // the longest wait; edits that stop at t=5s queue it at about t=7s.
    if (gEditor.strokeActive ||
        (now - gLastChange < kRecoveryPause && now - gFirstUncopied < kRecoveryLongestWait)) {
        return;
    }
    queueRecoveryCopy();
}

void queueRecoveryCopy()
{
    Writer& w = writer();
    // Recorded before the write happens, so tendRecoveryCopy does not queue this same change count
    // again.
    gCopiedChangeCount = mapChangeCount();
    gUncopied = false;
    // The path is chosen once per Modified stretch and kept until dropRecoveryCopy, so each later
    // snapshot replaces the same file.
    if (gCopyPath.empty()) {
        gCopyPath = recoveryCopyPath(gDocument, std::time(nullptr));
    }
    if (gCopyPath.empty()) {
        std::lock_guard lock(w.mutex);
        noteWrite(w, gDocument.path.empty() ? gDocument.name : gDocument.path,
                  failure("every name for a recovery copy is taken"));
        return;
    }
    std::unique_ptr<Snapshot> snapshot;
    {
        std::lock_guard lock(w.mutex);
        // The spare is preferred; otherwise a pending snapshot the worker has not taken yet is
        // reclaimed and refreshed, since the newer one replaces it anyway.
        snapshot = w.spare != nullptr ? std::move(w.spare) : std::move(w.pending);
    }
    try {
        if (snapshot == nullptr) {
            snapshot = std::make_unique<Snapshot>();
        }
        updateSnapshot(*snapshot);
    } catch (const std::bad_alloc&) {
        std::lock_guard lock(w.mutex);
        noteWrite(w, gCopyPath, failure("cannot write the file: not enough memory"));
        return;
    }
    std::lock_guard lock(w.mutex);
    w.pending = std::move(snapshot);
    w.pendingPath = gCopyPath;
    if (!w.started) {
        std::thread(writeSnapshots).detach();
        w.started = true;
    }
    w.changed.notify_all();
}

void dropRecoveryCopy()
{
    Writer& w = writer();
    std::string written;
    {
        std::unique_lock lock(w.mutex);
        stopWriting(w, lock);
        written = std::move(w.writtenPath);
        w.writtenPath.clear();
    }
    if (!written.empty()) {
        // Gone already is as good as deleted.
        [[maybe_unused]] const Result deleted = deleteFile(written);
    }
    gCopyPath.clear();
    gCopiedChangeCount.reset();
    gUncopied = false;
}

Result writeFinalRecoveryCopy(std::string& path)
{
    Writer& w = writer();
    // The mutex stays held throughout, so the idle worker cannot start another write; the live
    // document is written, not a snapshot.
    std::unique_lock lock(w.mutex);
    stopWriting(w, lock);
    Result written;
    if (gCopyPath.empty()) {
        written = writeRecoveryCopy(std::time(nullptr), path);
        gCopyPath = path;
    } else {
        written = writeMap(gCopyPath, gDocument);
        path = written ? gCopyPath : std::string();
    }
    if (written) {
        w.writtenPath = path;
    }
    return written;
}

bool takeRecoveryFailure(std::string& path, std::string& reason)
{
    Writer& w = writer();
    std::lock_guard lock(w.mutex);
    if (!w.failureToTell) {
        return false;
    }
    w.failureToTell = false;
    path = w.failurePath;
    reason = w.failureReason;
    return true;
}
