/*
 * Keeps the presenter, area query and area listener that the shell installs in file-scope pointers
 * and forwards each call to them. With none installed, presenting does nothing and the visible
 * area is the whole canvas.
 */
#include "platform/display.h"

namespace {

CanvasPresenter gPresenter = nullptr;
CanvasAreaQuery gAreaQuery = nullptr;
CanvasAreaListener gAreaListener = nullptr;

}  // namespace

void presentCanvas(CanvasId canvas, const Image& image, Rect area, Rect changed)
{
    if (gPresenter != nullptr) {
        gPresenter(canvas, image, area, changed);
    }
}

Rect visibleCanvasArea(CanvasId canvas)
{
    return gAreaQuery != nullptr ? gAreaQuery(canvas) : kWholeCanvas;
}

void installCanvasPresenter(CanvasPresenter presenter, CanvasAreaQuery visibleArea)
{
    // Both are replaced together, so a presenter never pairs with the area query of an earlier
    // install.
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

