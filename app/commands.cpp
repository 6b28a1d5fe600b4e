#include "app/commands.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "app/command_ids.h"
#include "app/document_view.h"
#include "app/new_map_dialog.h"
#include "app/ui_ids.h"
#include "document/edit_history.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "flows/file_outcome.h"
#include "flows/map_file_flow.h"
#include "edit/pen_square.h"
#include "edit/view_refresh.h"
#include "platform/files.h"
#include "shell/gui.h"
#include "shell/ui.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/tileset.h"

namespace {

// When the editor was built, as the About box shows it.
constexpr std::int64_t kBuildTime = 1360019526;
constexpr const char* kBuildDatePattern = "%dd/%mm/%yy %hhh%ii";

constexpr const char* kUnsavedQuestion = "Current map isn't saved. Do it now ?";

// Runs the save that a Yes to an unsaved-map question asked for; true when the
// map was saved. A failed write or a cancelled dialog leaves it Modified, and
// the command that asked must then stop rather than lose the changes.
bool saveAskedFor(void (*save)())
{
    save();
    return gDocumentState != DocumentState::Modified;
}

// Sets the zoom, its buttons and the canvas size, and draws the view anew;
// false when the visible part of the view cannot be made.
bool showAtZoom(int zoom)
{
    gEditor.zoom = zoom;
    setToolButtonPressed(kCommandZoom1, zoom == 1);
    setToolButtonPressed(kCommandZoom2, zoom == 2);
    setToolButtonPressed(kCommandZoom3, zoom == 3);
    // The view is made anew, not followed at the old zoom, when the canvas
    // takes its new size.
    invalidateView();
    resizeCanvas(kMapCanvas, gMapImage.width * zoom, gMapImage.height * zoom);
    fitMapWheelStep();
    return refreshView(mapViewInput());
}

void appendTwoDigits(std::string& text, int value)
{
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
}

}  // namespace

void newMap()
{
    if (gDocumentState == DocumentState::Modified) {
        MessageAnswer answer = messageBox("Error", "Current map isn't saved, do it now ?",
                                          MessageButtons::YesNoCancel);
        if (answer == MessageAnswer::Yes && !saveAskedFor(saveCurrentMap)) {
            return;
        }
        if (answer != MessageAnswer::Cancel) {
            closeDocumentView();
            runNewMapDialog();
        }
    } else {
        runNewMapDialog();
    }
    if (gDocumentState != DocumentState::NoMap) {
        showNewDocument();
    }
}

void openMap()
{
    std::string path = openFileDialog("Open...", kMapFolder, kMapFilter);
    if (path.empty()) {
        return;
    }
    FileInfo file = queryFile(path);
    if (file.kind != FileKind::File || file.size <= 0) {
        messageBox("Erreur FileSize()", "Impossible d'ouvrir le fichier.", MessageButtons::Ok);
        printFailureReason(path, file.kind == FileKind::File
                                     ? "the file is empty, so it holds no map"
                                     : "cannot read the file: " +
                                           (file.kind == FileKind::Folder ? systemErrorText(EISDIR) : file.reason));
        return;
    }
    if (gDocumentState == DocumentState::Modified &&
        messageBox("Error", kUnsavedQuestion, MessageButtons::YesNo) == MessageAnswer::Yes &&
        !saveAskedFor(saveMapAs)) {
        return;
    }
    if (gDocumentState != DocumentState::NoMap) {
        closeDocumentView();
    }
    if (loadMapFile(path)) {
        showNewDocument();
        tellOfRecoveryCopy(path);
    }
}

void closeMap()
{
    if (mayDiscardMap()) {
        closeDocumentView();
    }
}

bool mayDiscardMap()
{
    return gDocumentState != DocumentState::Modified ||
           messageBox("Error", kUnsavedQuestion, MessageButtons::YesNo) != MessageAnswer::Yes ||
           saveAskedFor(saveCurrentMap);
}

void selectTool(Tool tool)
{
    // A square still pending when the tool changes is committed now, so a
    // later stroke can never bring back a stale preview.
    if (gEditor.activeTool == Tool::Square && tool != Tool::Square &&
        !(gEditor.squareAnchor == kNoSquareAnchor)) {
        commitSquare();
        endEditStep();
    }
    setToolButtonPressed(kCommandPen, tool == Tool::Pen);
    setToolButtonPressed(kCommandSquare, tool == Tool::Square);
    setToolButtonPressed(kCommandFill, tool == Tool::Fill);
    gEditor.activeTool = tool;
}

void selectZoom(int zoom)
{
    const int previous = gEditor.zoom;
    // One message, also when the previous zoom cannot be shown again either.
    if (!showAtZoom(zoom)) {
        showAtZoom(previous);
        reportMapViewFailure();
    }
}

void zoomWithWheel(int notches, int x, int y)
{
    const int before = gEditor.zoom;
    const int zoom = std::clamp(before + notches, 1, 3);
    if (zoom == before) {
        return;
    }
    const PixelPoint origin = canvasOrigin(kMapScroller);
    selectZoom(zoom);
    if (gEditor.zoom != zoom) {
        return;  // refused
    }
    // The same cell, and the same place inside it, lands under the pointer.
    const int edgeBefore = kTileSize * before;
    const int edgeAfter = kTileSize * zoom;
    auto zoomed = [&](int position) {
        return position / edgeBefore * edgeAfter + position % edgeBefore * zoom / before;
    };
    scrollCanvasOrigin(kMapScroller, {origin.x + x - zoomed(x), origin.y + y - zoomed(y)});
}

void toggleGrid()
{
    gEditor.gridVisible = gEditor.gridVisible + 1;
    if (gEditor.gridVisible == 2) {
        gEditor.gridVisible = 0;
    }
    setMenuItemChecked(kCommandGrid, gEditor.gridVisible == 1);
    invalidateView();
    showMapView(false);
}

std::string formatUtcTime(std::int64_t secondsSinceEpoch, const std::string& pattern)
{
    std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    gmtime_r(&time, &utc);
    struct Field {
        const char* code;
        int value;
    };
    const Field fields[] = {
        {"%dd", utc.tm_mday},
        {"%mm", utc.tm_mon + 1},
        {"%yy", utc.tm_year % 100},
        {"%hh", utc.tm_hour},
        {"%ii", utc.tm_min},
    };
    std::string text;
    std::size_t i = 0;
    while (i < pattern.size()) {
        bool replaced = false;
        for (const Field& field : fields) {
            if (pattern.compare(i, 3, field.code) == 0) {
                appendTwoDigits(text, field.value);
                i += 3;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            text += pattern[i++];
        }
    }
    return text;
}

std::string aboutText()
{
    return "Fernwick Duskvale map editor v0.1 - " + formatUtcTime(kBuildTime, kBuildDatePattern) +
           " - drawn with care by the Tessellor team";
}

void showAbout()
{
    messageBox("About...", aboutText(), MessageButtons::Ok);
}
