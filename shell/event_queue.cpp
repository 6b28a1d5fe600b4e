#include "shell/event_queue.h"

#include <algorithm>
#include <deque>

namespace {

std::deque<Event> gQueue;

// Same kind, window, widget and event type: the second is not queued.
// Commands, shortcuts and turns of the wheel with Control are never merged.
bool sameEventType(const Event& a, const Event& b)
{
    if (a.kind != b.kind || a.window != b.window || a.widget != b.widget || a.fileWatch != b.fileWatch ||
        a.kind == EventKind::Command ||
        a.kind == EventKind::Shortcut || (b.canvas.control && b.canvas.wheelNotches != 0)) {
        return false;
    }
    if (a.kind != EventKind::Widget) {
        return true;
    }
    // A canvas's events differ in their canvas event, other widgets' in their type.
    return a.canvas.kind == b.canvas.kind && a.widgetEvent == b.widgetEvent;
}

}  // namespace

void postEvent(const Event& event)
{
    if (!gQueue.empty() && sameEventType(gQueue.back(), event)) {
        return;
    }
    gQueue.push_back(event);
}

bool takeEvent(Event& event)
{
    if (gQueue.empty()) {
        return false;
    }
    event = gQueue.front();
    gQueue.pop_front();
    return true;
}

void clearEvents()
{
    gQueue.clear();
}

void discardWindowEvents(WindowId window)
{
    gQueue.erase(std::remove_if(gQueue.begin(), gQueue.end(),
                                [window](const Event& event) { return event.window == window; }),
                 gQueue.end());
}

void postCommand(WindowId mainWindow, int commandId)
{
    Event event;
    event.kind = EventKind::Command;
    event.window = mainWindow;
    event.commandId = commandId;
    postEvent(event);
}
