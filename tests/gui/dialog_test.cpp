// The child dialog and its widgets: the spin box rule, the Windows-1252 text
// field, the events they post and the dialog's modal behaviour.

#include <QDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/ui_ids.h"
#include "shell/qt_access.h"
#include "tests/gui/gui_fixture.h"

namespace {

// Every test starts with a fresh toolkit and an exposed main window, which becomes the dialog's
// parent. The dialog itself is built only when a test calls buildDialog or openDialog.
class DialogTest : public GuiTest {
protected:
    // The base SetUp must run first, because it starts the toolkit that createWindow needs. The
    // exposure wait stops later focus and activation checks from racing the window system.
    void SetUp() override
    {
        GuiTest::SetUp();
        createWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindowWidget(), kWindowWaitMilliseconds));
    }

    // The new-map dialog's widgets, in their order of creation.
    void buildDialog()
    {
        // The dialog is 293 x 79 inside, and the widgets below use its coordinates. Their order of
        // creation is the Tab order that a later test walks through.
        ASSERT_TRUE(createDialog(kNewMapDialog, "Nouvelle carte", 293, 79));
        addDialogFrame({1, 1, 202, 38}, "Nom :");
        addDialogTextField(kNameField, {6, 16, 192, 20});
        addDialogFrame({1, 40, 202, 38}, "Dimensions :");
        addDialogLabel({6, 57, 42, 13}, "Largeur : ");
        // The cases below treat 12 as both the starting value and the floor the down arrow cannot
        // pass, and 255 as the ceiling.
        addDialogSpinBox(kWidthSpin, {51, 54, 40, 20}, 12, 255, 12);
        addDialogLabel({96, 57, 42, 13}, "Hauteur : ");
        // In the same way, 8 is the height's start and floor: typing 7 leaves the value at 8.
        addDialogSpinBox(kHeightSpin, {141, 54, 40, 20}, 8, 255, 8);
        addDialogButton(kOkButton, {204, 1, 88, 24}, "Ok");
        addDialogButton(kCancelButton, {204, 26, 88, 24}, "Annuler");
    }

    // Builds and shows the dialog and waits until it is the active window. It then drains the
    // queue, so a test sees only the events its own actions cause.
    void openDialog()
    {
        buildDialog();
        showDialog();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialogWindow(), kWindowWaitMilliseconds));
        takeAllEvents();
    }

    // Drains the queue and reduces each event to its widget and event type. On the way it checks
    // that every event is a widget event from the new-map dialog. An empty queue gives an empty
    // vector.
    std::vector<std::pair<WidgetId, WidgetEventType>> dialogEvents()
    {
        std::vector<std::pair<WidgetId, WidgetEventType>> events;
        for (const Event& event : takeAllEvents()) {
            EXPECT_EQ(event.kind, EventKind::Widget);
            EXPECT_EQ(event.window, kNewMapDialog);
            events.emplace_back(event.widget, event.widgetEvent);
        }
        return events;
    }
};

// How a case moves the spin box after typing: not at all, by clicking an arrow button, or by
// pressing an arrow key in its text field.
enum class Step { None, UpArrow, DownArrow, UpKey, DownKey };

TEST_F(DialogTest, SpinBoxValueIsTheLastValidOne)
{
    struct Case {
        WidgetId spin;
        const char* typed;  // nullptr: the field is left as it is
        Step step;
        int value;
        const char* shown;
    };
    // Text that is not a whole number within range leaves the value at its last valid one, while
    // the field still shows what was typed. A step then starts from that value and rewrites the
    // text. For example, "300" on the width leaves 12, and the up arrow then gives 13, not 301.
    // "0040" counts as 40 but is shown as typed. "12.5" reports 12 only because 12 was already the
    // value.
    const Case cases[] = {
        {kWidthSpin, "300", Step::None, 12, "300"},
        {kWidthSpin, "40", Step::None, 40, "40"},
        {kWidthSpin, "0040", Step::None, 40, "0040"},
        {kWidthSpin, "abc", Step::None, 12, "abc"},
        {kWidthSpin, "", Step::None, 12, ""},
        {kWidthSpin, "12.5", Step::None, 12, "12.5"},
        {kWidthSpin, "-13", Step::None, 12, "-13"},
        {kWidthSpin, "99999999999", Step::None, 12, "99999999999"},
        {kHeightSpin, "7", Step::UpArrow, 9, "9"},
        {kWidthSpin, "300", Step::UpArrow, 13, "13"},
        {kWidthSpin, nullptr, Step::DownArrow, 12, "12"},
        {kHeightSpin, nullptr, Step::UpArrow, 9, "9"},
        {kWidthSpin, "255", Step::UpArrow, 255, "255"},
        {kWidthSpin, "254", Step::UpKey, 255, "255"},
        {kHeightSpin, "100", Step::DownKey, 99, "99"},
        {kHeightSpin, "9", Step::DownKey, 8, "8"},
        {kHeightSpin, "8", Step::DownArrow, 8, "8"},
    };
    // Each case expects the starting values, so it relies on openDialog giving it a newly built
    // dialog, not the one the previous case changed.
    for (const Case& c : cases) {
        openDialog();
        QLineEdit* field = dialogSpinTextField(c.spin);
        // Select-all then Delete empties the field first, so the typed text replaces the starting
        // value rather than adding to it.
        if (c.typed != nullptr) {
            field->setFocus();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, c.typed);
        }
        switch (c.step) {
        case Step::None:
            break;
        case Step::UpArrow:
        case Step::DownArrow:
            // The second argument picks the upper arrow button when true.
            QTest::mouseClick(dialogSpinArrow(c.spin, c.step == Step::UpArrow), Qt::LeftButton);
            break;
        case Step::UpKey:
        case Step::DownKey:
            QTest::keyClick(field, c.step == Step::UpKey ? Qt::Key_Up : Qt::Key_Down);
            break;
        }
        // Set after the steps so that a failing expectation below is labelled with the case's
        // typed text.
        SCOPED_TRACE(c.typed != nullptr ? c.typed : "(untouched)");
        EXPECT_EQ(dialogSpinValue(c.spin), c.value);
        EXPECT_EQ(field->text().toStdString(), c.shown);
        // dialogText must report the same text the Qt field shows, invalid text included.
        EXPECT_EQ(dialogText(c.spin), c.shown);
    }
}

