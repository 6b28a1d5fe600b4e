// Drawing canvases inside scroll areas, on Qt Widgets. A canvas paints, without
// a copy, the last image presented to it, tells the drawing code whenever the
// part of it on screen changes, and reports pointer input as CanvasEvents.

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

#include "shell/gui.h"
#include "shell/qt_gui_state.h"
#include "shell/qt_rect.h"

namespace {

// The wheel's turn in an event: vertical, or horizontal for a wheel that
// turns only sideways.
int turnOf(const QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    return angle.y() != 0 ? angle.y() : angle.x();
}

// Adds `turned` to the parts of a notch already turned; returns the whole
// notches they now make and keeps the rest. Fine-grained wheels report parts
// of a notch.
int takeWholeNotches(int& pending, int turned)
{
    pending += turned;
    const int notches = pending / QWheelEvent::DefaultDeltasPerStep;
    pending -= notches * QWheelEvent::DefaultDeltasPerStep;
    return notches;
}

// A scroll area whose wheel scrolls a set number of pixels per notch,
// sideways with Shift; the arrows keep their own step.
class CanvasScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    void setWheelStep(int pixelsPerNotch) { wheelStep_ = std::max(pixelsPerNotch, 0); }

protected:
    // The visible part changes with the viewport's size, whether the area
    // itself was resized or a scroll bar came or went.
    void resizeEvent(QResizeEvent* event) override;

    void wheelEvent(QWheelEvent* event) override
    {
        if (event->modifiers() & Qt::ControlModifier) {
            event->accept();  // reported by the canvas, not a scroll
            return;
        }
        if (wheelStep_ == 0) {
            QScrollArea::wheelEvent(event);
            return;
        }
        const bool sideways = (event->modifiers() & Qt::ShiftModifier) || event->angleDelta().y() == 0;
        QScrollBar* bar = sideways ? horizontalScrollBar() : verticalScrollBar();
        const int notches = takeWholeNotches(sideways ? pendingX_ : pendingY_, turnOf(event));
        bar->setValue(bar->value() - notches * wheelStep_);
        event->accept();
    }

private:
    int wheelStep_ = 0;
    int pendingX_ = 0;
    int pendingY_ = 0;
};

// The first of the image pixels that show canvas coordinate `at`, and how many
// follow before the image wraps around or `end` is reached.
std::pair<int, int> wrappedRun(int at, int end, int imageSize)
{
    const int first = ((at % imageSize) + imageSize) % imageSize;
    return {first, std::min(imageSize - first, end - at)};
}

