// Canvases and their scroll areas: pointer events through Qt's real dispatch,
// painting of presented images, scrolling and centring.

#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/ui_ids.h"
#include "platform/image_probe.h"
#include "shell/qt_access.h"
#include "shell/ui.h"
#include "tests/gui/gui_fixture.h"

// Found by argument-dependent lookup, so in CanvasEvent's own namespace.
static bool operator==(const CanvasEvent& a, const CanvasEvent& b)
{
    // Lets EXPECT_EQ compare vectors of canvas events by kind and coordinates.
    return a.kind == b.kind && a.x == b.x && a.y == b.y;
}

// Lets gtest print an event in a failure message, with its kind shown as an integer.
static void PrintTo(const CanvasEvent& event, std::ostream* out)
{
    *out << "{" << static_cast<int>(event.kind) << ", " << event.x << ", " << event.y << "}";
}

namespace {

using K = CanvasEventKind;

class CanvasTest : public GuiTest {
protected:
    // Waits until the window is exposed, so the synthesized events reach it; the ASSERT ends the
    // test if the wait fails.
    void SetUp() override
    {
        GuiTest::SetUp();
        createWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindowWidget(), kWindowWaitMilliseconds));
    }

    // The window handle takes the events as the window system would send
    // them, so Qt computes enter, leave and the implicit grab itself.
    QWindow* window() { return mainWindowWidget()->windowHandle(); }

    // Converts a canvas-local point into the main window's coordinates, the frame in which events
    // are sent to window().
    QPoint onCanvas(int x, int y)
    {
        return canvasWidget(kMapCanvas)->mapTo(mainWindowWidget(), QPoint(x, y));
    }

    // Drains the queue and keeps only widget events. Each of these must come from the map canvas
    // in the main window; other kinds are dropped.
    std::vector<CanvasEvent> canvasEvents()
    {
        std::vector<CanvasEvent> events;
        for (const Event& event : takeAllEvents()) {
            if (event.kind == EventKind::Widget) {
                EXPECT_EQ(event.window, kMainWindow);
                EXPECT_EQ(event.widget, kMapCanvas);
                events.push_back(event.canvas);
            }
        }
        return events;
    }
};

// The pixel an independent rule gives to (x, y) of the test pattern.
QColor patternColour(int x, int y)
{
    // Each channel wraps at 256, so neighbouring pixels differ and any shift shows; for example,
    // (40, 30) gives (24, 74, 70).
    return QColor((x * 7) % 256, (y * 11) % 256, (x + y) % 256);
}

Image patternImage(int width, int height)
{
    Image image;
    createImage(image, width, height, PixelFormat::Rgb24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QColor c = patternColour(x, y);
            setPixelColour(image, x, y,
                           {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                            static_cast<std::uint8_t>(c.blue())});
        }
    }
    return image;
}

