#pragma once
// Keeps the recovery copy of a Modified map up to date while the editor runs,
// so that an end it cannot catch (kill -9, the out-of-memory killer, a crash,
// a lost display, a power cut) loses at most the last seconds of editing.
//
// The copy is the run's own file, named as recovery_copy.h names copies and
// never the map's file. The event loop only brings a snapshot of the cells up
// to date, copying the rows changed since that snapshot was last made; a
// worker thread writes it with the safe replacement of a save, flushed to
// disk, one write at a time, a newer snapshot taking the place of one not yet
// started.

#include <chrono>
#include <string>

#include "platform/result.h"

// The copy is written once editing has paused this long...
constexpr std::chrono::milliseconds kRecoveryPause{2000};
// ...and, during editing that goes on, at least this long after the first
// change it does not hold; never during a stroke.
constexpr std::chrono::milliseconds kRecoveryLongestWait{30000};

// Run by the event loop after every event and every idle pass: with a
// Modified map, takes a snapshot for the copy when its time has come; with a
// Saved map or none (saved, undone back to the saved point, closed, replaced),
// removes the run's copy.
void tendRecoveryCopy();

// Takes a snapshot of the map now and hands it to the worker: all that the
// event loop spends on a copy.
void queueRecoveryCopy();

// The copy is no longer wanted (its map was saved, its changes discarded, or
// the editor quits normally): a snapshot not yet written is dropped, a write
// in progress is waited for, and the copy is deleted when this run wrote it.
// A file this run did not write is never deleted.
void dropRecoveryCopy();

// The last act of a run ended from outside: waits for a write in progress,
// then writes the map as it is now to the run's copy (a fresh one when there
// is none yet) on this thread, and sets `path` to it ("" on failure).
Result writeFinalRecoveryCopy(std::string& path);

// A copy that could not be written: true once, with its path and the reason,
// until a copy is written again.
bool takeRecoveryFailure(std::string& path, std::string& reason);
