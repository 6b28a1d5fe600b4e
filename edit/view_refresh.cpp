#include "edit/view_refresh.h"

#include <algorithm>

#include "document/editor_state.h"
#include "document/map_document.h"
#include "render/map_image.h"
#include "shell/ui.h"

namespace {

// A failure has been reported and no view has shown since: a stroke over a
// view that cannot be made does not ask for OK at every cell.
bool gFailureReported = false;

// Reports a view that could not be made; returns `shown`.
bool reportUnlessShown(bool shown)
{
    if (shown) {
        gFailureReported = false;
    } else if (!gFailureReported) {
        gFailureReported = true;
        reportMapViewFailure();
    }
    return shown;
}

}  // namespace

ViewInput mapViewInput(std::optional<Rect> box)
{
    return ViewInput{&gMapImage, gEditor.zoom, gEditor.gridVisible != 0, box, visibleViewPart()};
}

Rect hoverBox()
{
    return Rect{gEditor.hoverCell.x, gEditor.hoverCell.y, 1, 1};
}

bool createMapPicture()
{
    invalidateView();
    return createMapImage(gDocument.width, gDocument.height);
}

bool drawMapCell(int x, int y)
{
    if (!isOnMap(gDocument, x, y) || !drawCell(gDocument.tiles, x, y)) {
        return false;
    }
    markCellChanged(x, y);
    return true;
}

int drawMapCellRun(int x, int y, int count)
{
    const int left = std::max(x, 0);
    if (!isOnMap(gDocument, left, y)) {
        return 0;
    }
    const int drawn = drawCellRun(gDocument.tiles, left, y, std::min(x + count, gDocument.width) - left);
    for (int cx = left; cx < left + drawn; ++cx) {
        markCellChanged(cx, y);
    }
    return drawn;
}

bool redrawMapPicture()
{
    if (isOnMap(gDocument, 0, 0) && drawAllCells(gDocument.tiles)) {
        invalidateView();
    }
    return refreshView(mapViewInput());
}

bool showMapView(bool withCursor)
{
    return reportUnlessShown(refreshView(mapViewInput(withCursor ? std::optional<Rect>(hoverBox()) : std::nullopt)));
}

bool showMapViewWithBox(Rect box)
{
    return reportUnlessShown(refreshView(mapViewInput(box)));
}

void reportMapViewFailure()
{
    messageBox("CreateImage() error", "Can't show the map at this zoom.", MessageButtons::Ok);
}
