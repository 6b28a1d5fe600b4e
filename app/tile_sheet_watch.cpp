/*
 * Watches the tile sheet file and reads it again after each change. gReportedReason lets each
 * failure reason be printed only once. watchTileSheet clears that reason. reloadTileSheet replaces
 * gTileset only when the new pixels differ, and redraws only while a map is open.
 */
#include "app/tile_sheet_watch.h"

#include <string>
#include <utility>

#include "app/document_view.h"
#include "app/ui_ids.h"
#include "document/map_document.h"
#include "flows/file_outcome.h"
#include "platform/image_file.h"
#include "render/tileset.h"
#include "shell/gui.h"

namespace {

// The reason last written on standard error; empty once the sheet read again.
std::string gReportedReason;

bool sameSheet(const Image& a, const Image& b)
{
    return a.width == b.width && a.height == b.height && a.format == b.format && a.pixels == b.pixels;
}

}  // namespace

void watchTileSheet()
{
    gReportedReason.clear();
    watchFile(kMainWindow, kTileSheetWatch, kTilesetPath, kSheetQuietMilliseconds);
}

void reloadTileSheet()
{
    Image sheet;
    if (Result read = loadImageFile(kTilesetPath, sheet); !read) {
        if (read.reason != gReportedReason) {
            gReportedReason = read.reason;
            printFailureReason(kTilesetPath, read.reason);
        }
        return;
    }
    gReportedReason.clear();
    // A sheet identical to the current one causes no tileset swap and no redraw.
    if (sameSheet(sheet, gTileset)) {
        return;
    }
    setTileset(std::move(sheet));
    if (gDocumentState != DocumentState::NoMap) {
        showNewTileSheet();
    }
}
