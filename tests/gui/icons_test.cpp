// The built-in icons decode to the sizes and colours the menus and the
// window need.

#include <gtest/gtest.h>

#include "app/command_table.h"
#include "platform/image_file.h"
#include "resources/icons.h"

namespace {

constexpr int kCommandIds[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 13, 14, 16, 17, 18, 19, 20, 21};
constexpr int kZoomIds[] = {19, 20, 21};

// A linear search of kZoomIds.
bool isZoom(int commandId)
{
    return std::find(std::begin(kZoomIds), std::end(kZoomIds), commandId) != std::end(kZoomIds);
}

// PNG colour type 3: an indexed-colour image.
bool isIndexedPng(const std::vector<std::uint8_t>& png)
{
    // In the PNG layout, the 8-byte signature is followed by the IHDR chunk's 4-byte length and
    // 4-byte type, then its width, height and bit depth. That puts the colour type at byte 25. The
    // size check keeps the read in range.
    return png.size() > 25 && png[25] == 3;
}

struct PixelCounts {
    int transparent = 0;
    int grey = 0;
    int coloured = 0;
};

// Reads four bytes per pixel with alpha last, so it expects Rgba32. Each pixel must be fully
// transparent or fully opaque. An opaque pixel with equal red, green and blue counts as grey; any
// other counts as coloured.
PixelCounts countPixels(const Image& image)
{
    PixelCounts counts;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = pixelAt(image, x, y);
            if (p[3] == 0) {
                ++counts.transparent;
            } else {
                EXPECT_EQ(p[3], 255) << x << ", " << y;
                ++(p[0] == p[1] && p[1] == p[2] ? counts.grey : counts.coloured);
            }
        }
    }
    return counts;
}

TEST(IconsTest, CommandIconsAreGreyOn16x16WithATransparentBackground)
{
    for (int commandId : kCommandIds) {
        SCOPED_TRACE(commandId);
        const std::vector<std::uint8_t>& png = commandIconPng(commandId);
        EXPECT_TRUE(isIndexedPng(png));
        Image icon;
        ASSERT_TRUE(decodePng(png.data(), png.size(), icon));
        EXPECT_EQ(icon.width, 16);
        EXPECT_EQ(icon.height, 16);
        ASSERT_EQ(icon.format, PixelFormat::Rgba32);
        PixelCounts counts = countPixels(icon);
        EXPECT_GT(counts.transparent, 0);
        EXPECT_GT(counts.grey, 0);
        // Only the zoom digits carry colour.
        EXPECT_EQ(counts.coloured > 0, isZoom(commandId));
    }
    // Identifiers outside the list, including those in its gaps, give an empty PNG.
    EXPECT_TRUE(commandIconPng(0).empty());
    EXPECT_TRUE(commandIconPng(8).empty());
    EXPECT_TRUE(commandIconPng(22).empty());
}

TEST(IconsTest, ApplicationIconComesInFourSizes)
{
    for (int size : {16, 24, 32, 48}) {
        const std::vector<std::uint8_t>& png = appIconPng(size);
        EXPECT_TRUE(isIndexedPng(png));
        Image icon;
        ASSERT_TRUE(decodePng(png.data(), png.size(), icon)) << size;
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        PixelCounts counts = countPixels(icon);
        EXPECT_GT(counts.transparent, 0);
        EXPECT_GT(counts.coloured, 0);
    }
    // Only the four sizes above exist; any other size gives an empty PNG.
    for (int size : {0, 8, 20, 64}) {
        EXPECT_TRUE(appIconPng(size).empty()) << size;
    }
}

}  // namespace
