#include "edit/view_refresh.h"

#include "render/map_view.h"
#include "shell/ui.h"

namespace {

// A failure has been reported and no view has shown since: a stroke over a
// view that cannot be made does not ask for OK at every cell.
bool gFailureReported = false;

}  // namespace

bool showMapView(bool withCursor)
{
    const bool shown = withCursor ? refreshViewWithCursor() : refreshView();
    if (shown) {
        gFailureReported = false;
    } else if (!gFailureReported) {
        gFailureReported = true;
        reportMapViewFailure();
    }
    return shown;
}

void reportMapViewFailure()
{
    messageBox("CreateImage() error", "Can't show the map at this zoom.", MessageButtons::Ok);
}
