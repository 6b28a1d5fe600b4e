#include "edit/view_refresh.h"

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

bool showMapView(bool withCursor)
{
    return reportUnlessShown(withCursor ? refreshViewWithCursor() : refreshView());
}

bool showMapViewWithBox(const CellBox& box)
{
    return reportUnlessShown(refreshViewWithBox(box));
}

void reportMapViewFailure()
{
    messageBox("CreateImage() error", "Can't show the map at this zoom.", MessageButtons::Ok);
}
