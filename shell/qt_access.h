#pragma once
// Access to the Qt widgets behind gui.h for tests and the benchmark probes,
// in a library that only they link.

#include <functional>
#include <string>

#include "shell/gui.h"

class QAction;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QProgressBar;
class QScrollArea;
class QToolButton;
class QWidget;

QMainWindow* mainWindowWidget();
QWidget* canvasWidget(CanvasId canvas);
QScrollArea* scrollAreaWidget(ScrollerId scroller);
QAction* menuItemAction(int commandId);
QAction* toolButtonAction(int commandId);
QToolButton* toolButtonWidget(int commandId);
// The menu of that title (Windows-1252), nullptr when there is none.
QMenu* menuWidget(const std::string& title);
QLabel* statusLabelWidget();
QWidget* dialogWindow();
QWidget* dialogWidget(WidgetId id);
// The text field and the arrows of a dialog spin box.
QLineEdit* dialogSpinTextField(WidgetId id);
QToolButton* dialogSpinArrow(WidgetId id, bool up);

// The states that gui.h sets, as the widgets show them.
bool menuItemEnabled(int commandId);
bool menuItemChecked(int commandId);
bool toolButtonEnabled(int commandId);
bool toolButtonPressed(int commandId);
bool statusBarExists();
Rect scrollerGeometry(ScrollerId scroller);
bool canvasExists(CanvasId canvas);

// The progress bar of long work in the status bar, nullptr when none shows.
QProgressBar* workProgressWidget();

// Runs `hook` once, from the event loop, after the next dialog is shown: a
// test types into the dialog while the caller's blocking dialog loop runs.
// The linker sends every showDialog of the code linked with this library
// through qt_access.cpp for it.
void setDialogShownHook(std::function<void()> hook);
