// The edit history's bounds: past its limit it drops the oldest steps and
// keeps the newest whole, and a step it cannot record leaves nothing to undo
// rather than a history that no longer matches the map; and the change counts
// that tell which rows of the map changed since a moment.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/edit_history.h"
#include "document/map_document.h"
#include "tests/support/allocation_faults.h"

namespace {

constexpr int kSide = kMaxMapSide;

// One step that writes `tile` into every cell of the map.
void paintWholeMap(std::int32_t tile)
{
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            writeTile(x, y, tile);
        }
    }
    endEditStep();
}

bool wholeMapIs(std::int32_t tile)
{
    for (std::int32_t cell : gDocument.tiles.cells) {
        if (cell != tile) {
            return false;
        }
    }
    return true;
}

class EditHistoryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        failNextAllocationOf(0);
        gDocument = MapDocument{};
        closeDocument();
        clearEditHistory();
    }
};

TEST_F(EditHistoryTest, PastItsLimitTheHistoryDropsTheOldestStepsAndKeepsTheNewest)
{
    ASSERT_TRUE(createNewMap("big", kSide, kSide));
    // Each step changes every cell of the largest map: 12 MiB of history.
    constexpr int kSteps = 9;
    markHistorySaved();
    for (std::int32_t tile = 1; tile <= kSteps; ++tile) {
        paintWholeMap(tile);
        EXPECT_LE(editHistoryBytes(), kEditHistoryLimitBytes) << "after step " << tile;
    }
    markDocumentEdited();

    // The newest steps come back one by one, each whole; the oldest are gone,
    // and with them the state that matched the file.
    std::int32_t tile = kSteps;
    while (!undoEditStep().empty()) {
        --tile;
        ASSERT_TRUE(wholeMapIs(tile)) << "undone to " << tile;
        EXPECT_EQ(gDocumentState, DocumentState::Modified);
    }
    EXPECT_GT(tile, 0) << "nothing was dropped";
    EXPECT_LE(tile, kSteps - 4) << "too little was kept";
    while (!redoEditStep().empty()) {
        ++tile;
    }
    EXPECT_EQ(tile, kSteps);
    EXPECT_TRUE(wholeMapIs(kSteps));
}

// Steps of odd sizes, so that the oldest leave in the middle of a block, and a
// save between them that stays inside what is kept: the point that matches
// the file moves with the steps dropped before it, and undo lands on it.
TEST_F(EditHistoryTest, TrimmingKeepsThePointThatMatchesTheFile)
{
    ASSERT_TRUE(createNewMap("big", kSide, kSide));
    // Step i writes tile i + 1 into the first sizes[i] cells, every one of
    // them a change. The first four fit the limit together; the save follows
    // them, and the steps after it drop the first three.
    const std::vector<int> sizes = {1'000'003, 999'999, 1'048'575, 1'000'001, 1'048'573,
                                    1'048'571, 777'777, 1'031'113, 1'021};
    constexpr int kSavedAfter = 4;
    constexpr int kDropped = 3;
    auto expectedAfter = [&sizes](int steps) {
        std::vector<std::int32_t> cells(static_cast<std::size_t>(kSide) * kSide, 0);
        for (int i = 0; i < steps; ++i) {
            std::fill_n(cells.begin(), sizes[static_cast<std::size_t>(i)], i + 1);
        }
        return cells;
    };
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        for (int cell = 0; cell < sizes[static_cast<std::size_t>(i)]; ++cell) {
            writeTile(cell % kSide, cell / kSide, i + 1);
        }
        endEditStep();
        markDocumentEdited();
        if (i + 1 == kSavedAfter) {
            markDocumentSaved("big.map");
        }
    }
    ASSERT_LE(editHistoryBytes(), kEditHistoryLimitBytes);

    int steps = static_cast<int>(sizes.size());
    while (!undoEditStep().empty()) {
        --steps;
        ASSERT_EQ(gDocument.tiles.cells, expectedAfter(steps)) << "undone to step " << steps;
        EXPECT_EQ(gDocumentState, steps == kSavedAfter ? DocumentState::Saved : DocumentState::Modified)
            << "undone to step " << steps;
    }
    EXPECT_EQ(steps, kDropped) << "the steps dropped";
    ASSERT_FALSE(redoEditStep().empty());
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(gDocument.tiles.cells, expectedAfter(kSavedAfter));
    ASSERT_FALSE(redoEditStep().empty());
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
}

