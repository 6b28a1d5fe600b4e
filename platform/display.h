#pragma once
// Showing an off-screen image on a canvas. The drawing code hands its pixels
// over here; the desktop shell installs the presenter that puts them on
// screen. Without one nothing is shown.

#include "platform/image.h"

// A canvas is known by the number the application gave it when creating it.
using CanvasId = int;

using CanvasPresenter = void (*)(CanvasId canvas, const Image& image, PixelRect changed);

// Shows `image` on the canvas, top-left at (0, 0). Only `changed` differs from
// what the canvas showed before; the image must stay alive and unchanged until
// the next call for that canvas (the canvas paints from it without a copy).
void presentCanvas(CanvasId canvas, const Image& image, PixelRect changed);

// Installs the presenter (nullptr removes it).
void installCanvasPresenter(CanvasPresenter presenter);