// Compares what the canvas shows with the pattern inside `imageSize` and
// white outside it.
void expectShowsPattern(QWidget* canvas, QSize imageSize, QColor (*pattern)(int, int))
{
    // The grab is converted to RGB32 so pixel colours compare alike whatever format the canvas
    // painted in.
    QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), canvas->size());
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            bool onImage = x < imageSize.width() && y < imageSize.height();
            QColor expected = onImage ? pattern(x, y) : QColor(Qt::white);
            // Only the first five wrong pixels are reported, to limit the output, while wrong
            // still counts all of them for the final check.
            if (shown.pixelColor(x, y).rgb() != expected.rgb() && wrong++ < 5) {
                ADD_FAILURE() << "pixel " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(CanvasTest, PointerEventsFollowTheEnterGrabAndLeaveRules)
{
    // The map canvas here is 120x90.
    createScroller(kMapScroller, kMapCanvas, 46, 28, 120, 90, false);
    placeScroller(kMapScroller, {46, 28, 400, 300});
    // Starts the pointer left of the scroller and discards what that produced, so the next move is
    // a fresh entry.
    QTest::mouseMove(window(), QPoint(5, 200));
    takeAllEvents();

    QTest::mouseMove(window(), onCanvas(10, 12));
    EXPECT_EQ(canvasEvents(), (std::vector<CanvasEvent>{{K::PointerEnter, 10, 12}}));
    QTest::mouseMove(window(), onCanvas(11, 12));
    EXPECT_EQ(canvasEvents(), (std::vector<CanvasEvent>{{K::PointerMove, 11, 12}}));

    // Pressed on the canvas, it follows the pointer outside until release.
    QTest::mousePress(window(), Qt::LeftButton, {}, onCanvas(11, 12));
    EXPECT_EQ(canvasEvents(), (std::vector<CanvasEvent>{{K::LeftDown, 11, 12}}));
    // During the press the canvas keeps getting events, with coordinates relative to itself, even
    // when they are negative.
    QTest::mouseMove(window(), onCanvas(-20, -7));
    EXPECT_EQ(canvasEvents(), (std::vector<CanvasEvent>{{K::PointerMove, -20, -7}}));
    QTest::mouseMove(window(), onCanvas(150, 95));
    EXPECT_EQ(canvasEvents(), (std::vector<CanvasEvent>{{K::PointerMove, 150, 95}}));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, onCanvas(150, 95));
    // Released outside the 120x90 canvas, the release still yields LeftUp and LeftClick, and only
    // then PointerLeave.
    EXPECT_EQ(canvasEvents(), (std::vector<CanvasEvent>{{K::LeftUp, 150, 95},
                                                       {K::LeftClick, 150, 95},
                                                       {K::PointerLeave, 150, 95}}));

    // Back in: the first movement is an enter again.
    QTest::mouseMove(window(), onCanvas(30, 40));
    QTest::mouseMove(window(), onCanvas(31, 40));
    EXPECT_EQ(canvasEvents(), (std::vector<CanvasEvent>{{K::PointerEnter, 30, 40}, {K::PointerMove, 31, 40}}));

    QTest::mousePress(window(), Qt::RightButton, {}, onCanvas(31, 40));
    QTest::mouseRelease(window(), Qt::RightButton, {}, onCanvas(31, 40));
    EXPECT_EQ(canvasEvents(), (std::vector<CanvasEvent>{{K::RightDown, 31, 40},
                                                       {K::RightUp, 31, 40},
                                                       {K::RightClick, 31, 40}}));

    QTest::mousePress(window(), Qt::MiddleButton, {}, onCanvas(31, 40));
    QTest::mouseRelease(window(), Qt::MiddleButton, {}, onCanvas(31, 40));
    // The middle button gives a down and an up but no click.
    EXPECT_EQ(canvasEvents(), (std::vector<CanvasEvent>{{K::MiddleDown, 31, 40}, {K::MiddleUp, 31, 40}}));

    QTest::mouseMove(window(), QPoint(5, 200));
    // The leave carries the last position seen on the canvas, not the pointer's new place.
    EXPECT_EQ(canvasEvents(), (std::vector<CanvasEvent>{{K::PointerLeave, 31, 40}}));
}

TEST_F(CanvasTest, SecondQuickPressReportsADoubleClickAfterItsDown)
{
    createScroller(kMapScroller, kMapCanvas, 46, 28, 120, 90, false);
    placeScroller(kMapScroller, {46, 28, 400, 300});
    QTest::mouseMove(window(), onCanvas(8, 9));
    takeAllEvents();
    QTest::mouseDClick(window(), Qt::LeftButton, {}, onCanvas(8, 9));
    std::vector<CanvasEventKind> kinds;
    for (const CanvasEvent& event : canvasEvents()) {
        kinds.push_back(event.kind);
    }
    // The DoubleClick comes just after the second LeftDown, and the second release still gives an
    // up and a click.
    EXPECT_EQ(kinds, (std::vector<CanvasEventKind>{K::LeftDown, K::LeftUp, K::LeftClick, K::LeftDown,
                                                   K::DoubleClick, K::LeftUp, K::LeftClick}));
}

