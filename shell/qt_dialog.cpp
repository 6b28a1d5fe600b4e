// The child dialog and its widgets, on Qt Widgets.

#include <QCloseEvent>
#include <QDialog>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <xcb/xcb.h>

#include "shell/gui.h"
#include "shell/qt_gui_state.h"
#include "shell/qt_rect.h"
#include "platform/text.h"

namespace {

// Dialog widgets are created with these object names; tests find the parts of
// a spin box by them.
const char* const kSpinTextName = "text";
const char* const kSpinUpName = "up";
const char* const kSpinDownName = "down";

// Motif window-manager hints: which functions the window offers and which
// decorations its frame draws.
constexpr std::uint32_t kMotifFunctionsAndDecorations = 1 | 2;
constexpr std::uint32_t kMotifFunctionMove = 4;
constexpr std::uint32_t kMotifDecorationBorder = 2;
constexpr std::uint32_t kMotifDecorationTitle = 8;

void restoreFromIconified(QWidget* window)
{
    for (QWidget* shown : {static_cast<QWidget*>(gGui.mainWindow), window}) {
        if (shown != nullptr && shown->isMinimized()) {
            shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
            shown->show();
        }
    }
    window->raise();
    window->activateWindow();
}

// Tells an X11 window manager that the window can only be moved: a title and
// a border, and no minimise, maximise, close or resize. The toolkit's own
// hints leave every function allowed when no button is asked for, and window
// managers then draw all the boxes. Nothing to do on other platforms.
void publishMoveOnlyHints(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The window's own handle: asking the widget for its id would make every
    // widget of the main window a native window too.
    QWindow* handle = window->windowHandle();
    if (x11 == nullptr || x11->connection() == nullptr || handle == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    static const char kAtomName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof kAtomName - 1, kAtomName), nullptr);
    if (atom == nullptr) {
        return;
    }
    const std::uint32_t hints[5] = {kMotifFunctionsAndDecorations, kMotifFunctionMove,
                                    kMotifDecorationBorder | kMotifDecorationTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(handle->winId()),
                        atom->atom, atom->atom, 32, 5, hints);
    xcb_flush(connection);
    std::free(atom);
}

// A dialog that only its own buttons can end: Enter, Escape and the close box
// do nothing.
class ModalDialog : public QDialog {
public:
    explicit ModalDialog(QWidget* owner)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
    }

    void reject() override {}

protected:
    // A window manager that iconifies the dialog anyway (there is no button
    // for it) would leave nothing usable on screen: the dialog, and the main
    // window it blocks, come straight back.
    void changeEvent(QEvent* event) override
    {
        QDialog::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && isMinimized()) {
            QTimer::singleShot(0, this, [this] { restoreFromIconified(this); });
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            break;
        default:
            QDialog::keyPressEvent(event);
            break;
        }
    }

    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Accepts only text that Windows-1252 can hold, without control characters
// (a name is written as one line of a file).
class Cp1252Validator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        for (QChar c : input) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                return Invalid;
            }
        }
        std::string bytes;
        return utf8ToCp1252(input.toStdString(), bytes) ? Acceptable : Invalid;
    }
};

class DialogTextField : public QLineEdit {
public:
    DialogTextField(WidgetId id, QWidget* parent) : QLineEdit(parent), id_(id)
    {
        setValidator(new Cp1252Validator(this));
        connect(this, &QLineEdit::textChanged,
                [id] { postWidgetEvent(gGui.dialogId, id, WidgetEventType::Changed); });
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        postWidgetEvent(gGui.dialogId, id_, WidgetEventType::FocusIn);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        postWidgetEvent(gGui.dialogId, id_, WidgetEventType::FocusOut);
    }

private:
    WidgetId id_;
};

