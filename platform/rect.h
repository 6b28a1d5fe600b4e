#pragma once
// A rectangle of pixels or cells: x and y its top-left, width and height its
// size, its right and bottom edges (x + width, y + height) left out. Empty
// when width or height is 0 or less. Edges are worked out in 64 bits, so a
// rectangle that reaches to the end of the int range gives no overflow.

#include <algorithm>
#include <cstdint>
#include <limits>

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

constexpr bool isEmpty(Rect rect)
{
    return rect.width <= 0 || rect.height <= 0;
}

constexpr std::int64_t rightOf(Rect rect)
{
    return std::int64_t{rect.x} + rect.width;
}

constexpr std::int64_t bottomOf(Rect rect)
{
    return std::int64_t{rect.y} + rect.height;
}

constexpr bool contains(Rect rect, std::int64_t x, std::int64_t y)
{
    return x >= rect.x && x < rightOf(rect) && y >= rect.y && y < bottomOf(rect);
}

// The rectangle from (left, top) to (right, bottom), edges left out; Rect{}
// when it is empty. Its sides are cut at the int range.
constexpr Rect rectBetween(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    if (left >= right || top >= bottom) {
        return Rect{};
    }
    constexpr std::int64_t kLow = std::numeric_limits<int>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<int>::max();
    left = std::clamp(left, kLow, kHigh);
    top = std::clamp(top, kLow, kHigh);
    return Rect{static_cast<int>(left), static_cast<int>(top),
                static_cast<int>(std::min(right - left, kHigh)), static_cast<int>(std::min(bottom - top, kHigh))};
}

// What `a` and `b` share; Rect{} when they share nothing.
constexpr Rect intersection(Rect a, Rect b)
{
    return rectBetween(std::max<std::int64_t>(a.x, b.x), std::max<std::int64_t>(a.y, b.y),
                       std::min(rightOf(a), rightOf(b)), std::min(bottomOf(a), bottomOf(b)));
}

// The smallest rectangle around `a` and `b`; an empty one adds nothing.
constexpr Rect boundingRect(Rect a, Rect b)
{
    if (isEmpty(a)) {
        return isEmpty(b) ? Rect{} : b;
    }
    if (isEmpty(b)) {
        return a;
    }
    return rectBetween(std::min<std::int64_t>(a.x, b.x), std::min<std::int64_t>(a.y, b.y),
                       std::max(rightOf(a), rightOf(b)), std::max(bottomOf(a), bottomOf(b)));
}