class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(CanvasId canvas) : canvas_(canvas)
    {
        setMouseTracking(true);
        // Every pixel is painted here: white where no image lies.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

    CanvasId id() const { return canvas_; }

    // Shows `area` from `image` from now on; only `changed` differs when it
    // is the same buffer with the same layout as before, and the pixels that
    // leave the area turn white.
    void present(const QImage& image, Rect area, Rect changed)
    {
        bool sameBuffer = image.constBits() == image_.constBits() && image.size() == image_.size() &&
                          image.bytesPerLine() == image_.bytesPerLine() &&
                          image.format() == image_.format();
        const QRect newArea = qtRect(area);
        const QRegion left = QRegion(area_) - QRegion(newArea);
        image_ = image;
        area_ = image.isNull() ? QRect() : newArea;
        if (sameBuffer) {
            update((QRegion(qtRect(changed) & area_) + left) & rect());
        } else {
            update();
        }
    }

    // The part of the canvas that its scroll area shows.
    QRect visibleArea() const
    {
        const QWidget* viewport = parentWidget();
        return viewport != nullptr ? QRect(-pos(), viewport->size()) & rect() : QRect();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        QRegion white = event->region();
        for (const QRect& asked : event->region()) {
            const QRect shown = asked & area_;
            if (shown.isEmpty()) {
                continue;
            }
            if (image_.hasAlphaChannel()) {
                painter.fillRect(shown, Qt::white);
            }
            drawWrapped(painter, shown);
            white -= shown;
        }
        for (const QRect& rect : white) {
            painter.fillRect(rect, Qt::white);
        }
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        canvasAreaChanged(canvas_);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        canvasAreaChanged(canvas_);
    }

    void enterEvent(QEnterEvent* event) override
    {
        entered_ = true;
        QWidget::enterEvent(event);
    }

    void leaveEvent(QEvent* event) override
    {
        entered_ = false;
        post(CanvasEvent{CanvasEventKind::PointerLeave, 0, 0}, lastPosition_);
        QWidget::leaveEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        post(entered_ ? CanvasEventKind::PointerEnter : CanvasEventKind::PointerMove, event);
        entered_ = false;
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        switch (event->button()) {
        case Qt::LeftButton:
            post(CanvasEventKind::LeftDown, event);
            break;
        case Qt::RightButton:
            post(CanvasEventKind::RightDown, event);
            break;
        case Qt::MiddleButton:
            post(CanvasEventKind::MiddleDown, event);
            break;
        default:
            break;
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        switch (event->button()) {
        case Qt::LeftButton:
            post(CanvasEventKind::LeftUp, event);
            post(CanvasEventKind::LeftClick, event);
            break;
        case Qt::RightButton:
            post(CanvasEventKind::RightUp, event);
            post(CanvasEventKind::RightClick, event);
            break;
        case Qt::MiddleButton:
            post(CanvasEventKind::MiddleUp, event);
            break;
        default:
            break;
        }
    }

    // Qt reports the second press of a double click as this event alone: it
    // is a press, followed by the double-click notice.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        mousePressEvent(event);
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
            post(CanvasEventKind::DoubleClick, event);
        }
    }

    // Reported with the whole notches turned, then left to the scroll area,
    // which scrolls with the wheel unless Control is held.
    void wheelEvent(QWheelEvent* event) override
    {
        CanvasEvent turn = withModifiers(CanvasEventKind::Wheel, event);
        turn.wheelNotches = takeWholeNotches(pendingNotch_, turnOf(event));
        post(turn, event->position().toPoint());
        event->ignore();
    }

private:
    // Paints canvas pixels `shown` from the image, which holds them wrapped
    // around its edges: up to four pieces.
    void drawWrapped(QPainter& painter, QRect shown)
    {
        for (int y = shown.top(); y <= shown.bottom();) {
            const auto [imageY, rows] = wrappedRun(y, shown.bottom() + 1, image_.height());
            for (int x = shown.left(); x <= shown.right();) {
                const auto [imageX, columns] = wrappedRun(x, shown.right() + 1, image_.width());
                painter.drawImage(QPoint(x, y), image_, QRect(imageX, imageY, columns, rows));
                x += columns;
            }
            y += rows;
        }
    }

    // An event of `kind` with the Control and Shift keys that `input` had.
    static CanvasEvent withModifiers(CanvasEventKind kind, const QInputEvent* input)
    {
        CanvasEvent canvasEvent{kind, 0, 0};
        canvasEvent.control = (input->modifiers() & Qt::ControlModifier) != 0;
        canvasEvent.shift = (input->modifiers() & Qt::ShiftModifier) != 0;
        return canvasEvent;
    }

    void post(CanvasEventKind kind, const QMouseEvent* mouse)
    {
        post(withModifiers(kind, mouse), mouse->position().toPoint());
    }

    // Leave notices carry no position: they report the last one seen.
    void post(CanvasEvent canvasEvent, QPoint at)
    {
        lastPosition_ = at;
        canvasEvent.x = at.x();
        canvasEvent.y = at.y();
        Event event;
        event.kind = EventKind::Widget;
        event.window = gGui.mainWindowId;
        event.widget = canvas_;
        event.canvas = canvasEvent;
        postEvent(event);
    }

    CanvasId canvas_;
    QImage image_;
    QRect area_;  // the canvas pixels that image_ holds
    QPoint lastPosition_;
    bool entered_ = false;
    int pendingNotch_ = 0;
};

void CanvasScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (auto* canvas = dynamic_cast<CanvasWidget*>(widget())) {
        canvasAreaChanged(canvas->id());
    }
}

ScrollerControls* findScrollerOfCanvas(CanvasId canvas)
{
    for (auto& [id, controls] : gGui.scrollers) {
        if (controls.canvasId == canvas) {
            return &controls;
        }
    }
    return nullptr;
}

}  // namespace