// A right-aligned text field with up and down arrows. Its value is always in
// [minimum, maximum]: when read, typed text counts only if it is a whole
// decimal number inside the range, otherwise the last valid value stays. The
// arrows and the Up and Down keys step by one from that value, stop at the
// ends, and write the new value into the field.
class DialogSpinBox : public QWidget {
public:
    DialogSpinBox(QWidget* parent, QRect geometry, int minimum, int maximum, int value)
        : QWidget(parent), minimum_(minimum), maximum_(std::max(minimum, maximum)),
          value_(std::clamp(value, minimum_, maximum_))
    {
        setGeometry(geometry);
        int arrowWidth = geometry.height() / 2;
        int textWidth = std::max(geometry.width() - arrowWidth, 0);
        int upHeight = geometry.height() / 2;

        text_ = new QLineEdit(QString::number(value_), this);
        text_->setObjectName(kSpinTextName);
        text_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text_->setGeometry(0, 0, textWidth, geometry.height());
        text_->installEventFilter(this);
        setFocusProxy(text_);

        up_ = makeArrow(kSpinUpName, Qt::UpArrow, QRect(textWidth, 0, arrowWidth, upHeight));
        down_ = makeArrow(kSpinDownName, Qt::DownArrow,
                          QRect(textWidth, upHeight, arrowWidth, geometry.height() - upHeight));
        connect(up_, &QToolButton::clicked, [this] { step(1); });
        connect(down_, &QToolButton::clicked, [this] { step(-1); });
    }

    int value()
    {
        takeTypedValue();
        return value_;
    }

