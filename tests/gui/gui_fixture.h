#pragma once
// A fresh toolkit for every test, and helpers to read what the widgets posted.

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "platform/image.h"
#include "shell/event_queue.h"
#include "shell/gui.h"

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// How long a test waits for a window to show or to become active: a loaded
// machine running a sanitizer build can take seconds where an idle one takes
// milliseconds.
constexpr int kWindowWaitMilliseconds = 60000;

// Lets Qt deliver everything pending, then takes every queued event.
std::vector<Event> takeAllEvents();
std::vector<CanvasEventKind> canvasKinds(const std::vector<Event>& events);
std::vector<int> commandIds(const std::vector<Event>& events);

// A 16 x 16 icon of one opaque colour.
Image solidIcon(Rgb colour);

// Creates the main window at `width` x `height` inside, a size that fits the
// smallest offscreen screen.
void createWindow(int width = 640, int height = 400);

// Whether `image` holds a pixel of exactly `colour` inside `area`.
bool containsColour(const QImage& image, QRect area, QColor colour);
