#pragma once
// The application's own event queue. An event equal to the one still waiting
// at the end of the queue (same kind, window, widget and event type) is not
// queued again, so a burst of pointer movements reaches the handler as one
// movement with the first position. Commands, key shortcuts and turns of the
// wheel with Control are always queued: dropping a command would let a toggle
// button and the state it stands for drift apart, and each press of a key and
// each notch counts.

#include "shell/canvas_event.h"

enum class EventKind { Command, Shortcut, Widget, Resize, CloseRequest, Activation, FileChanged, Other };
// Windows and widgets are known by the numbers the application gave them when
// it created them (gui.h); their events carry those numbers back. A canvas
// reports as the widget of its CanvasId, in the main window.
using WindowId = int;
using WidgetId = int;
// What happened to a widget other than a canvas (canvases carry a CanvasEvent).
enum class WidgetEventType { None, Changed, FocusIn, FocusOut, Clicked };

struct Event {
    EventKind kind = EventKind::Other;
    WindowId window = 0;
    WidgetId widget = 0;                                // Widget
    int commandId = 0;                                  // Command, Shortcut: the command its keys run
    WidgetEventType widgetEvent = WidgetEventType::None;  // Widget, not a canvas
    CanvasEvent canvas;                                 // Widget, a canvas
    int fileWatch = 0;                                  // FileChanged: the watch's id (gui.h)
};

void postEvent(const Event& event);
// Queues the command of a menu item or toolbar button of the main window.
void postCommand(WindowId mainWindow, int commandId);
// Takes the oldest event; false when the queue is empty.
bool takeEvent(Event& event);
void clearEvents();
// Drops every pending event of one window (a dialog's, when it closes).
void discardWindowEvents(WindowId window);
