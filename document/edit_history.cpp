#include "document/edit_history.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "document/map_document.h"

namespace {

static_assert(kMaxMapSide <= (1 << 15), "a cell position fits the 15 bits of CellChange");
static_assert(sizeof(CellChange) == 12, "a recorded cell takes 12 bytes");

// The changes are kept in blocks of a fixed size: the history grows without
// copying what it holds, each page of it is touched once, and the oldest
// steps leave a block at a time. Every block but the last is full.
constexpr std::size_t kBlockChanges = 1024;
using Block = std::vector<CellChange>;

std::vector<Block> gBlocks;
// Where change 0 lies in the first block, and how many changes there are.
std::size_t gFirstOffset = 0;
std::size_t gCount = 0;
// Changes [0, gDone) are on the map; the steps taken back follow them.
std::size_t gDone = 0;
// A step is being made, from gOpenStart on.
bool gStepOpen = false;
std::size_t gOpenStart = 0;
// Memory ran out while this step was made: the rest of it is not recorded.
bool gRecordingLost = false;
// The value of gDone at which the map matches its file; none once that point
// is gone (dropped, or replaced by a new edit after an undo).
std::optional<std::size_t> gSaved = 0;
std::uint64_t gChangeCount = 0;
// Per row, gChangeCount at its last change; rows past the end have none since
// gClearedAt.
std::vector<std::uint64_t> gRowChanges;
std::uint64_t gClearedAt = 0;

// A record made whole from its three words. Stored field by field, the
// bit-fields would be read from the record's memory before they are written:
// a stall on every cache line of the history not touched before.
constexpr CellChange packChange(std::uint32_t x, std::uint32_t y, bool startsStep, std::int32_t before,
                                std::int32_t after)
{
    return std::bit_cast<CellChange>(std::array<std::uint32_t, 3>{
        x | y << 15 | std::uint32_t{startsStep} << 30, static_cast<std::uint32_t>(before),
        static_cast<std::uint32_t>(after)});
}
// clang (14) cannot yet bit_cast into bit-fields at compile time; the g++
// build checks the layout, which the platform ABI fixes for both.
#ifndef __clang__
static_assert(packChange(kMaxMapSide - 1, 5, true, -7, 9).x == kMaxMapSide - 1 &&
                  packChange(3, kMaxMapSide - 1, false, -7, 9).y == kMaxMapSide - 1 &&
                  packChange(3, 5, true, -7, 9).startsStep == 1 && packChange(3, 5, true, -7, 9).before == -7 &&
                  packChange(3, 5, true, -7, 9).after == 9,
              "packChange lays the words out as the bit-fields lie");
#endif

CellChange& changeAt(std::size_t index)
{
    const std::size_t place = gFirstOffset + index;
    return gBlocks[place / kBlockChanges][place % kBlockChanges];
}

void forgetSteps()
{
    gBlocks = std::vector<Block>{};
    gFirstOffset = 0;
    gCount = 0;
    gDone = 0;
    gStepOpen = false;
    gOpenStart = 0;
}

// Keeps the first `count` changes; the blocks past them are released.
void keepChanges(std::size_t count)
{
    if (count == 0) {
        forgetSteps();
        return;
    }
    gCount = count;
    const std::size_t held = gFirstOffset + count;
    gBlocks.resize((held + kBlockChanges - 1) / kBlockChanges);
    gBlocks.back().resize(held - (gBlocks.size() - 1) * kBlockChanges);
}

// Drops the oldest steps, a block's worth of changes or a little more, keeping
// the step being made whole; false when there is no older step to drop. Only
// a change being recorded makes room, so a step is always being made here.
bool dropOldestSteps()
{
    std::size_t cut = std::min(kBlockChanges, gCount);
    while (cut < gOpenStart && !changeAt(cut).startsStep) {
        ++cut;
    }
    cut = std::min(cut, gOpenStart);
    if (cut == 0) {
        return false;
    }
    const std::size_t emptied = (gFirstOffset + cut) / kBlockChanges;
    gBlocks.erase(gBlocks.begin(), gBlocks.begin() + static_cast<std::ptrdiff_t>(emptied));
    gFirstOffset = (gFirstOffset + cut) % kBlockChanges;
    gCount -= cut;
    gDone -= cut;
    gOpenStart -= cut;
    if (gSaved && *gSaved < cut) {
        gSaved.reset();
    } else if (gSaved) {
        *gSaved -= cut;
    }
    return true;
}

// Room for one more change: a new block when the last is full, after the
// oldest steps have made way when the history would pass its limit. A step
// that alone fills the limit is still kept whole. Throws std::bad_alloc when
// memory cannot be had.
void makeRoomForChange()
{
    if (!gBlocks.empty() && gBlocks.back().size() < kBlockChanges) {
        return;
    }
    while (editHistoryBytes() + kBlockChanges * sizeof(CellChange) > kEditHistoryLimitBytes && dropOldestSteps()) {
    }
    Block block;
    block.reserve(kBlockChanges);
    gBlocks.push_back(std::move(block));
}

// Row `y` had `changes` cells changed.
void noteRowChanges(std::size_t y, std::size_t changes)
{
    gChangeCount += changes;
    if (y >= gRowChanges.size()) {
        gRowChanges.resize(std::max(y + 1, static_cast<std::size_t>(kMaxMapSide)), gClearedAt);
    }
    gRowChanges[y] = gChangeCount;
}

void setCell(std::uint32_t x, std::uint32_t y, std::int32_t tile)
{
    if (isOnMap(gDocument, static_cast<int>(x), static_cast<int>(y))) {
        gDocument.tiles.at(static_cast<int>(x), static_cast<int>(y)) = tile;
        noteRowChanges(y, 1);
    }
}

// Records that (x, y) changed from `before` to `after`, in the step being
// made: the first change of a step drops the steps that could have been
// redone. Nothing once memory ran out in this step.
void recordChange(int x, int y, std::int32_t before, std::int32_t after)
{
    if (gRecordingLost) {
        return;
    }
    const bool startsStep = !gStepOpen;
    if (startsStep) {
        keepChanges(gDone);
        if (gSaved && *gSaved > gDone) {
            gSaved.reset();
        }
        gStepOpen = true;
        gOpenStart = gDone;
    }
    try {
        makeRoomForChange();
    } catch (const std::bad_alloc&) {
        // Undo can no longer bring back a state the map was in: nothing to undo.
        forgetSteps();
        gSaved.reset();
        gRecordingLost = true;
        return;
    }
    gBlocks.back().push_back(
        packChange(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), startsStep, before, after));
    gDone = ++gCount;
}

