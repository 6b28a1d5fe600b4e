#include "platform/display.h"

namespace {

CanvasPresenter gPresenter = nullptr;

}  // namespace

void presentCanvas(CanvasId canvas, const Image& image, PixelRect changed)
{
    if (gPresenter != nullptr) {
        gPresenter(canvas, image, changed);
    }
}

void installCanvasPresenter(CanvasPresenter presenter)
{
    gPresenter = presenter;
}
