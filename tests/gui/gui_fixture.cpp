/*
 * Implements the shared fixture and helpers. SetUp clears the event queue and then starts the
 * toolkit, and TearDown shuts it down and clears the queue again, so no event carries over from
 * one test to the next. takeAllEvents lets Qt deliver pending work before it empties the queue,
 * and canvasKinds and commandIds pick parts out of what it returns. solidIcon supplies the icon
 * for createWindow, and containsColour searches grabbed images.
 */
#include "platform/image_probe.h"
#include "tests/gui/gui_fixture.h"

#include <QCoreApplication>

#include "app/ui_ids.h"

namespace {

// These live at namespace scope because Qt's application object keeps references to argc and argv,
// so both must outlive it. argv ends with the usual null entry.
int gArgc = 1;
char gProgramName[] = "tessellor_gui_tests";
char* gArgv[] = {gProgramName, nullptr};

}  // namespace

void GuiTest::SetUp()
{
    // Clearing before initGui drops anything a failed earlier test left behind.
    clearEvents();
    initGui(gArgc, gArgv);
}

void GuiTest::TearDown()
{
    shutDownGui();
    // Clearing after shutdown drops events that were posted while the widgets were torn down.
    clearEvents();
}

std::vector<Event> takeAllEvents()
{
    // Qt runs its pending deliveries first, so the events widgets post in answer to queued input
    // are already queued before the drain.
    QCoreApplication::processEvents();
    std::vector<Event> events;
    Event event;
    while (takeEvent(event)) {
        events.push_back(event);
    }
    return events;
}

std::vector<CanvasEventKind> canvasKinds(const std::vector<Event>& events)
{
    std::vector<CanvasEventKind> kinds;
    for (const Event& event : events) {
        // Only widget events from the map canvas carry a canvas kind worth reading. All other
        // events are skipped.
        if (event.kind == EventKind::Widget && event.widget == kMapCanvas) {
            kinds.push_back(event.canvas.kind);
        }
    }
    return kinds;
}

std::vector<int> commandIds(const std::vector<Event>& events)
{
    std::vector<int> ids;
    for (const Event& event : events) {
        if (event.kind == EventKind::Command) {
            ids.push_back(event.commandId);
        }
    }
    return ids;
}

Image solidIcon(Rgb colour)
{
    Image icon;
    // Rgb24 has no alpha channel, so all 256 pixels are opaque.
    createImage(icon, 16, 16, PixelFormat::Rgb24);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            setPixelColour(icon, x, y, colour);
        }
    }
    return icon;
}

void createWindow(int width, int height)
{
    ASSERT_TRUE(
        createMainWindow(kMainWindow, "Test window", width, height, {solidIcon({0, 0, 255})}));
}

bool containsColour(const QImage& image, QRect area, QColor colour)
{
    // The area is clipped to the image, so no pixel outside it is read. An area wholly outside the
    // image gives false.
    QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // rgb() sets alpha to opaque, so pixels match on red, green and blue only.
            if (image.pixelColor(x, y).rgb() == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}
