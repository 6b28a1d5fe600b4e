#include "document/edit_history.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "document/map_document.h"

namespace {

static_assert(kMaxMapSide <= (1 << 15), "a cell position fits the 15 bits of CellChange");
static_assert(sizeof(CellChange) == 12, "a recorded cell takes 12 bytes");

// The room the history first takes, in changes, and the most it takes.
constexpr std::size_t kFirstRoom = 256;
constexpr std::size_t kRoomLimit = kEditHistoryLimitBytes / sizeof(CellChange);

// Every step, oldest first; the steps taken back follow those on the map.
std::vector<CellChange> gChanges;
// Changes [0, gDone) are on the map.
std::size_t gDone = 0;
// A step is being made, from gOpenStart on.
bool gStepOpen = false;
std::size_t gOpenStart = 0;
// Memory ran out while this step was made: the rest of it is not recorded.
bool gRecordingLost = false;
// The value of gDone at which the map matches its file; none once that point
// is gone (dropped, or replaced by a new edit after an undo).
std::optional<std::size_t> gSaved = 0;

void forgetSteps()
{
    gChanges = std::vector<CellChange>{};
    gDone = 0;
    gStepOpen = false;
    gOpenStart = 0;
}

// Drops the oldest steps, a quarter of the changes or a little more, keeping
// the step being made whole; false when there is no older step to drop.
bool dropOldestSteps()
{
    const std::size_t keepFrom = gStepOpen ? gOpenStart : gDone;
    std::size_t cut = std::max<std::size_t>(gChanges.size() / 4, 1);
    while (cut < keepFrom && !gChanges[cut].startsStep) {
        ++cut;
    }
    cut = std::min(cut, keepFrom);
    if (cut == 0) {
        return false;
    }
    gChanges.erase(gChanges.begin(), gChanges.begin() + static_cast<std::ptrdiff_t>(cut));
    gDone -= cut;
    gOpenStart -= std::min(gOpenStart, cut);
    if (gSaved && *gSaved < cut) {
        gSaved.reset();
    } else if (gSaved) {
        *gSaved -= cut;
    }
    return true;
}

// Room for one more change: the buffer doubles up to the limit, then the
// oldest steps make way. A step that alone fills the limit is still kept
// whole. Throws std::bad_alloc when memory cannot be had.
void makeRoomForChange()
{
    const std::size_t capacity = gChanges.capacity();
    if (gChanges.size() < capacity) {
        return;
    }
    std::size_t room = std::min(std::max(capacity * 2, kFirstRoom), kRoomLimit);
    if (room <= capacity) {
        if (dropOldestSteps()) {
            return;
        }
        room = capacity + capacity / 2;
    }
    gChanges.reserve(room);
}

void setCell(std::uint32_t x, std::uint32_t y, std::int32_t tile)
{
    if (isOnMap(gDocument, static_cast<int>(x), static_cast<int>(y))) {
        gDocument.tiles.at(static_cast<int>(x), static_cast<int>(y)) = tile;
    }
}

// Saved exactly at the point that matches the file.
void updateDocumentState()
{
    gDocumentState = gSaved && *gSaved == gDone ? DocumentState::Saved : DocumentState::Modified;
}

std::span<const CellChange> changesBetween(std::size_t start, std::size_t end)
{
    return std::span<const CellChange>(gChanges.data() + start, end - start);
}

}  // namespace

void writeTile(int x, int y, std::int32_t tile)
{
    std::int32_t& cell = gDocument.tiles.at(x, y);
    if (cell == tile) {
        return;
    }
    const std::int32_t before = cell;
    cell = tile;
    if (gRecordingLost) {
        return;
    }
    const bool startsStep = !gStepOpen;
    if (startsStep) {
        gChanges.erase(gChanges.begin() + static_cast<std::ptrdiff_t>(gDone), gChanges.end());
        if (gSaved && *gSaved > gDone) {
            gSaved.reset();
        }
        gStepOpen = true;
        gOpenStart = gDone;
    }
    try {
        makeRoomForChange();
        gChanges.push_back(CellChange{static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                      startsStep ? 1U : 0U, before, tile});
        gDone = gChanges.size();
    } catch (const std::bad_alloc&) {
        // Undo can no longer bring back a state the map was in: nothing to undo.
        forgetSteps();
        gSaved.reset();
        gRecordingLost = true;
    }
}

void endEditStep()
{
    gStepOpen = false;
    gRecordingLost = false;
}

void clearEditHistory()
{
    forgetSteps();
    gRecordingLost = false;
    gSaved = 0;
}

void markHistorySaved()
{
    endEditStep();
    gSaved = gDone;
}

std::span<const CellChange> undoEditStep()
{
    endEditStep();
    if (gDocumentState == DocumentState::NoMap || gDone == 0) {
        return {};
    }
    const std::size_t end = gDone;
    std::size_t start = end - 1;
    while (start > 0 && !gChanges[start].startsStep) {
        --start;
    }
    for (std::size_t i = end; i-- > start;) {
        setCell(gChanges[i].x, gChanges[i].y, gChanges[i].before);
    }
    gDone = start;
    updateDocumentState();
    return changesBetween(start, end);
}

std::span<const CellChange> redoEditStep()
{
    endEditStep();
    if (gDocumentState == DocumentState::NoMap || gDone == gChanges.size()) {
        return {};
    }
    const std::size_t start = gDone;
    std::size_t end = start + 1;
    while (end < gChanges.size() && !gChanges[end].startsStep) {
        ++end;
    }
    for (std::size_t i = start; i < end; ++i) {
        setCell(gChanges[i].x, gChanges[i].y, gChanges[i].after);
    }
    gDone = end;
    updateDocumentState();
    return changesBetween(start, end);
}

std::size_t editHistoryBytes()
{
    return gChanges.capacity() * sizeof(CellChange);
}