void createScroller(ScrollerId scroller, CanvasId canvas, int x, int y, int canvasWidth,
                    int canvasHeight, bool centre)
{
    if (gGui.clientArea == nullptr) {
        return;
    }
    destroyScroller(scroller);
    // One canvas per id: a canvas taken over from another scroller goes with it.
    if (ScrollerControls* other = findScrollerOfCanvas(canvas)) {
        delete other->area;
        other->area = nullptr;
        other->canvas = nullptr;
    }
    std::erase_if(gGui.scrollers, [](const auto& entry) { return entry.second.area == nullptr; });

    auto* area = new CanvasScrollArea(gGui.clientArea);
    area->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    area->setLineWidth(1);
    area->setAlignment(centre ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    area->setWidgetResizable(false);
    applyDefaultFont(area);
    auto* widget = new CanvasWidget(canvas);
    applyDefaultFont(widget);
    widget->resize(std::max(canvasWidth, 0), std::max(canvasHeight, 0));
    area->setWidget(widget);
    area->horizontalScrollBar()->setSingleStep(1);
    area->verticalScrollBar()->setSingleStep(1);
    area->setGeometry(x, y, 0, 0);
    area->show();
    gGui.scrollers[scroller] = ScrollerControls{area, widget, canvas};
}

void setScrollerWheelStep(ScrollerId scroller, int pixelsPerNotch)
{
    auto found = gGui.scrollers.find(scroller);
    if (found != gGui.scrollers.end()) {
        static_cast<CanvasScrollArea*>(found->second.area)->setWheelStep(pixelsPerNotch);
    }
}

void revealCanvasArea(ScrollerId scroller, Rect area)
{
    auto found = gGui.scrollers.find(scroller);
    if (found != gGui.scrollers.end() && area.width > 0 && area.height > 0) {
        found->second.area->ensureVisible(area.x + area.width / 2, area.y + area.height / 2,
                                          (area.width + 1) / 2, (area.height + 1) / 2);
    }
}

void placeScroller(ScrollerId scroller, Rect geometry)
{
    auto found = gGui.scrollers.find(scroller);
    if (found != gGui.scrollers.end()) {
        found->second.area->setGeometry(geometry.x, geometry.y, std::max(geometry.width, 0),
                                        std::max(geometry.height, 0));
    }
}

PixelPoint canvasOrigin(ScrollerId scroller)
{
    auto found = gGui.scrollers.find(scroller);
    if (found == gGui.scrollers.end()) {
        return PixelPoint{};
    }
    const QPoint origin = found->second.canvas->pos();
    return PixelPoint{origin.x(), origin.y()};
}

void scrollCanvasOrigin(ScrollerId scroller, PixelPoint origin)
{
    auto found = gGui.scrollers.find(scroller);
    if (found != gGui.scrollers.end()) {
        // The bars keep their values inside their ranges.
        found->second.area->horizontalScrollBar()->setValue(-origin.x);
        found->second.area->verticalScrollBar()->setValue(-origin.y);
    }
}

void resizeCanvas(CanvasId canvas, int width, int height)
{
    if (ScrollerControls* controls = findScrollerOfCanvas(canvas)) {
        controls->canvas->resize(std::max(width, 0), std::max(height, 0));
    }
}

void destroyScroller(ScrollerId scroller)
{
    auto found = gGui.scrollers.find(scroller);
    if (found != gGui.scrollers.end()) {
        // Deleted at once: the canvas must not paint from an image its owner
        // may release next.
        delete found->second.area;
        gGui.scrollers.erase(found);
    }
}

void destroyAllScrollers()
{
    for (auto& [id, controls] : gGui.scrollers) {
        delete controls.area;
    }
    gGui.scrollers.clear();
}

void presentCanvasOnWidget(CanvasId canvas, const Image& image, Rect area, Rect changed)
{
    if (ScrollerControls* controls = findScrollerOfCanvas(canvas)) {
        static_cast<CanvasWidget*>(controls->canvas)->present(wrapImage(image), area, changed);
    }
}

Rect visibleAreaOfCanvasWidget(CanvasId canvas)
{
    const ScrollerControls* controls = findScrollerOfCanvas(canvas);
    if (controls == nullptr) {
        return Rect{};
    }
    const QRect visible = static_cast<CanvasWidget*>(controls->canvas)->visibleArea();
    return Rect{visible.x(), visible.y(), visible.width(), visible.height()};
}
