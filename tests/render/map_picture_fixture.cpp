/*
 * SetUp and TearDown bracket each map picture test: the canvas mirror starts after the editor
 * reset and stops before the map image, view and sheet are released.
 */
#include "tests/render/map_picture_fixture.h"

#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/tileset.h"
#include "tests/render/pixel_expectations.h"

void MapPictureTest::SetUp()
{
    resetEditorState();
    gEditor.zoom = 1;
    startCanvasMirror();
    showViewOn(kMapCanvas);
}

void MapPictureTest::TearDown()
{
    stopCanvasMirror();
    releaseImage(gMapImage);
    releaseView();
    releaseTileset();
}
