/*
 * Tests the image helpers: creating zero-filled images with padded rows, nearest-neighbour
 * resizing, cutting a rectangle, drawing one image onto another with or without alpha, lines, and
 * single pixel colours. Each test fills images with seeded random pixels, runs one operation, and
 * compares every channel with a small model of the expected result written in the test. channel()
 * reads the raw buffer through the stride, so the checks do not go through the accessors being
 * tested. Positions near INT_MIN and INT_MAX are computed in 64-bit in the models so that the
 * expected values themselves cannot overflow.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "platform/image.h"
#include "platform/image_probe.h"

namespace {

// An image of random pixels (alpha included), with a fixed seed per call site.
Image randomImage(int width, int height, PixelFormat format, unsigned seed)
{
    // Creation is checked here too, so a bad size at a call site fails the test instead of filling
    // an empty buffer.
    Image image;
    EXPECT_TRUE(createImage(image, width, height, format));
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        // Only width times the bytes per pixel are filled on each row; the padding at the end of a
        // row keeps its zeros.
        std::uint8_t* p = pixelAt(image, 0, y);
        for (int i = 0; i < width * bytesPerPixel(format); ++i) {
            p[i] = static_cast<std::uint8_t>(random());
        }
    }
    return image;
}

// Channel c of pixel (x, y), read straight from the buffer.
int channel(const Image& image, int x, int y, int c)
{
    // The index is computed in size_t, so a large row number times the stride cannot overflow int.
    return image.pixels[static_cast<std::size_t>(y) * image.stride +
                        static_cast<std::size_t>(x) * bytesPerPixel(image.format) + c];
}

// Compares every pixel with the expectation; stops at the first difference.
template <typename Expected>
void expectPixels(const Image& image, Expected expected)
{
    const int channels = bytesPerPixel(image.format);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const int want = expected(x, y, c);
                if (channel(image, x, y, c) != want) {
                    // Stopping at the first difference keeps a broken operation from producing
                    // thousands of failure lines.
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": got "
                                  << channel(image, x, y, c) << ", expected " << want;
                    return;
                }
            }
        }
    }
}

TEST(Image, CreateZeroFillsWithRowsPaddedToFourBytes)
{
    struct Case {
        int width;
        int height;
        PixelFormat format;
        std::size_t stride;
    };
    // The stride is width × bytes per pixel rounded up to a multiple of 4: 5 × 3 = 15 gives 16, 4
    // × 3 = 12 stays 12, 1 × 3 = 3 gives 4, and 5 × 4 = 20 stays 20.
    for (const Case& c : {Case{5, 3, PixelFormat::Rgb24, 16}, Case{4, 2, PixelFormat::Rgb24, 12},
                          Case{1, 1, PixelFormat::Rgb24, 4}, Case{5, 3, PixelFormat::Rgba32, 20}}) {
        Image image;
        ASSERT_TRUE(createImage(image, c.width, c.height, c.format));
        EXPECT_EQ(image.stride, c.stride);
        EXPECT_EQ(image.pixels.size(), c.stride * static_cast<std::size_t>(c.height));
        for (std::uint8_t byte : image.pixels) {
            ASSERT_EQ(byte, 0);
        }
    }
}

TEST(Image, CreateRefusesEmptyNegativeAndOversizedImages)
{
    struct Case {
        int width;
        int height;
    };
    // The list has zero and negative sizes, products that overflow int, and 20000 × 20000 at 4
    // bytes, which is 1.6 GB.
    for (const Case& c : {Case{0, 5}, Case{5, 0}, Case{-1, 5}, Case{5, -8}, Case{INT_MAX, INT_MAX},
                          Case{20000, 20000}, Case{INT_MAX, 1}}) {
        Image image;
        // The image is filled first so that the checks below show a refused create also clears
        // what was there before.
        ASSERT_TRUE(createImage(image, 2, 2, PixelFormat::Rgb24));
        EXPECT_FALSE(createImage(image, c.width, c.height, PixelFormat::Rgba32)) << c.width << " x " << c.height;
        EXPECT_TRUE(isEmpty(image));
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST(Image, ResizeNearestPicksTheSourcePixelOfEachDestinationPixel)
{
    struct Case {
        int width;
        int height;
    };
    for (PixelFormat format : {PixelFormat::Rgb24, PixelFormat::Rgba32}) {
        const Image source = randomImage(5, 3, format, 7);
        // The sizes grow, shrink, keep both sides, and reduce one side to a single pixel.
        for (const Case& c : {Case{15, 9}, Case{10, 3}, Case{7, 4}, Case{2, 2}, Case{5, 3}, Case{1, 1},
                              Case{13, 1}}) {
            Image destination;
            ASSERT_TRUE(resizeNearest(source, destination, c.width, c.height));
            ASSERT_EQ(destination.width, c.width);
            ASSERT_EQ(destination.height, c.height);
            ASSERT_EQ(destination.format, format);
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
            expectPixels(destination, [&](int x, int y, int ch) {
                // The source pixel is the destination coordinate scaled down and rounded down,
                // e.g. x = 6 at width 7 from width 5 gives 6 × 5 / 7 = 4.
                return channel(source, x * source.width / c.width, y * source.height / c.height, ch);
            });
        }
    }
}

TEST(Image, ResizeRefusesEmptySourceAndEmptySize)
{
    Image empty;
    Image destination;
    EXPECT_FALSE(resizeNearest(empty, destination, 4, 4));
    const Image source = randomImage(2, 2, PixelFormat::Rgb24, 1);
    EXPECT_FALSE(resizeNearest(source, destination, 0, 4));
    // A refused resize leaves the destination empty.
    EXPECT_TRUE(isEmpty(destination));
}

TEST(Image, CutRectZeroesWhatLiesOffTheSource)
{
    struct Case {
        int x;
        int y;
        int width;
        int height;
    };
    for (PixelFormat format : {PixelFormat::Rgb24, PixelFormat::Rgba32}) {
        const Image source = randomImage(6, 5, format, 11);
        // The cuts lie inside the source, overlap it, or lie wholly off it, and the INT_MIN and
        // INT_MAX - 1 origins would overflow if x + width were added in int.
        for (const Case& c : {Case{1, 1, 3, 2}, Case{-2, -3, 4, 5}, Case{4, 3, 5, 5}, Case{-1, -1, 8, 7},
                              Case{6, 0, 3, 3}, Case{-10, 2, 4, 2}, Case{0, 40, 8, 8}, Case{INT_MIN, INT_MIN, 3, 3},
                              Case{INT_MAX - 1, 0, 3, 3}}) {
            Image destination;
            ASSERT_TRUE(cutRect(source, c.x, c.y, c.width, c.height, destination));
            ASSERT_EQ(destination.format, format);
            SCOPED_TRACE(testing::Message() << "cut at " << c.x << ", " << c.y);
            expectPixels(destination, [&](int x, int y, int ch) {
                const std::int64_t sx = std::int64_t{c.x} + x;
                const std::int64_t sy = std::int64_t{c.y} + y;
                // Anything off the source reads as 0 in every channel, alpha included.
                const bool inside = sx >= 0 && sy >= 0 && sx < source.width && sy < source.height;
                return inside ? channel(source, static_cast<int>(sx), static_cast<int>(sy), ch) : 0;
            });
        }
    }
}

// Where (x, y) of the target lies in a source drawn at (left, top), if it does.
bool sourcePoint(const Image& source, int left, int top, int x, int y, int& sx, int& sy)
{
    // The 64-bit difference keeps the cases with INT_MIN and INT_MAX origins exact.
    const std::int64_t dx = std::int64_t{x} - left;
    const std::int64_t dy = std::int64_t{y} - top;
    if (dx < 0 || dy < 0 || dx >= source.width || dy >= source.height) {
        return false;
    }
    sx = static_cast<int>(dx);
    sy = static_cast<int>(dy);
    return true;
}

TEST(Image, DrawImageCopiesWithoutAlphaAndConvertsTheFormat)
{
    struct Case {
        PixelFormat source;
        PixelFormat target;
        int x;
        int y;
    };
    // Only the fourth case changes the format, from Rgb24 into Rgba32.
    for (const Case& c : {Case{PixelFormat::Rgb24, PixelFormat::Rgb24, 2, 1},
                          Case{PixelFormat::Rgb24, PixelFormat::Rgb24, -3, -2},
                          Case{PixelFormat::Rgb24, PixelFormat::Rgb24, 6, 5},
                          Case{PixelFormat::Rgb24, PixelFormat::Rgba32, 1, -1},
                          Case{PixelFormat::Rgb24, PixelFormat::Rgb24, 100, 0},
                          Case{PixelFormat::Rgb24, PixelFormat::Rgb24, INT_MIN, INT_MAX}}) {
        const Image source = randomImage(4, 3, c.source, 3);
        const Image before = randomImage(8, 6, c.target, 4);
        Image target = before;
        drawImage(source, target, c.x, c.y);
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        expectPixels(target, [&](int x, int y, int ch) {
            int sx = 0;
            int sy = 0;
            if (!sourcePoint(source, c.x, c.y, x, y, sx, sy)) {
                return channel(before, x, y, ch);
            }
            // A source without alpha is copied as it is; when the target has an alpha channel, it
            // is set to 255.
            return ch == 3 ? 255 : channel(source, sx, sy, ch);
        });
    }
}

TEST(Image, DrawImageBlendsAlphaIntoTheTargetAndKeepsTheTargetAlpha)
{
    for (PixelFormat targetFormat : {PixelFormat::Rgb24, PixelFormat::Rgba32}) {
        Image source = randomImage(5, 4, PixelFormat::Rgba32, 5);
        // The extremes of alpha must copy and keep exactly.
        pixelAt(source, 0, 0)[3] = 0;
        pixelAt(source, 1, 0)[3] = 255;
        const Image before = randomImage(7, 6, targetFormat, 6);
        Image target = before;
        drawImage(source, target, 3, -1);
        expectPixels(target, [&](int x, int y, int ch) {
            int sx = 0;
            int sy = 0;
            // The target's alpha channel is never blended: it keeps its old value, and pixels
            // outside the source are left as they were.
            if (!sourcePoint(source, 3, -1, x, y, sx, sy) || ch == 3) {
                return channel(before, x, y, ch);
            }
            const int a = channel(source, sx, sy, 3);
            // The blend rounds down, e.g. source 200, target 100 and alpha 128 give (25600 +
            // 12700) / 255 = 150.
            return (channel(source, sx, sy, ch) * a + channel(before, x, y, ch) * (255 - a)) / 255;
        });
    }
}

TEST(Image, DrawLineDrawsBothEndsClippedInEitherDirection)
{
    struct Case {
        int x1;
        int y1;
        int x2;
        int y2;
    };
    const Rgb colour{10, 200, 30};
    // The endpoints run in both directions, partly or wholly off the 7 × 5 image, reach the int
    // limits, or form a single point.
    for (const Case& c : {Case{1, 2, 6, 2}, Case{6, 2, 1, 2}, Case{3, 0, 3, 4}, Case{3, 4, 3, 0},
                          Case{-5, 1, 3, 1}, Case{2, -4, 2, 20}, Case{4, 4, 4, 4}, Case{-3, 3, -1, 3},
                          Case{0, 5, 7, 5}, Case{2, -1, 6, -1}, Case{INT_MIN, 3, INT_MAX, 3},
                          Case{INT_MAX, 2, INT_MIN, 2}, Case{5, INT_MAX, 5, INT_MIN}, Case{INT_MAX, 0, INT_MAX, 4},
                          Case{1, 1, 4, 4}}) {
        for (PixelFormat format : {PixelFormat::Rgb24, PixelFormat::Rgba32}) {
            const Image before = randomImage(7, 5, format, 9);
            Image image = before;
            drawLine(image, c.x1, c.y1, c.x2, c.y2, colour);
            SCOPED_TRACE(testing::Message() << "line " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
            // A single point is both horizontal and vertical. A line that is neither, as 1,1 to
            // 4,4, has no pixel the model counts as on it, so that case expects the image
            // unchanged.
            const bool horizontal = c.y1 == c.y2;
            const bool vertical = c.x1 == c.x2;
            expectPixels(image, [&](int x, int y, int ch) {
                const bool onLine =
                    (horizontal && y == c.y1 && x >= std::min(c.x1, c.x2) && x <= std::max(c.x1, c.x2)) ||
                    (vertical && x == c.x1 && y >= std::min(c.y1, c.y2) && y <= std::max(c.y1, c.y2));
                if (!onLine) {
                    return channel(before, x, y, ch);
                }
                // Drawn pixels get alpha 255; for Rgb24 only the first three values are compared.
                const int drawn[4] = {colour.r, colour.g, colour.b, 255};
                return drawn[ch];
            });
        }
    }
}

TEST(Image, PixelColourReadsAndWritesRgb)
{
    Image image;
    ASSERT_TRUE(createImage(image, 3, 2, PixelFormat::Rgba32));
    setPixelColour(image, 2, 1, Rgb{1, 2, 3});
    const Rgb read = pixelColour(image, 2, 1);
    EXPECT_EQ(read.r, 1);
    EXPECT_EQ(read.g, 2);
    EXPECT_EQ(read.b, 3);
    // Setting a colour also sets the alpha to 255.
    EXPECT_EQ(pixelAt(image, 2, 1)[3], 255);
    // A pixel never set reads 0, because creation zero-fills the buffer.
    EXPECT_EQ(pixelColour(image, 1, 1).r, 0);
}

}  // namespace