    QString text() const { return text_->text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == text_ && event->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                step(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QToolButton* makeArrow(const char* name, Qt::ArrowType arrow, QRect geometry)
    {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setArrowType(arrow);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setGeometry(geometry);
        return button;
    }

    void takeTypedValue()
    {
        static const QRegularExpression wholeNumber("^-?[0-9]{1,10}$");
        QString typed = text_->text();
        if (!wholeNumber.match(typed).hasMatch()) {
            return;
        }
        bool ok = false;
        long long number = typed.toLongLong(&ok);
        if (ok && number >= minimum_ && number <= maximum_) {
            value_ = static_cast<int>(number);
        }
    }

    void step(int delta)
    {
        takeTypedValue();
        value_ = std::clamp(value_ + delta, minimum_, maximum_);
        text_->setText(QString::number(value_));
    }

    int minimum_;
    int maximum_;
    int value_;
    QLineEdit* text_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

// Narrows the letter spacing of a label whose visible text is slightly wider
// than the label, so that its last characters are not cut off (faces differ in
// width from the one the dialog was laid out for).
void fitLabelText(QLabel* label, int width)
{
    constexpr qreal kMostNarrowing = 1.0;  // pixels per character gap
    QString shown = label->text();
    while (shown.endsWith(' ')) {
        shown.chop(1);
    }
    qreal excess = QFontMetricsF(label->font()).horizontalAdvance(shown) - width;
    if (excess > 0 && shown.size() > 1) {
        QFont font = label->font();
        qreal narrowing = std::min(excess / (shown.size() - 1), kMostNarrowing);
        font.setLetterSpacing(QFont::AbsoluteSpacing, -narrowing);
        label->setFont(font);
    }
}

QWidget* findDialogWidget(WidgetId id)
{
    auto found = gGui.dialogWidgets.find(id);
    return found == gGui.dialogWidgets.end() ? nullptr : found->second;
}

// Shows a widget added to a dialog that may already be on screen.
void addDialogWidget(QWidget* widget, QRect geometry)
{
    widget->setGeometry(geometry);
    widget->show();
}

// Centres the dialog's frame on the main window's frame, then moves it the
// least distance that brings it wholly onto the main window's screen (a main
// window near a corner would otherwise leave most of it off screen). Before
// the window system has framed the dialog, its frame is taken to be the main
// window's.
void centreOnMainWindow(QDialog* dialog)
{
    if (gGui.mainWindow == nullptr) {
        return;
    }
    QRect owner = gGui.mainWindow->frameGeometry();
    QSize frame = dialog->frameGeometry().size() - dialog->size();
    if (frame.isNull()) {
        frame = owner.size() - gGui.mainWindow->size();
    }
    QSize outer = dialog->size() + frame;
    int left = std::max(owner.x() + (owner.width() - outer.width()) / 2, 0);
    int top = std::max(owner.y() + (owner.height() - outer.height()) / 2, 0);
    if (QScreen* screen = gGui.mainWindow->screen()) {
        QRect area = screen->geometry();
        left = std::max(std::min(left, area.right() + 1 - outer.width()), area.left());
        top = std::max(std::min(top, area.bottom() + 1 - outer.height()), area.top());
    }
    dialog->move(left, top);
}

}  // namespace

bool createDialog(WindowId id, const std::string& title, int clientWidth, int clientHeight)
{
    if (gGui.app == nullptr || clientWidth <= 0 || clientHeight <= 0) {
        return false;
    }
    destroyDialog();
    auto* dialog = new ModalDialog(gGui.mainWindow);
    dialog->setWindowTitle(qtText(title));
    dialog->setFixedSize(clientWidth, clientHeight);
    dialog->setWindowModality(Qt::ApplicationModal);
    applyDefaultFont(dialog);
    gGui.dialog = dialog;
    gGui.dialogId = id;
    return true;
}

void destroyDialog()
{
    delete gGui.dialog;
    gGui.dialog = nullptr;
    gGui.dialogWidgets.clear();
}

void addDialogFrame(Rect geometry, const std::string& caption)
{
    if (gGui.dialog != nullptr) {
        addDialogWidget(new QGroupBox(qtText(caption), gGui.dialog), qtRect(geometry));
    }
}

void addDialogLabel(Rect geometry, const std::string& text)
{
    if (gGui.dialog != nullptr) {
        auto* label = new QLabel(qtText(text), gGui.dialog);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        addDialogWidget(label, qtRect(geometry));
        fitLabelText(label, geometry.width);
    }
}

void addDialogTextField(WidgetId id, Rect geometry)
{
    if (gGui.dialog != nullptr) {
        auto* field = new DialogTextField(id, gGui.dialog);
        addDialogWidget(field, qtRect(geometry));
        gGui.dialogWidgets[id] = field;
    }
}

void addDialogSpinBox(WidgetId id, Rect geometry, int minimum, int maximum, int value)
{
    if (gGui.dialog != nullptr) {
        auto* spin = new DialogSpinBox(gGui.dialog, qtRect(geometry), minimum, maximum, value);
        addDialogWidget(spin, qtRect(geometry));
        gGui.dialogWidgets[id] = spin;
    }
}

void addDialogButton(WidgetId id, Rect geometry, const std::string& label)
{
    if (gGui.dialog != nullptr) {
        auto* button = new QPushButton(qtText(label), gGui.dialog);
        button->setAutoDefault(false);
        button->setDefault(false);
        QObject::connect(button, &QPushButton::clicked,
                         [id] { postWidgetEvent(gGui.dialogId, id, WidgetEventType::Clicked); });
        addDialogWidget(button, qtRect(geometry));
        gGui.dialogWidgets[id] = button;
    }
}

void showDialog()
{
    if (gGui.dialog == nullptr) {
        return;
    }
    centreOnMainWindow(gGui.dialog);
    gGui.dialog->show();
    // After the toolkit has written its own hints while showing the window;
    // the window manager reads the change.
    publishMoveOnlyHints(gGui.dialog);
    waitForFrame(gGui.dialog);
    centreOnMainWindow(gGui.dialog);
    gGui.dialog->raise();
    gGui.dialog->activateWindow();
}

void setDialogWidgetEnabled(WidgetId id, bool enabled)
{
    if (QWidget* widget = findDialogWidget(id)) {
        widget->setEnabled(enabled);
    }
}

std::string dialogText(WidgetId id)
{
    QString text;
    QWidget* widget = findDialogWidget(id);
    if (auto* field = dynamic_cast<QLineEdit*>(widget)) {
        text = field->text();
    } else if (auto* spin = dynamic_cast<DialogSpinBox*>(widget)) {
        text = spin->text();
    } else if (auto* button = dynamic_cast<QPushButton*>(widget)) {
        text = button->text();
    }
    std::string bytes;
    return utf8ToCp1252(text.toStdString(), bytes) ? bytes : std::string();
}

int dialogSpinValue(WidgetId id)
{
    auto* spin = dynamic_cast<DialogSpinBox*>(findDialogWidget(id));
    return spin != nullptr ? spin->value() : 0;
}
