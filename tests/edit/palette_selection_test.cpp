/*
 * Tests palette selection on a 24x60 palette whose rows are 24 pixels tall. Only a left click
 * while the pointer is flagged inside changes the current tile, and then the palette surface and
 * its canvas mirror show the new selection. Other event kinds, and a click while the flag is
 * cleared, leave the tile, the presents, the status text, the document state and the map view
 * alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ui_ids.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "shell/ui_script.h"
#include "tests/edit/edit_fixture.h"
#include "tests/render/pixel_expectations.h"

namespace {

using K = CanvasEventKind;

class PaletteSelectionTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        openMap("p", 12, 8, makeSheet(8, 20, false));  // tiles 0, 1 and half of 2
        gEditor.currentTile = 5;
    }
};

TEST_F(PaletteSelectionTest, LeftClickSelectsTheRowUnderThePointer)
{
    struct Case {
        int x;
        int y;
        int tile;
    };
    // The expected tile is y divided by 24 rounded toward zero, with x ignored: y -23 gives 0, y
    // -24 gives -1, y 72 gives 3 even past the sheet, and (100, 30) gives 1.
    const Case cases[] = {
        {0, 0, 0},  {23, 23, 0}, {5, 24, 1},  {20, 47, 1}, {0, 48, 2},  {23, 59, 2},
        {3, -23, 0}, {3, -24, -1}, {3, 60, 2}, {3, 72, 3},  {100, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        paletteEvent(K::LeftDown, c.x, c.y);
        paletteEvent(K::LeftUp, c.x, c.y);
        // A down and up alone never select; only the click that follows does.
        EXPECT_EQ(gEditor.currentTile, 5);
        paletteEvent(K::LeftClick, c.x, c.y);
        EXPECT_EQ(gEditor.currentTile, c.tile);
        const Image expected = expectedPalette(whiteImage(24, 60), sheet, c.tile);
        EXPECT_TRUE(samePixels(gPaletteSurface, expected));
        EXPECT_TRUE(samePixels(mirroredCanvas(kPaletteCanvas), expected));
        // Reset so the next case again starts from tile 5 and its down/up check holds.
        gEditor.currentTile = 5;
    }
}

TEST_F(PaletteSelectionTest, OtherEventsAndClicksWhileOutsideSelectNothing)
{
    setStatusText("status");
    const Image view = gViewRing.image;
    const int presents = presentCount(kPaletteCanvas);
    // Each kind is delivered at (4, 30), which a click would map to tile 1, so any selection by
    // these kinds would show.
    for (K kind : {K::PointerEnter, K::PointerMove, K::LeftDown, K::LeftUp, K::RightDown, K::RightUp,
                   K::RightClick, K::DoubleClick, K::Wheel}) {
        paletteEvent(kind, 4, 30);
    }
    EXPECT_EQ(gEditor.currentTile, 5);
    EXPECT_EQ(presentCount(kPaletteCanvas), presents);

    gEditor.pointerInside = false;  // cleared by the event loop
    paletteEvent(K::LeftClick, 4, 30);
    EXPECT_EQ(gEditor.currentTile, 5);
    paletteEvent(K::PointerLeave, 4, 30);
    paletteEvent(K::PointerEnter, 4, 30);
    paletteEvent(K::LeftClick, 4, 30);
    // Leave and enter set the inside flag again, so the same click now selects row 30 / 24 = 1.
    EXPECT_EQ(gEditor.currentTile, 1);

    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(lastStatusText(), "status");
    EXPECT_TRUE(samePixels(gViewRing.image, view));
}

}  // namespace
