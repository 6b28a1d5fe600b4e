#pragma once
// Showing an off-screen image on a canvas. The drawing code hands its pixels
// over here; the desktop shell installs the presenter that puts them on
// screen and says which part of each canvas the screen shows. Without one
// nothing is shown and the whole of every canvas counts as shown.

#include "platform/image.h"
#include "platform/rect.h"

// A canvas is known by the number the application gave it when creating it.
using CanvasId = int;

using CanvasPresenter = void (*)(CanvasId canvas, const Image& image, Rect area,
                                 Rect changed);
using CanvasAreaQuery = Rect (*)(CanvasId canvas);
using CanvasAreaListener = void (*)(CanvasId canvas);

// The part of a canvas that no screen limits: from (0, 0) as far as an image goes.
constexpr Rect kWholeCanvas{0, 0, 1 << 30, 1 << 30};

// Shows the canvas pixels of `area` from `image`: canvas pixel (x, y) of the
// area is image pixel (x mod width, y mod height), so a picture that follows a
// scrolled canvas wraps around its image instead of moving its pixels. Only
// `changed` (inside `area`) differs from what the canvas showed before; the
// image must stay alive and unchanged until the next call for that canvas
// (the canvas paints from it without a copy). Where the screen shows the
// canvas outside `area`, it shows white.
void presentCanvas(CanvasId canvas, const Image& image, Rect area, Rect changed);

// The part of the canvas on screen, in canvas pixels (it may reach past the
// canvas); kWholeCanvas when no presenter tells.
Rect visibleCanvasArea(CanvasId canvas);

// Installs the presenter and its answer to visibleCanvasArea (nullptr removes them).
void installCanvasPresenter(CanvasPresenter presenter, CanvasAreaQuery visibleArea);

// The shell calls this when the part of a canvas on screen has changed (a
// scroll, a resize of the canvas or of what holds it), before the screen
// paints the newly shown part: the listener presents what is now in view.
void canvasAreaChanged(CanvasId canvas);

// The drawing code that follows the visible part of its canvas (nullptr: none).
void listenToCanvasAreas(CanvasAreaListener listener);