TEST_F(CanvasTest, ShowsThePresentedImageAndWhiteElsewhere)
{
    createScroller(kMapScroller, kMapCanvas, 46, 28, 61, 37, false);
    placeScroller(kMapScroller, {46, 28, 300, 200});
    QWidget* canvas = canvasWidget(kMapCanvas);
    auto white = [](int, int) { return QColor(Qt::white); };
    // QSize(0, 0) expects every pixel white, as nothing has been presented yet.
    expectShowsPattern(canvas, QSize(0, 0), white);

    // An odd width gives rows padded beyond their pixels.
    Image image = patternImage(61, 37);
    presentCanvas(kMapCanvas, image, {0, 0, 61, 37}, {0, 0, 61, 37});
    // The first rectangle places the image on the canvas; the second is the part shown anew.
    expectShowsPattern(canvas, QSize(61, 37), patternColour);

    // Larger: the image stays, the new part is white.
    resizeCanvas(kMapCanvas, 80, 50);
    EXPECT_EQ(canvas->size(), QSize(80, 50));
    expectShowsPattern(canvas, QSize(61, 37), patternColour);

    // The canvas paints from the buffer: a changed pixel shows once presented.
    setPixelColour(image, 3, 4, {1, 2, 3});
    // Only the 1x1 rectangle is shown anew, so (3, 4) takes the new colour while its neighbour (4,
    // 4) keeps the pattern.
    presentCanvas(kMapCanvas, image, {0, 0, 61, 37}, {3, 4, 1, 1});
    QImage shown = canvas->grab().toImage();
    EXPECT_EQ(shown.pixelColor(3, 4).rgb(), QColor(1, 2, 3).rgb());
    EXPECT_EQ(shown.pixelColor(4, 4).rgb(), patternColour(4, 4).rgb());

    // With alpha, transparent pixels show white.
    Image alpha;
    ASSERT_TRUE(createImage(alpha, 10, 10, PixelFormat::Rgba32));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = pixelAt(alpha, x, y);
            // The left five columns are opaque; the right half is left as created and must show
            // white.
            p[0] = 200, p[1] = 10, p[2] = 20, p[3] = 255;
        }
    }
    presentCanvas(kMapCanvas, alpha, {0, 0, 10, 10}, {0, 0, 10, 10});
    expectShowsPattern(canvas, QSize(10, 10),
                       [](int x, int) { return x < 5 ? QColor(200, 10, 20) : QColor(Qt::white); });
}

// The area listener captures nothing, so it records into this global.
std::vector<Rect> gToldAreas;

// A picture that holds part of the canvas wrapped around its edges shows
// there, white elsewhere; every scroll and resize says what is now in view.
TEST_F(CanvasTest, ShowsAWrappedPictureInItsAreaAndTellsWhatComesIntoView)
{
    createScroller(kMapScroller, kMapCanvas, 46, 28, 300, 200, false);
    placeScroller(kMapScroller, {46, 28, 122, 92});
    // Cleared because the global outlives each test.
    gToldAreas.clear();
    listenToCanvasAreas([](CanvasId canvas) {
        if (canvas == kMapCanvas) {
            gToldAreas.push_back(visibleCanvasArea(kMapCanvas));
        }
    });
    QWidget* canvas = canvasWidget(kMapCanvas);
    const QSize viewport = scrollAreaWidget(kMapScroller)->viewport()->size();
    const Rect first = visibleCanvasArea(kMapCanvas);
    // Before any scrolling, the visible area starts at the origin and has the size of the
    // viewport.
    EXPECT_EQ((std::vector<int>{first.x, first.y, first.width, first.height}),
              (std::vector<int>{0, 0, viewport.width(), viewport.height()}));

    // Canvas pixel (x, y) of the area is image pixel (x mod 40, y mod 30).
    const Rect area{50, 20, 80, 60};
    const Image picture = patternImage(40, 30);
    // The 40x30 picture repeats over the 80x60 area, indexed by absolute canvas position: canvas
    // (50, 20) shows image pixel (10, 20), and canvas (95, 50) shows (15, 20).
    presentCanvas(kMapCanvas, picture, area, area);
    expectShowsPattern(canvas, canvas->size(), [](int x, int y) {
        const bool inArea = x >= 50 && x < 130 && y >= 20 && y < 80;
        return inArea ? patternColour(x % 40, y % 30) : QColor(Qt::white);
    });

    scrollAreaWidget(kMapScroller)->horizontalScrollBar()->setValue(17);
    scrollAreaWidget(kMapScroller)->verticalScrollBar()->setValue(5);
    placeScroller(kMapScroller, {46, 28, 140, 100});
    // Removing the listener before the checks stops later changes from adding areas.
    listenToCanvasAreas(nullptr);
    // Two scrolls and one resize each report an area, so at least three are recorded; the last one
    // starts at the scroll offsets (17, 5).
    ASSERT_GE(gToldAreas.size(), 3u);
    const QSize larger = scrollAreaWidget(kMapScroller)->viewport()->size();
    const Rect last = gToldAreas.back();
    EXPECT_EQ((std::vector<int>{last.x, last.y, last.width, last.height}),
              (std::vector<int>{17, 5, larger.width(), larger.height()}));
}

