// The UI backend's message boxes on Qt Widgets.

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

#include "shell/qt_gui_state.h"

namespace {

// A message box that only its buttons answer when it has no Cancel: a
// Yes/No question ignores Escape and its close box and stays, so changes are
// never thrown away without a No. With Cancel (or OK alone) Escape and the
// close box press that button, as the toolkit does.
class MessageBoxWindow : public QMessageBox {
public:
    MessageBoxWindow(const QString& title, const QString& text, MessageButtons buttons,
                     QWidget* owner)
        : QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, owner),
          onlyButtonsAnswer_(buttons == MessageButtons::YesNo)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (onlyButtonsAnswer_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (onlyButtonsAnswer_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool onlyButtonsAnswer_;
};

// Room that a window manager's title bar takes besides the title itself (the
// window icon and up to three boxes), in heights of a line of the font.
constexpr int kTitleBarExtraLines = 6;

// Keeps a message box wide enough for its title and its one-line text to show
// whole: the toolkit sizes it for the text alone and wraps a long text.
void fitMessageBoxWidth(QMessageBox& box)
{
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (layout == nullptr) {
        return;
    }
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    const int titleWidth = titleMetrics.horizontalAdvance(box.windowTitle()) +
                           kTitleBarExtraLines * titleMetrics.height();
    layout->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                    layout->rowCount(), 0, 1, layout->columnCount());
    // The toolkit's own name for the label that shows the text.
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label")) {
        label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(box.text()) + 2);
    }
}

}  // namespace

MessageAnswer showMessageBox(const std::string& title, const std::string& text,
                             MessageButtons buttons)
{
    MessageBoxWindow box(qtText(title), qtText(text), buttons, dialogOwner());
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    box.setWindowModality(Qt::ApplicationModal);
    fitMessageBoxWidth(box);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        return cancelledAnswer(buttons);
    }
}
