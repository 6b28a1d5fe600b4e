#include "app/new_map_dialog.h"

#include "document/map_document.h"
#include "platform/shell/event_queue.h"
#include "platform/shell/gui.h"

namespace {

void buildNewMapDialog()
{
    addDialogFrame({1, 1, 202, 38}, "Nom :");
    addDialogTextField(WidgetId::NameField, {6, 16, 192, 20});
    addDialogFrame({1, 40, 202, 38}, "Dimensions :");
    addDialogLabel({6, 57, 42, 13}, "Largeur : ");
    addDialogSpinBox(WidgetId::WidthSpin, {51, 54, 40, 20}, kMinNewMapWidth, kMaxNewMapSide,
                     kMinNewMapWidth);
    addDialogLabel({96, 57, 42, 13}, "Hauteur : ");
    addDialogSpinBox(WidgetId::HeightSpin, {141, 54, 40, 20}, kMinNewMapHeight, kMaxNewMapSide,
                     kMinNewMapHeight);
    addDialogButton(WidgetId::OkButton, {204, 1, 88, 24}, "Ok");
    addDialogButton(WidgetId::CancelButton, {204, 26, 88, 24}, "Annuler");
    setDialogWidgetEnabled(WidgetId::OkButton, false);
}

Event waitForNextEvent()
{
    Event event;
    while (!takeEvent(event)) {
        waitForToolkitEvents();
    }
    return event;
}

}  // namespace

void runNewMapDialog()
{
    if (!createDialog("Nouvelle carte", 293, 79)) {
        return;
    }
    buildNewMapDialog();
    showDialog();
    setMainWindowEnabled(false);

    bool nameGiven = false;
    bool okChosen = false;
    bool finished = false;
    while (!finished) {
        Event event = waitForNextEvent();
        if (event.kind == EventKind::Widget && event.window == WindowId::NewMapDialog) {
            switch (event.widget) {
            case WidgetId::NameField:
                nameGiven = !dialogText(WidgetId::NameField).empty();
                break;
            case WidgetId::OkButton:
                okChosen = true;
                finished = true;
                break;
            case WidgetId::CancelButton:
                okChosen = false;
                finished = true;
                break;
            default:
                break;
            }
        }
        setDialogWidgetEnabled(WidgetId::OkButton, nameGiven);
    }

    if (okChosen && nameGiven) {
        createNewMap(dialogText(WidgetId::NameField), dialogSpinValue(WidgetId::WidthSpin),
                     dialogSpinValue(WidgetId::HeightSpin));
    }
    destroyDialog();
    discardWindowEvents(WindowId::NewMapDialog);
    setMainWindowEnabled(true);
    activateMainWindow();
}