TEST_F(CanvasTest, ScrollAreaCentresOnlyWhenAskedAndScrollsByOnePixel)
{
    createScroller(kMapScroller, kMapCanvas, 46, 28, 96, 64, true);
    createScroller(kPaletteScroller, kPaletteCanvas, 1, 28, 24, 600, false);
    // The scroller has no width until it is placed.
    EXPECT_EQ(scrollerGeometry(kMapScroller).width, 0);
    placeScroller(kMapScroller, {46, 28, 753, 428});
    placeScroller(kPaletteScroller, {1, 28, 44, 428});
    takeAllEvents();
    Rect placed = scrollerGeometry(kMapScroller);
    EXPECT_EQ((std::vector<int>{placed.x, placed.y, placed.width, placed.height}),
              (std::vector<int>{46, 28, 753, 428}));

    QScrollArea* map = scrollAreaWidget(kMapScroller);
    EXPECT_EQ(map->frameWidth(), 1);
    QSize visible = map->viewport()->size();
    // A one-pixel frame on each side leaves 753 - 2 by 428 - 2.
    EXPECT_EQ(visible, QSize(751, 426));
    // Centred: ((751 - 96) / 2, (426 - 64) / 2) = (327, 181).
    EXPECT_EQ(canvasWidget(kMapCanvas)->pos(), QPoint((751 - 96) / 2, (426 - 64) / 2));
    EXPECT_FALSE(map->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(map->verticalScrollBar()->isVisible());

    // Taller than the area: anchored at the top-left with a vertical bar.
    QScrollArea* palette = scrollAreaWidget(kPaletteScroller);
    // At 600 pixels tall, the palette canvas is taller than its area.
    EXPECT_EQ(canvasWidget(kPaletteCanvas)->pos(), QPoint(0, 0));
    EXPECT_TRUE(palette->verticalScrollBar()->isVisible());

    // Wider on one axis only: that axis scrolls, the other stays centred.
    resizeCanvas(kMapCanvas, 2040, 64);
    takeAllEvents();
    // The horizontal bar takes height from the viewport, so the size is read again before checking
    // the vertical centring.
    visible = map->viewport()->size();
    EXPECT_TRUE(map->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(map->verticalScrollBar()->isVisible());
    EXPECT_EQ(canvasWidget(kMapCanvas)->pos(), QPoint(0, (visible.height() - 64) / 2));

    QScrollBar* bar = map->horizontalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 1);
    // A single step is one pixel, moving the canvas to x = -1.
    EXPECT_EQ(canvasWidget(kMapCanvas)->pos().x(), -1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page step is one viewport width.
    EXPECT_EQ(bar->value(), 1 + visible.width());

    destroyScroller(kMapScroller);
    EXPECT_FALSE(canvasExists(kMapCanvas));
    EXPECT_TRUE(canvasExists(kPaletteCanvas));
    // Presenting to the destroyed canvas has no expectation; the test only needs the call to
    // return.
    presentCanvas(kMapCanvas, patternImage(4, 4), {0, 0, 4, 4}, {0, 0, 4, 4});
}

}  // namespace