TEST_F(DialogTest, SpinBoxRemembersTheLastValidTextAndFitsItsBox)
{
    openDialog();
    QLineEdit* field = dialogSpinTextField(kWidthSpin);
    // With the text selected, typing replaces it, so after "40" the field holds only 40.
    field->selectAll();
    QTest::keyClicks(field, "40");
    EXPECT_EQ(dialogSpinValue(kWidthSpin), 40);
    field->selectAll();
    // "4x" is not a number, so the value stays at 40. The down arrow then steps from 40 and
    // rewrites the text as 39.
    QTest::keyClicks(field, "4x");
    EXPECT_EQ(dialogSpinValue(kWidthSpin), 40);
    QTest::mouseClick(dialogSpinArrow(kWidthSpin, false), Qt::LeftButton);
    EXPECT_EQ(field->text(), "39");

    QWidget* spin = dialogWidget(kWidthSpin);
    EXPECT_EQ(spin->geometry(), QRect(51, 54, 40, 20));
    // The 40 x 20 box splits into a 30 px text field and a 10 px column holding the two 10 x 10
    // arrows, one above the other.
    EXPECT_EQ(field->geometry(), QRect(0, 0, 30, 20));
    EXPECT_EQ(dialogSpinArrow(kWidthSpin, true)->geometry(), QRect(30, 0, 10, 10));
    EXPECT_EQ(dialogSpinArrow(kWidthSpin, false)->geometry(), QRect(30, 10, 10, 10));
    EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(DialogTest, TextFieldTakesOnlyWindows1252Characters)
{
    openDialog();
    auto* field = static_cast<QLineEdit*>(dialogWidget(kNameField));
    // Each character arrives as the text of a key press with no key code, as typed input would.
    // The euro sign and é are in Windows-1252, while U+0100 and U+4E00 are not and are dropped, so
    // four of the six characters remain.
    for (char16_t c : {u'a', u'\u20AC', u'\u0100', u'\u00E9', u'\u4E00', u' '}) {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(QChar(c)), Qt::NoModifier);
    }
    EXPECT_EQ(field->text(), QString::fromUtf8("a\u20AC\u00E9 "));
    // In Windows-1252 the euro sign is byte 0x80 and é is 0xE9, so dialogText returns the text in
    // that encoding.
    EXPECT_EQ(dialogText(kNameField), "a\x80\xE9 ");

    // Pasted text with a line break or a foreign character is refused whole.
    field->insert("x\ny");
    // The character 'b' alone would be accepted, but U+0100 makes the whole insert fail, so the
    // text stays unchanged.
    field->insert(QString::fromUtf8("b\u0100"));
    EXPECT_EQ(dialogText(kNameField), "a\x80\xE9 ");
}

