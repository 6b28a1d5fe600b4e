#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "platform/rect.h"

void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << "{" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << "}";
}

namespace {

// Edges are left out: rectangles that only touch share nothing, and an empty
// one is Rect{} whatever its corner; sides that reach the end of the int
// range neither overflow nor wrap.
TEST(RectTest, IntersectionAndBoundingRect)
{
    struct Case {
        Rect a;
        Rect b;
        Rect shared;
        Rect around;
    };
    const Case cases[] = {
        {{0, 0, 4, 3}, {2, 1, 4, 3}, {2, 1, 2, 2}, {0, 0, 6, 4}},
        {{0, 0, 4, 3}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 4, 3}},
        {{0, 0, 4, 3}, {4, 0, 2, 3}, {}, {0, 0, 6, 3}},     // touching on the right
        {{0, 0, 4, 3}, {0, 3, 4, 1}, {}, {0, 0, 4, 4}},     // touching below
        {{-5, -5, 2, 2}, {10, 10, 1, 1}, {}, {-5, -5, 16, 16}},
        {{0, 0, 4, 3}, {7, 7, 0, 5}, {}, {0, 0, 4, 3}},     // an empty one adds nothing
        {{3, 3, -2, 4}, {}, {}, {}},
        {{INT_MAX - 10, 0, 10, 1}, {INT_MAX - 4, 0, 100, 1}, {INT_MAX - 4, 0, 4, 1}, {INT_MAX - 10, 0, 106, 1}},
        // 2^31 + 1 wide around both: cut at the int range.
        {{INT_MIN, 0, INT_MAX, 1}, {-2, 0, 3, 1}, {-2, 0, 1, 1}, {INT_MIN, 0, INT_MAX, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " and " + testing::PrintToString(c.b));
        EXPECT_EQ(intersection(c.a, c.b), c.shared);
        EXPECT_EQ(intersection(c.b, c.a), c.shared);
        EXPECT_EQ(boundingRect(c.a, c.b), c.around);
        EXPECT_EQ(boundingRect(c.b, c.a), c.around);
    }
    EXPECT_TRUE(contains(Rect{2, 3, 2, 1}, 3, 3));
    EXPECT_FALSE(contains(Rect{2, 3, 2, 1}, 4, 3));
    EXPECT_FALSE(contains(Rect{2, 3, 2, 1}, 2, 4));
    EXPECT_EQ(rectBetween(5, 5, 5, 9), Rect{});
    EXPECT_EQ(rectBetween(-3, 2, 4, 3), (Rect{-3, 2, 7, 1}));
}

}  // namespace
