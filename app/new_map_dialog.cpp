/*
 * Runs the modal new-map dialog: it builds the form, disables the main window and runs its own
 * event loop until Ok or Cancel. File-change events that arrive meanwhile are held back and posted
 * again after the dialog is destroyed, so the main loop still sees them. The map is created from
 * the spin values only on Ok with a non-empty name. A failure is reported only after the main
 * window is enabled and active again.
 */
#include "app/new_map_dialog.h"

#include <vector>

#include "app/ui_ids.h"
#include "document/map_document.h"
#include "shell/event_queue.h"
#include "shell/gui.h"
#include "shell/ui.h"

namespace {

void buildNewMapDialog()
{
    addDialogFrame({1, 1, 202, 38}, "Nom :");
    addDialogTextField(kNameField, {6, 16, 192, 20});
    addDialogFrame({1, 40, 202, 38}, "Dimensions :");
    addDialogLabel({6, 57, 42, 13}, "Largeur : ");
    addDialogSpinBox(kWidthSpin, {51, 54, 40, 20}, kMinNewMapWidth, kMaxNewMapSide,
                     kMinNewMapWidth);
    addDialogLabel({96, 57, 42, 13}, "Hauteur : ");
    addDialogSpinBox(kHeightSpin, {141, 54, 40, 20}, kMinNewMapHeight, kMaxNewMapSide,
                     kMinNewMapHeight);
    addDialogButton(kOkButton, {204, 1, 88, 24}, "Ok");
    addDialogButton(kCancelButton, {204, 26, 88, 24}, "Annuler");
    // Ok stays disabled until a name has been typed.
    setDialogWidgetEnabled(kOkButton, false);
}

Event waitForNextEvent()
{
    Event event;
    // Waits on the toolkit only when the queue is empty, so events already queued are taken first.
    while (!takeEvent(event)) {
        waitForToolkitEvents();
    }
    return event;
}

}  // namespace

void runNewMapDialog()
{
    if (!createDialog(kNewMapDialog, "Nouvelle carte", 293, 79)) {
        return;
    }
    buildNewMapDialog();
    showDialog();
    setMainWindowEnabled(false);

    bool nameGiven = false;
    bool okChosen = false;
    bool finished = false;
    // A file that changed meanwhile is seen to once the dialog has gone.
    std::vector<Event> fileChanges;
    while (!finished) {
        Event event = waitForNextEvent();
        if (event.kind == EventKind::FileChanged) {
            fileChanges.push_back(event);
        } else if (event.kind == EventKind::Widget && event.window == kNewMapDialog) {
            switch (event.widget) {
            case kNameField:
                nameGiven = !dialogText(kNameField).empty();
                break;
            case kOkButton:
                okChosen = true;
                finished = true;
                break;
            case kCancelButton:
                okChosen = false;
                finished = true;
                break;
            default:
                break;
            }
        }
        // This is recomputed after every event, including those of other windows, so Ok always
        // follows the current name field.
        setDialogWidgetEnabled(kOkButton, nameGiven);
    }

    // A map that cannot be made (no memory for its grids) leaves the document
    // as it was; the user is told once the dialog has gone.
    const bool notCreated = okChosen && nameGiven &&
                            !createNewMap(dialogText(kNameField), dialogSpinValue(kWidthSpin),
                                          dialogSpinValue(kHeightSpin));
    destroyDialog();
    // Leftover events for the destroyed dialog are dropped before the file changes are posted
    // again, so the main loop never gets widgets that no longer exist.
    discardWindowEvents(kNewMapDialog);
    for (const Event& change : fileChanges) {
        postEvent(change);
    }
    setMainWindowEnabled(true);
    activateMainWindow();
    if (notCreated) {
        messageBox("CreateMap() error", "Can't create map.", MessageButtons::Ok);
    }
}