TEST_F(DialogTest, WidgetsPostTheirEventsAndTabFollowsCreationOrder)
{
    using T = WidgetEventType;
    openDialog();
    QWidget* name = dialogWidget(kNameField);
    // The name field was created first, so it holds focus when the dialog opens.
    ASSERT_TRUE(name->hasFocus());

    QTest::keyClick(name, Qt::Key_A);
    EXPECT_EQ(dialogEvents(), (std::vector<std::pair<WidgetId, T>>{{kNameField, T::Changed}}));
    // A deletion counts as a change too, so each edit posts exactly one Changed.
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(dialogEvents(), (std::vector<std::pair<WidgetId, T>>{{kNameField, T::Changed}}));

    // Tab follows creation order through the spin boxes' text fields and both buttons, then wraps
    // back to the name field.
    QWidget* focusOrder[] = {dialogSpinTextField(kWidthSpin), dialogSpinTextField(kHeightSpin),
                             dialogWidget(kOkButton), dialogWidget(kCancelButton), name};
    for (QWidget* next : focusOrder) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    // Only the name field's loss and return of focus appear, so in this run the spin fields and
    // buttons post nothing for focus.
    std::vector<std::pair<WidgetId, T>> focusEvents = {{kNameField, T::FocusOut}, {kNameField, T::FocusIn}};
    EXPECT_EQ(dialogEvents(), focusEvents);
    // Shift+Tab steps backwards, from the first widget to the last.
    QTest::keyClick(name, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialogWidget(kCancelButton));
    // Drains whatever the Shift+Tab posted, so the next check sees only the click.
    takeAllEvents();

    QTest::mouseClick(dialogWidget(kCancelButton), Qt::LeftButton);
    EXPECT_EQ(dialogEvents(), (std::vector<std::pair<WidgetId, T>>{{kCancelButton, T::Clicked}}));
    // A disabled button takes no clicks, so nothing is posted.
    setDialogWidgetEnabled(kOkButton, false);
    QTest::mouseClick(dialogWidget(kOkButton), Qt::LeftButton);
    EXPECT_TRUE(dialogEvents().empty());
}

TEST_F(DialogTest, OnlyItsButtonsCanEndIt)
{
    openDialog();
    QWidget* dialog = dialogWindow();
    // None of Return, Enter or Escape acts as a default or cancel button: the dialog stays open
    // and posts nothing.
    QTest::keyClick(dialogWidget(kNameField), Qt::Key_Return);
    QTest::keyClick(dialogWidget(kCancelButton), Qt::Key_Enter);
    QTest::keyClick(dialogWidget(kNameField), Qt::Key_Escape);
    // close() returns false because the close is refused, and the dialog stays visible.
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(takeAllEvents().empty());
    // Without these hints the title bar has no close box and no system menu, so the dialog's
    // buttons are the only way to end it.
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowSystemMenuHint);
}

TEST_F(DialogTest, OpensCentredOnTheMainWindowAndStaysUsableWhileItIsDisabled)
{
    openDialog();
    QWidget* dialog = dialogWindow();
    QRect owner = mainWindowWidget()->frameGeometry();
    QRect frame = dialog->frameGeometry();
    EXPECT_EQ(dialog->size(), QSize(293, 79));
    // These compare frame rectangles, title bar included. Integer division rounds the offset down,
    // so a difference of 347 gives 173.
    EXPECT_EQ(frame.left(), owner.left() + (owner.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), owner.top() + (owner.height() - frame.height()) / 2);
    EXPECT_EQ(dialog->parentWidget(), mainWindowWidget());
    EXPECT_TRUE(dialog->isModal());

    ASSERT_TRUE(dialogWidget(kNameField)->hasFocus());
    // Disabling the owner leaves the modal dialog and its focused field usable.
    setMainWindowEnabled(false);
    EXPECT_FALSE(mainWindowWidget()->isEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_TRUE(dialogWidget(kNameField)->isEnabled());
    EXPECT_TRUE(dialogWidget(kNameField)->hasFocus());
    // The Ok button keeps its own state when the main window is enabled again.
    setDialogWidgetEnabled(kOkButton, false);
    setMainWindowEnabled(true);
    EXPECT_FALSE(dialogWidget(kOkButton)->isEnabled());
    EXPECT_TRUE(dialogWidget(kCancelButton)->isEnabled());

    // After destruction the queries act as if the widgets never existed: no window, empty text and
    // a value of 0.
    destroyDialog();
    EXPECT_EQ(dialogWindow(), nullptr);
    EXPECT_EQ(dialogText(kNameField), "");
    EXPECT_EQ(dialogSpinValue(kWidthSpin), 0);
}

// Centred on the main window, then moved the least distance that brings it
// wholly onto the screen (1600 x 1200 here).
TEST_F(DialogTest, LiesWhollyOnTheMainWindowsScreen)
{
    enum class Edge { Centred, Low, High };  // per axis: where the dialog ends up
    struct Case {
        QPoint mainWindow;
        Edge horizontal;
        Edge vertical;
    };
    // From (1500, 1100) the centred dialog would run past 1600 and 1200, so it is pulled back to
    // the right and bottom edges. From (-600, -380) it would start off-screen on both axes, so it
    // moves to 0 on each. From (1400, 10) only its right side overflows, so only the horizontal
    // position changes.
    const Case cases[] = {
        {{100, 100}, Edge::Centred, Edge::Centred},
        {{1500, 1100}, Edge::High, Edge::High},
        {{1400, 10}, Edge::High, Edge::Centred},
        {{-600, -380}, Edge::Low, Edge::Low},
    };
    const QSize screen(1600, 1200);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mainWindow.x() << ", " << c.mainWindow.y());
        // move places the frame. The check below confirms the window really went to the case's
        // point, off-screen points included, before the dialog is placed from it.
        mainWindowWidget()->move(c.mainWindow);
        const QRect owner = mainWindowWidget()->frameGeometry();
        ASSERT_EQ(owner.topLeft(), c.mainWindow);
        // A dialog is built and shown again for each position and destroyed at the end of the
        // case.
        openDialog();
        const QRect frame = dialogWindow()->frameGeometry();
        EXPECT_EQ(dialogWindow()->size(), QSize(293, 79));
        // Returns the expected start on one axis: the centred position, 0 for the low edge, or
        // screen size minus dialog size for the high edge.
        auto expected = [](Edge edge, int ownerStart, int ownerSize, int size, int screenSize) {
            switch (edge) {
            case Edge::Centred: return ownerStart + (ownerSize - size) / 2;
            case Edge::Low: return 0;
            case Edge::High: return screenSize - size;
            }
            // Gives the lambda a return on every path. A result of -1 would fail any comparison.
            return -1;
        };
        EXPECT_EQ(frame.left(),
                  expected(c.horizontal, owner.left(), owner.width(), frame.width(), screen.width()));
        EXPECT_EQ(frame.top(),
                  expected(c.vertical, owner.top(), owner.height(), frame.height(), screen.height()));
        destroyDialog();
    }
}

