#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/cell_ring.h"
#include "tests/render/pixel_expectations.h"

namespace {

// Every pixel of `rect` lands in exactly one piece, at (x mod width, y mod
// height) of the ring, and every piece lies inside the ring.
TEST(CellRingTest, PiecesCoverTheRectangleWrappedOnceEach)
{
    constexpr int kWidth = 5;
    constexpr int kHeight = 4;
    const Rect rects[] = {
        {1, 1, 3, 2},    // inside, no wrap
        {3, 0, 5, 4},    // across the right edge
        {0, 2, 5, 4},    // across the bottom edge
        {7, 6, 5, 4},    // past both, a whole ring's worth
        {10, 12, 2, 1},  // a whole number of rings away
        {4, 3, 1, 1},    // the last pixel
    };
    for (const Rect& rect : rects) {
        SCOPED_TRACE(testing::PrintToString(rect));
        std::vector<int> hits(static_cast<std::size_t>(rect.width) * rect.height, 0);
        forEachRingPiece(rect, kWidth, kHeight, [&](Rect piece, int ringX, int ringY) {
            EXPECT_FALSE(isEmpty(piece));
            EXPECT_GE(ringX, 0);
            EXPECT_GE(ringY, 0);
            EXPECT_LE(ringX + piece.width, kWidth);
            EXPECT_LE(ringY + piece.height, kHeight);
            for (int y = piece.y; y < piece.y + piece.height; ++y) {
                for (int x = piece.x; x < piece.x + piece.width; ++x) {
                    ASSERT_TRUE(contains(rect, x, y));
                    EXPECT_EQ(ringX + x - piece.x, x % kWidth);
                    EXPECT_EQ(ringY + y - piece.y, y % kHeight);
                    ++hits[static_cast<std::size_t>(y - rect.y) * rect.width + (x - rect.x)];
                }
            }
        });
        EXPECT_EQ(hits, std::vector<int>(hits.size(), 1));
    }
}

// A cell keeps its slot while it stays in the window, however the window
// moves, and the cells of a window never share a slot.
TEST(CellRingTest, CellsKeepTheirSlotAsTheWindowMoves)
{
    CellRing ring;
    ring.slotsWide = 6;
    ring.slotsHigh = 4;
    const Rect windows[] = {{0, 0, 6, 4}, {1, 0, 6, 4}, {7, 2, 5, 3}, {6, 1, 6, 4}, {20, 13, 2, 2}, {19, 13, 6, 4}};
    for (const Rect& window : windows) {
        SCOPED_TRACE(testing::PrintToString(window));
        placeWindow(ring, window);
        std::vector<int> used(24, 0);
        for (int y = window.y; y < window.y + window.height; ++y) {
            for (int x = window.x; x < window.x + window.width; ++x) {
                const Cell slot = slotOf(ring, x, y);
                EXPECT_EQ(slot, (Cell{x % 6, y % 4})) << x << "," << y;
                ++used[static_cast<std::size_t>(slot.y) * 6 + slot.x];
            }
        }
        for (int count : used) {
            EXPECT_LE(count, 1);
        }
    }
}

// The flags follow their cells: set once each, kept for the cells that stay
// in a moved window, cleared for those that leave it (whose slots the cells
// that come in take), and all cleared at once.
TEST(CellRingTest, ChangeFlagsFollowTheirCells)
{
    CellRing ring;
    ring.slotsWide = 4;
    ring.slotsHigh = 3;
    ASSERT_TRUE(resetChangeFlags(ring));
    placeWindow(ring, Rect{2, 1, 4, 3});
    const std::vector<Cell> flagged = {{2, 1}, {5, 3}, {3, 2}};
    for (const Cell& cell : flagged) {
        EXPECT_FALSE(isChanged(ring, cell.x, cell.y));
        EXPECT_TRUE(flagChanged(ring, cell.x, cell.y));
        EXPECT_TRUE(isChanged(ring, cell.x, cell.y));
        EXPECT_FALSE(flagChanged(ring, cell.x, cell.y));
    }
    EXPECT_EQ(ring.changedCells, flagged);
    EXPECT_FALSE(isChanged(ring, 4, 1));

    // One column right: (2, 1) leaves, and (6, 1) takes its slot unflagged.
    const Rect moved{3, 1, 4, 3};
    clearChangesOutside(ring, moved);
    placeWindow(ring, moved);
    EXPECT_EQ(ring.changedCells, (std::vector<Cell>{{5, 3}, {3, 2}}));
    EXPECT_EQ(slotOf(ring, 6, 1), (Cell{2, 1}));
    EXPECT_FALSE(isChanged(ring, 6, 1));
    EXPECT_TRUE(isChanged(ring, 5, 3));
    EXPECT_TRUE(isChanged(ring, 3, 2));

    clearChanges(ring);
    EXPECT_TRUE(ring.changedCells.empty());
    EXPECT_EQ(ring.changed, std::vector<std::uint8_t>(12, 0));
}

}  // namespace
