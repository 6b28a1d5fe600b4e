#include "platform/display.h"

#include <cstring>
#include <utility>

namespace {

CanvasPresenter gPresenter = nullptr;
CanvasAreaQuery gAreaQuery = nullptr;
CanvasAreaListener gAreaListener = nullptr;

}  // namespace

void presentCanvas(CanvasId canvas, const Image& image, PixelRect area, PixelRect changed)
{
    if (gPresenter != nullptr) {
        gPresenter(canvas, image, area, changed);
    }
}

PixelRect visibleCanvasArea(CanvasId canvas)
{
    return gAreaQuery != nullptr ? gAreaQuery(canvas) : kWholeCanvas;
}

void installCanvasPresenter(CanvasPresenter presenter, CanvasAreaQuery visibleArea)
{
    gPresenter = presenter;
    gAreaQuery = visibleArea;
}

void canvasAreaChanged(CanvasId canvas)
{
    if (gAreaListener != nullptr) {
        gAreaListener(canvas);
    }
}

void listenToCanvasAreas(CanvasAreaListener listener)
{
    gAreaListener = listener;
}

bool cutCanvasPicture(const Image& image, PixelRect area, PixelRect rect, Image& out)
{
    Image cut;
    if (!createImage(cut, rect.width, rect.height, PixelFormat::Rgb24)) {
        return false;
    }
    std::memset(cut.pixels.data(), 0xFF, cut.pixels.size());
    const std::int64_t areaRight = std::int64_t{area.x} + area.width;
    const std::int64_t areaBottom = std::int64_t{area.y} + area.height;
    const bool hasPixels = !isEmpty(image);
    for (int row = 0; row < rect.height && hasPixels; ++row) {
        const std::int64_t y = std::int64_t{rect.y} + row;
        if (y < area.y || y >= areaBottom) {
            continue;
        }
        for (int column = 0; column < rect.width; ++column) {
            const std::int64_t x = std::int64_t{rect.x} + column;
            if (x < area.x || x >= areaRight) {
                continue;
            }
            const int imageX = static_cast<int>(((x % image.width) + image.width) % image.width);
            const int imageY = static_cast<int>(((y % image.height) + image.height) % image.height);
            std::memcpy(pixelAt(cut, column, row), pixelAt(image, imageX, imageY), 3);
        }
    }
    out = std::move(cut);
    return true;
}
