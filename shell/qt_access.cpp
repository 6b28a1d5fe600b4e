/*
 * Gives tests access to the Qt widgets kept in gGui, looked up by command id, scroller, canvas,
 * menu title or dialog widget id, with nullptr, false or an empty Rect when nothing is registered.
 * The state queries read the widgets themselves, except the menu check mark, which comes from the
 * stored flag. It also stands in for every showDialog through the linker, so that a hook set by
 * setDialogShownHook runs once after the real call.
 */
#include "shell/qt_access.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <utility>

#include "shell/qt_gui_state.h"

namespace {

// Waits here until the next showDialog that finds a dialog.
std::function<void()> gDialogShownHook;

}  // namespace

// The real showDialog, under the name the linker gives it when it sends the
// calls to __wrap__Z10showDialogv below.
extern "C" void __real__Z10showDialogv();

// Every showDialog of the code linked with this library.
extern "C" void __wrap__Z10showDialogv()
{
    __real__Z10showDialogv();
    // With no dialog, the hook stays set for the next showDialog.
    if (gDialogShownHook && gGui.dialog != nullptr) {
        // std::exchange clears the hook, so it runs only once. The zero-delay timer runs it from
        // the event loop once the dialog is shown, and with the dialog as context Qt drops it if
        // the dialog is deleted first.
        QTimer::singleShot(0, gGui.dialog, std::exchange(gDialogShownHook, nullptr));
    }
}

QProgressBar* workProgressWidget()
{
    return gGui.workProgressBar;
}

bool menuItemEnabled(int commandId)
{
    const QAction* action = menuItemAction(commandId);
    return action != nullptr && action->isEnabled();
}

// The menu shows a check mark of its own, not the action's.
bool menuItemChecked(int commandId)
{
    auto found = gGui.commands.find(commandId);
    // An entry with only a tool button reads as unchecked.
    return found != gGui.commands.end() && found->second.menuAction != nullptr && found->second.menuChecked;
}

bool toolButtonEnabled(int commandId)
{
    const QAction* action = toolButtonAction(commandId);
    return action != nullptr && action->isEnabled();
}

bool toolButtonPressed(int commandId)
{
    const QAction* action = toolButtonAction(commandId);
    return action != nullptr && action->isChecked();
}

bool statusBarExists()
{
    return gGui.statusBar != nullptr;
}

Rect scrollerGeometry(ScrollerId scroller)
{
    const QScrollArea* area = scrollAreaWidget(scroller);
    if (area == nullptr) {
        return Rect{};
    }
    // Relative to the area's parent widget, not the screen.
    const QRect geometry = area->geometry();
    return Rect{geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

bool canvasExists(CanvasId canvas)
{
    return canvasWidget(canvas) != nullptr;
}

QMainWindow* mainWindowWidget()
{
    return gGui.mainWindow;
}

QWidget* canvasWidget(CanvasId canvas)
{
    // Scrollers are keyed by scroller id, so a canvas needs a linear search.
    for (const auto& [id, controls] : gGui.scrollers) {
        if (controls.canvasId == canvas) {
            return controls.canvas;
        }
    }
    return nullptr;
}

QScrollArea* scrollAreaWidget(ScrollerId scroller)
{
    auto found = gGui.scrollers.find(scroller);
    return found == gGui.scrollers.end() ? nullptr : found->second.area;
}

QAction* menuItemAction(int commandId)
{
    auto found = gGui.commands.find(commandId);
    return found == gGui.commands.end() ? nullptr : found->second.menuAction;
}

QAction* toolButtonAction(int commandId)
{
    auto found = gGui.commands.find(commandId);
    return found == gGui.commands.end() ? nullptr : found->second.toolAction;
}

QToolButton* toolButtonWidget(int commandId)
{
    QAction* action = toolButtonAction(commandId);
    if (action == nullptr || gGui.toolbar == nullptr) {
        return nullptr;
    }
    // The cast gives nullptr when the toolbar's widget for the action is not a QToolButton.
    return qobject_cast<QToolButton*>(gGui.toolbar->widgetForAction(action));
}

QMenu* menuWidget(const std::string& title)
{
    auto found = gGui.menus.find(title);
    return found == gGui.menus.end() ? nullptr : found->second;
}

QLabel* statusLabelWidget()
{
    return gGui.statusLabel;
}

QWidget* dialogWindow()
{
    return gGui.dialog;
}

QWidget* dialogWidget(WidgetId id)
{
    auto found = gGui.dialogWidgets.find(id);
    return found == gGui.dialogWidgets.end() ? nullptr : found->second;
}

QLineEdit* dialogSpinTextField(WidgetId id)
{
    QWidget* spin = dialogWidget(id);
    // Finds the part by the object name the dialog code gives it. Other widget kinds have no such
    // child and yield nullptr.
    return spin != nullptr ? spin->findChild<QLineEdit*>("text") : nullptr;
}

QToolButton* dialogSpinArrow(WidgetId id, bool up)
{
    QWidget* spin = dialogWidget(id);
    return spin != nullptr ? spin->findChild<QToolButton*>(up ? "up" : "down") : nullptr;
}

void setDialogShownHook(std::function<void()> hook)
{
    // Replaces any hook still waiting.
    gDialogShownHook = std::move(hook);
}