TEST_F(EditHistoryTest, AStepThatCannotBeRecordedLeavesNothingToUndo)
{
    ASSERT_TRUE(createNewMap("small", 12, 8));
    writeTile(0, 0, 1);
    endEditStep();
    // The history takes its room in blocks of 1,024 changes. When the first
    // cannot be had, the edit still happens but nothing is left to undo.
    clearEditHistory();
    failNextAllocationOf(1024 * sizeof(CellChange));
    writeTile(1, 0, 2);
    writeTile(2, 0, 2);
    endEditStep();
    markDocumentEdited();
    EXPECT_EQ(gDocument.tiles.at(1, 0), 2);
    EXPECT_EQ(gDocument.tiles.at(2, 0), 2);
    EXPECT_TRUE(undoEditStep().empty());
    EXPECT_EQ(gDocument.tiles.at(1, 0), 2);

    // The next edit is recorded again, and undoing it lands on no saved state.
    writeTile(3, 0, 4);
    endEditStep();
    const EditStepChanges undone = undoEditStep();
    EXPECT_EQ(undone.end - undone.first, 1U);
    EXPECT_EQ(gDocument.tiles.at(3, 0), 0);
    EXPECT_EQ(gDocument.tiles.at(2, 0), 2);
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
}

// A copy of the rows whose count grew since it was made, laid over the cells
// as they were then, gives the map as it is now; after every kind of change.
TEST_F(EditHistoryTest, RowChangeCountsNameEveryRowChangedSinceAMoment)
{
    ASSERT_TRUE(createNewMap("m", 12, 8));
    std::vector<std::int32_t> copy = gDocument.tiles.cells;
    std::uint64_t copiedAt = mapChangeCount();
    auto catchUp = [&copy, &copiedAt] {
        std::vector<int> rows;
        for (int y = 0; y < 8; ++y) {
            if (rowChangeCount(y) > copiedAt) {
                rows.push_back(y);
                std::copy(gDocument.tiles.cells.begin() + y * 12, gDocument.tiles.cells.begin() + (y + 1) * 12,
                          copy.begin() + y * 12);
            }
        }
        copiedAt = mapChangeCount();
        EXPECT_EQ(copy, gDocument.tiles.cells);
        return rows;
    };
    writeTile(3, 2, 7);
    writeTile(4, 5, 7);
    writeTile(4, 5, 7);  // no change
    endEditStep();
    EXPECT_EQ(catchUp(), (std::vector<int>{2, 5}));
    writeTile(0, 7, 1);
    endEditStep();
    EXPECT_EQ(catchUp(), (std::vector<int>{7}));
    EXPECT_EQ(catchUp(), std::vector<int>{});
    EXPECT_FALSE(undoEditStep().empty());
    EXPECT_FALSE(undoEditStep().empty());
    EXPECT_EQ(catchUp(), (std::vector<int>{2, 5, 7}));
    EXPECT_FALSE(redoEditStep().empty());
    EXPECT_EQ(catchUp(), (std::vector<int>{2, 5}));
    // Another map: every row counts as changed.
    const std::uint64_t before = mapChangeCount();
    ASSERT_TRUE(createNewMap("n", 12, 8));
    EXPECT_GT(mapChangeCount(), before);
    for (int y = 0; y < 8; ++y) {
        EXPECT_GT(rowChangeCount(y), before) << "row " << y;
    }
}

}  // namespace
