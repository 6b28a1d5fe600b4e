// Long seeded runs of random canvas events, palette clicks, tool, zoom and
// grid commands, undos and redos on small random maps. After every step the incrementally kept
// view, and what the canvas was given, must equal a view built from scratch,
// and with an opaque sheet the map image must equal a fresh picture of the
// map (of the preview while a square is pending).

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "app/ui_ids.h"
#include "edit/canvas_input.h"
#include "edit/palette_selection.h"
#include "edit/pen_square.h"
#include "edit/undo_redo.h"
#include "edit/view_refresh.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/palette_view.h"
#include "render/tileset.h"
#include "tests/edit/edit_fixture.h"
#include "tests/render/pixel_expectations.h"
#include "tests/support/reference_view.h"

namespace {

using K = CanvasEventKind;

// Row-by-row comparison of two RGB images, fast enough for every step.
bool sameRgb(const Image& a, const Image& b)
{
    if (a.width != b.width || a.height != b.height || a.format != b.format) {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(a.width) * 3;
    for (int y = 0; y < a.height; ++y) {
        if (std::memcmp(pixelAt(a, 0, y), pixelAt(b, 0, y), rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

class RandomEditTest : public EditTest {
protected:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    void openRandomMap()
    {
        const bool alpha = pick(0, 1) == 1;
        opaque = !alpha;
        openMap("r", pick(1, 14), pick(1, 10), makeSheet(pick(3, 12), pick(5, 50), alpha, pick(0, 1000)));
        for (std::int32_t& tile : gDocument.tiles.cells) {
            tile = pick(-1, 7);
        }
        redrawMapPicture();
        // Maps are opened by commands, which come after a stroke has ended.
        gEditor.strokeActive = false;
        gEditor.hoverCell = kNoHoverCell;
        boxShown = false;
    }

    // The view the editor must show after the event: the handler's rule
    // decides whether the last refresh drew the box, and where.
    void mapStep()
    {
        static const K kinds[] = {K::PointerMove, K::PointerMove, K::PointerMove, K::PointerMove, K::LeftDown,
                                  K::LeftDown,    K::LeftUp,      K::LeftUp,      K::RightDown,   K::RightUp,
                                  K::PointerEnter, K::PointerEnter, K::PointerLeave, K::DoubleClick, K::LeftClick,
                                  K::Wheel};
        const K kind = kinds[pick(0, static_cast<int>(std::size(kinds)) - 1)];
        const int edge = 8 * gEditor.zoom;
        const int viewWidth = gDocument.width * edge;
        const int viewHeight = gDocument.height * edge;
        const bool inside = pick(0, 9) < 8;
        const int x = inside ? pick(0, viewWidth - 1) : pick(-3 * edge, viewWidth + 2 * edge);
        const int y = inside ? pick(0, viewHeight - 1) : pick(-3 * edge, viewHeight + 2 * edge);
        deliver(kind, x, y);
        if (kind == K::LeftUp || kind == K::RightUp) {
            deliver(kind == K::LeftUp ? K::LeftClick : K::RightClick, x, y);
        }
    }

    void deliver(K kind, int x, int y)
    {
        const CanvasEvent event{kind, x, y};
        const bool stroking = gEditor.strokeActive;
        trackPointerInside(event);
        const Cell cell{x / (8 * gEditor.zoom), y / (8 * gEditor.zoom)};
        const bool onMap = gEditor.pointerInside && cell.x >= 0 && cell.y >= 0 && cell.x < gDocument.width &&
                           cell.y < gDocument.height;
        onMapCanvasEvent(event);
        if (!onMap || kind == K::LeftUp || (kind == K::RightUp && !stroking)) {
            boxShown = false;
        } else if (kind == K::LeftDown || stroking || kind == K::RightDown) {
            boxShown = true;
            box = cell;
        }
    }

    void paletteStep()
    {
        const int y = pick(-30, gTileset.height * 3 + 30);
        for (K kind : {K::LeftDown, K::LeftUp, K::LeftClick}) {
            const CanvasEvent event{kind, pick(0, 40), y};
            trackPointerInside(event);
            onPaletteCanvasEvent(event);
        }
    }

    // Undo or redo as the keys run them, never during a stroke; a step taken
    // shows the view without the box.
    void undoStep()
    {
        if (!gEditor.strokeActive && (pick(0, 2) == 0 ? redoEdit() : undoEdit()) > 0) {
            boxShown = false;
        }
    }

    // The commands as the event loop runs them: the pointer flag is cleared,
    // a pending square is committed before its tool is left.
    void commandStep()
    {
        gEditor.pointerInside = false;
        switch (pick(0, 2)) {
        case 0:
            if (gEditor.activeTool == Tool::Square && gEditor.squareAnchor != kNoSquareAnchor) {
                commitSquare();
            }
            gEditor.activeTool = static_cast<Tool>(pick(1, 3));
            break;
        case 1:
            gEditor.zoom = pick(1, 3);
            invalidateView();
            refreshView(mapViewInput());
            boxShown = false;
            break;
        default:
            gEditor.gridVisible ^= 1;
            invalidateView();
            refreshView(mapViewInput());
            boxShown = false;
            break;
        }
    }

    void checkStep(int step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        const Cell hover = gEditor.hoverCell;
        const bool hoverOnMap = isOnMap(gDocument, hover.x, hover.y);
        ASSERT_TRUE(hoverOnMap || hover == kNoHoverCell);
        ASSERT_TRUE(!gEditor.strokeActive || hoverOnMap);

        Image expected;
        ASSERT_TRUE(composeFullView(gMapImage, gEditor.zoom, gEditor.gridVisible != 0, boxShown, box, expected));
        ASSERT_TRUE(sameRgb(gViewRing.image, expected)) << samePixels(gViewRing.image, expected).message();
        ASSERT_TRUE(samePixels(mirroredCanvas(kMapCanvas), gViewRing.image));

        if (opaque) {
            const bool pending = gEditor.squareAnchor != kNoSquareAnchor;
            MapDocument shown = gDocument;
            if (pending) {
                ASSERT_EQ(gSquare.backup.cells, gDocument.tiles.cells);
                shown.tiles = gSquare.preview;
            }
            Image picture;
            ASSERT_TRUE(renderMapImage(shown, gTileset, picture));
            ASSERT_TRUE(sameRgb(gMapImage, picture)) << samePixels(gMapImage, picture).message();
        }
    }

    std::mt19937 random{20240611};
    bool opaque = true;
    bool boxShown = false;
    Cell box;
};

TEST_F(RandomEditTest, IncrementalViewAlwaysEqualsAFullRebuild)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        openRandomMap();
        for (int step = 0; step < 300; ++step) {
            const int action = pick(0, 99);
            if (action < 80) {
                mapStep();
            } else if (action < 88) {
                paletteStep();
            } else if (action < 96) {
                commandStep();
            } else if (action < 98) {
                gEditor.currentTile = pick(-2, 9);
            } else {
                undoStep();
            }
            checkStep(step);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

}  // namespace