// The pattern of the app's own dialog loop: block on the toolkit until a
// button ends it, with the typing done by the shown hook.
TEST_F(DialogTest, ShownHookScriptsTheDialogInsideABlockingLoop)
{
    // The hook must be set before showDialog. It types "Ville" into the name field, replaces the
    // height with 40 and clicks Ok, all while the dialog is being shown.
    setDialogShownHook([] {
        QWidget* name = dialogWidget(kNameField);
        QTest::keyClicks(name, "Ville");
        QLineEdit* height = dialogSpinTextField(kHeightSpin);
        height->selectAll();
        QTest::keyClicks(height, "40");
        QTest::mouseClick(dialogWidget(kOkButton), Qt::LeftButton);
    });
    buildDialog();
    showDialog();
    // Should the hook fail, a late Cancel ends the loop instead of blocking.
    QTimer::singleShot(kWindowWaitMilliseconds, [] {
        // A Clicked from Cancel ends the loop below, and the expectation on kOkButton then fails
        // instead of the test hanging.
        Event cancel{EventKind::Widget, kNewMapDialog, kCancelButton, 0,
                     WidgetEventType::Clicked, {}};
        postEvent(cancel);
    });
    Event event;
    bool ended = false;
    // Events other than a click, such as the Changed events from the hook's typing, are taken and
    // skipped. The first Clicked ends the loop.
    while (!ended) {
        // Blocks on the toolkit while the queue is empty, so the hook's clicks and the fallback
        // timer get their chance to run.
        while (!takeEvent(event)) {
            waitForToolkitEvents();
        }
        ended = event.widgetEvent == WidgetEventType::Clicked;
    }
    EXPECT_EQ(event.widget, kOkButton);
    EXPECT_EQ(dialogText(kNameField), "Ville");
    EXPECT_EQ(dialogSpinValue(kHeightSpin), 40);
    // The width was never touched, so it keeps its starting value of 12.
    EXPECT_EQ(dialogSpinValue(kWidthSpin), 12);
}

TEST_F(DialogTest, DefaultFontReachesLaterWidgetsAndLabelsAreNotCutOff)
{
    QFont before = mainWindowWidget()->font();
    // This is set before the dialog exists. The main window keeps its font, and only widgets
    // created afterwards take Tahoma 8.
    ASSERT_TRUE(setDefaultWidgetFont("Tahoma", 8));
    EXPECT_EQ(mainWindowWidget()->font(), before);
    openDialog();
    QFont font = dialogWidget(kNameField)->font();
    EXPECT_EQ(font.family(), "Tahoma");
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_FALSE(font.bold() || font.italic() || font.underline() || font.strikeOut());

    // Label texts carry trailing spaces, as in "Largeur : ". The text is trimmed before its width
    // is measured against the label's width.
    for (QLabel* label : dialogWindow()->findChildren<QLabel*>()) {
        QString shown = label->text().trimmed();
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(shown), label->width())
            << shown.toStdString();
    }
    // An unknown font face makes the call fail.
    EXPECT_FALSE(setDefaultWidgetFont("No Such Face At All", 8));
}

}  // namespace
