#pragma once
// The map view shown after what changed it, and the message when it cannot be
// made.

#include "render/map_view.h"

// Brings the map view up to date and shows it, with the cursor box when
// `withCursor`; false when it cannot be made (too large to allocate), which is
// then reported, once until a view shows again, as a zoom that cannot be
// shown is.
bool showMapView(bool withCursor);
// The same with the cursor box's outlines around the whole of `box`.
bool showMapViewWithBox(const CellBox& box);

// messageBox("CreateImage() error", "Can't show the map at this zoom."): the
// map's picture or its view at this zoom cannot be made.
void reportMapViewFailure();