// Saved exactly at the point that matches the file.
void updateDocumentState()
{
    markDocumentStepTaken(gSaved && *gSaved == gDone);
}

}  // namespace

void writeTile(int x, int y, std::int32_t tile)
{
    writeTileRun(x, y, 1, tile);
}

void writeTileRun(int x, int y, int count, std::int32_t tile)
{
    std::int32_t* cells = &gDocument.tiles.at(x, y);
    std::size_t changed = 0;
    for (int i = 0; i < count; ++i) {
        if (cells[i] != tile) {
            recordChange(x + i, y, cells[i], tile);
            cells[i] = tile;
            ++changed;
        }
    }
    if (changed > 0) {
        noteRowChanges(static_cast<std::size_t>(y), changed);
    }
}

void endEditStep()
{
    gStepOpen = false;
    gRecordingLost = false;
}

void clearEditHistory()
{
    gClearedAt = ++gChangeCount;
    gRowChanges.clear();
    forgetSteps();
    gRecordingLost = false;
    gSaved = 0;
}

void markHistorySaved()
{
    endEditStep();
    gSaved = gDone;
}

EditStepChanges undoEditStep()
{
    endEditStep();
    if (gDocumentState == DocumentState::NoMap || gDone == 0) {
        return {};
    }
    const std::size_t end = gDone;
    std::size_t first = end - 1;
    while (first > 0 && !changeAt(first).startsStep) {
        --first;
    }
    for (std::size_t i = end; i-- > first;) {
        const CellChange& change = changeAt(i);
        setCell(change.x, change.y, change.before);
    }
    gDone = first;
    updateDocumentState();
    return EditStepChanges{first, end};
}

EditStepChanges redoEditStep()
{
    endEditStep();
    if (gDocumentState == DocumentState::NoMap || gDone == gCount) {
        return {};
    }
    const std::size_t first = gDone;
    std::size_t end = first + 1;
    while (end < gCount && !changeAt(end).startsStep) {
        ++end;
    }
    for (std::size_t i = first; i < end; ++i) {
        const CellChange& change = changeAt(i);
        setCell(change.x, change.y, change.after);
    }
    gDone = end;
    updateDocumentState();
    return EditStepChanges{first, end};
}

const CellChange& editChange(std::size_t index)
{
    return changeAt(index);
}

std::uint64_t mapChangeCount()
{
    return gChangeCount;
}

std::uint64_t rowChangeCount(int y)
{
    const std::size_t row = static_cast<std::size_t>(y);
    return row < gRowChanges.size() ? gRowChanges[row] : gClearedAt;
}

// Every block holds room for kBlockChanges changes from when it is made.
std::size_t editHistoryBytes()
{
    return gBlocks.capacity() * sizeof(Block) + gBlocks.size() * kBlockChanges * sizeof(CellChange);
}
