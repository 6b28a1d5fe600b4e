/*
 * Checks how postEvent merges a new event into the last waiting event of the global queue, and how
 * takeEvent and discardWindowEvents remove events. Pointer moves on one canvas, resizes of one
 * window and Changed events of one widget merge, keeping the first event's fields; commands never
 * merge, even with equal ids, and an event already taken or not last in the queue is never merged
 * into. Each test clears the queue in SetUp and TearDown, so nothing posted in one test is seen by
 * another. The helpers build events that set only the fields a test relies on.
 */
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "app/ui_ids.h"
#include "shell/event_queue.h"

namespace {

// The events waiting, counted by taking them all and posting them again in
// their order: each was posted after the one before it already, so none
// merges again and the queue ends as it was.
std::size_t pendingEventCount()
{
    std::vector<Event> events;
    Event event;
    while (takeEvent(event)) {
        events.push_back(event);
    }
    for (const Event& waiting : events) {
        postEvent(waiting);
    }
    return events.size();
}

// A widget event carrying a canvas pointer event at (x, y).
Event canvasEvent(WidgetId widget, CanvasEventKind kind, int x, int y)
{
    Event event;
    event.kind = EventKind::Widget;
    event.widget = widget;
    event.canvas = CanvasEvent{kind, x, y};
    return event;
}

Event command(int id)
{
    Event event;
    event.kind = EventKind::Command;
    event.commandId = id;
    return event;
}

Event widgetEvent(WindowId window, WidgetId widget, WidgetEventType type)
{
    Event event;
    event.kind = EventKind::Widget;
    event.window = window;
    event.widget = widget;
    event.widgetEvent = type;
    return event;
}

// Window events default to the main window.
Event windowEvent(EventKind kind, WindowId window = kMainWindow)
{
    Event event;
    event.kind = kind;
    event.window = window;
    return event;
}

// Takes every waiting event in order, leaving the queue empty.
std::vector<Event> drain()
{
    std::vector<Event> events;
    Event event;
    while (takeEvent(event)) {
        events.push_back(event);
    }
    return events;
}

class EventQueue : public testing::Test {
protected:
    // The queue is shared state, so it is emptied on both sides of every test.
    void SetUp() override { clearEvents(); }
    void TearDown() override { clearEvents(); }
};

TEST_F(EventQueue, MovementsMergeKeepingTheFirstPosition)
{
    postEvent(canvasEvent(kMapCanvas, CanvasEventKind::PointerMove, 1, 2));
    postEvent(canvasEvent(kMapCanvas, CanvasEventKind::PointerMove, 5, 6));
    postEvent(canvasEvent(kMapCanvas, CanvasEventKind::PointerMove, 9, 9));
    const std::vector<Event> events = drain();
    ASSERT_EQ(events.size(), 1u);
    // The merged move keeps the first position (1, 2), not the latest (9, 9).
    EXPECT_EQ(events[0].canvas.x, 1);
    EXPECT_EQ(events[0].canvas.y, 2);
}

TEST_F(EventQueue, OnlyTheLastWaitingEventIsCompared)
{
    struct Step {
        Event event;
        bool queued;
    };
    // Each flag says whether the post adds a waiting event: a move after LeftDown or after the
    // palette's move is new, the repeated map move merges, the repeated command stays, the second
    // main-window resize merges, and FocusOut on another widget or window stays.
    const std::vector<Step> steps = {
        {canvasEvent(kMapCanvas, CanvasEventKind::PointerMove, 1, 1), true},
        {canvasEvent(kMapCanvas, CanvasEventKind::LeftDown, 1, 1), true},
        {canvasEvent(kMapCanvas, CanvasEventKind::PointerMove, 2, 2), true},
        {canvasEvent(kPaletteCanvas, CanvasEventKind::PointerMove, 2, 2), true},
        {canvasEvent(kMapCanvas, CanvasEventKind::PointerMove, 3, 3), true},
        {canvasEvent(kMapCanvas, CanvasEventKind::PointerMove, 4, 4), false},
        {command(16), true},
        {command(16), true},
        {command(17), true},
        {windowEvent(EventKind::Resize), true},
        {windowEvent(EventKind::Resize), false},
        {windowEvent(EventKind::Resize, kNewMapDialog), true},
        {windowEvent(EventKind::Activation), true},
        {widgetEvent(kNewMapDialog, kWidthSpin, WidgetEventType::Changed), true},
        {widgetEvent(kNewMapDialog, kWidthSpin, WidgetEventType::Changed), false},
        {widgetEvent(kNewMapDialog, kWidthSpin, WidgetEventType::FocusOut), true},
        {widgetEvent(kNewMapDialog, kHeightSpin, WidgetEventType::FocusOut), true},
        {widgetEvent(kMainWindow, kHeightSpin, WidgetEventType::FocusOut), true},
    };
    std::size_t expected = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        postEvent(steps[i].event);
        expected += steps[i].queued ? 1 : 0;
        // Counting takes and reposts every event, so the queue goes on unchanged to the next step.
        EXPECT_EQ(pendingEventCount(), expected) << "after step " << i;
    }
}

TEST_F(EventQueue, AnEventTakenFromTheQueueNoLongerMerges)
{
    postEvent(canvasEvent(kMapCanvas, CanvasEventKind::PointerMove, 1, 1));
    Event taken;
    ASSERT_TRUE(takeEvent(taken));
    // The first move was already taken, so this one is queued on its own with its own position.
    postEvent(canvasEvent(kMapCanvas, CanvasEventKind::PointerMove, 2, 2));
    ASSERT_TRUE(takeEvent(taken));
    EXPECT_EQ(taken.canvas.x, 2);
    EXPECT_FALSE(takeEvent(taken));
}

TEST_F(EventQueue, DiscardRemovesOneWindowsEventsInOrder)
{
    postEvent(command(1));
    postEvent(widgetEvent(kNewMapDialog, kOkButton, WidgetEventType::Clicked));
    postEvent(command(2));
    postEvent(widgetEvent(kNewMapDialog, kNameField, WidgetEventType::Changed));
    postEvent(windowEvent(EventKind::CloseRequest));
    // Only the dialog's two widget events go; the commands and the main window's close request
    // keep their order.
    discardWindowEvents(kNewMapDialog);
    const std::vector<Event> events = drain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].commandId, 1);
    EXPECT_EQ(events[1].commandId, 2);
    EXPECT_EQ(events[2].kind, EventKind::CloseRequest);
}

}  // namespace
