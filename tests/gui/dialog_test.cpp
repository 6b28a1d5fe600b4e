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

#include "platform/shell/qt_access.h"
#include "tests/gui/gui_fixture.h"

namespace {

class DialogTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        createWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindowWidget()));
    }

    // The new-map dialog's widgets, in their order of creation.
    void buildDialog()
    {
        ASSERT_TRUE(createDialog("Nouvelle carte", 293, 79));
        addDialogFrame({1, 1, 202, 38}, "Nom :");
        addDialogTextField(WidgetId::NameField, {6, 16, 192, 20});
        addDialogFrame({1, 40, 202, 38}, "Dimensions :");
        addDialogLabel({6, 57, 42, 13}, "Largeur : ");
        addDialogSpinBox(WidgetId::WidthSpin, {51, 54, 40, 20}, 12, 255, 12);
        addDialogLabel({96, 57, 42, 13}, "Hauteur : ");
        addDialogSpinBox(WidgetId::HeightSpin, {141, 54, 40, 20}, 8, 255, 8);
        addDialogButton(WidgetId::OkButton, {204, 1, 88, 24}, "Ok");
        addDialogButton(WidgetId::CancelButton, {204, 26, 88, 24}, "Annuler");
    }

    void openDialog()
    {
        buildDialog();
        showDialog();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialogWindow()));
        takeAllEvents();
    }

    std::vector<std::pair<WidgetId, WidgetEventType>> dialogEvents()
    {
        std::vector<std::pair<WidgetId, WidgetEventType>> events;
        for (const Event& event : takeAllEvents()) {
            EXPECT_EQ(event.kind, EventKind::Widget);
            EXPECT_EQ(event.window, WindowId::NewMapDialog);
            events.emplace_back(event.widget, event.widgetEvent);
        }
        return events;
    }
};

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
    using W = WidgetId;
    const Case cases[] = {
        {W::WidthSpin, "300", Step::None, 12, "300"},
        {W::WidthSpin, "40", Step::None, 40, "40"},
        {W::WidthSpin, "0040", Step::None, 40, "0040"},
        {W::WidthSpin, "abc", Step::None, 12, "abc"},
        {W::WidthSpin, "", Step::None, 12, ""},
        {W::WidthSpin, "12.5", Step::None, 12, "12.5"},
        {W::WidthSpin, "-13", Step::None, 12, "-13"},
        {W::WidthSpin, "99999999999", Step::None, 12, "99999999999"},
        {W::HeightSpin, "7", Step::UpArrow, 9, "9"},
        {W::WidthSpin, "300", Step::UpArrow, 13, "13"},
        {W::WidthSpin, nullptr, Step::DownArrow, 12, "12"},
        {W::HeightSpin, nullptr, Step::UpArrow, 9, "9"},
        {W::WidthSpin, "255", Step::UpArrow, 255, "255"},
        {W::WidthSpin, "254", Step::UpKey, 255, "255"},
        {W::HeightSpin, "100", Step::DownKey, 99, "99"},
        {W::HeightSpin, "9", Step::DownKey, 8, "8"},
        {W::HeightSpin, "8", Step::DownArrow, 8, "8"},
    };
    for (const Case& c : cases) {
        openDialog();
        QLineEdit* field = dialogSpinTextField(c.spin);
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
            QTest::mouseClick(dialogSpinArrow(c.spin, c.step == Step::UpArrow), Qt::LeftButton);
            break;
        case Step::UpKey:
        case Step::DownKey:
            QTest::keyClick(field, c.step == Step::UpKey ? Qt::Key_Up : Qt::Key_Down);
            break;
        }
        SCOPED_TRACE(c.typed != nullptr ? c.typed : "(untouched)");
        EXPECT_EQ(dialogSpinValue(c.spin), c.value);
        EXPECT_EQ(field->text().toStdString(), c.shown);
        EXPECT_EQ(dialogText(c.spin), c.shown);
    }
}

TEST_F(DialogTest, SpinBoxRemembersTheLastValidTextAndFitsItsBox)
{
    openDialog();
    QLineEdit* field = dialogSpinTextField(WidgetId::WidthSpin);
    field->selectAll();
    QTest::keyClicks(field, "40");
    EXPECT_EQ(dialogSpinValue(WidgetId::WidthSpin), 40);
    field->selectAll();
    QTest::keyClicks(field, "4x");
    EXPECT_EQ(dialogSpinValue(WidgetId::WidthSpin), 40);
    QTest::mouseClick(dialogSpinArrow(WidgetId::WidthSpin, false), Qt::LeftButton);
    EXPECT_EQ(field->text(), "39");

    QWidget* spin = dialogWidget(WidgetId::WidthSpin);
    EXPECT_EQ(spin->geometry(), QRect(51, 54, 40, 20));
    EXPECT_EQ(field->geometry(), QRect(0, 0, 30, 20));
    EXPECT_EQ(dialogSpinArrow(WidgetId::WidthSpin, true)->geometry(), QRect(30, 0, 10, 10));
    EXPECT_EQ(dialogSpinArrow(WidgetId::WidthSpin, false)->geometry(), QRect(30, 10, 10, 10));
    EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(DialogTest, TextFieldTakesOnlyWindows1252Characters)
{
    openDialog();
    auto* field = static_cast<QLineEdit*>(dialogWidget(WidgetId::NameField));
    for (char16_t c : {u'a', u'\u20AC', u'\u0100', u'\u00E9', u'\u4E00', u' '}) {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(QChar(c)), Qt::NoModifier);
    }
    EXPECT_EQ(field->text(), QString::fromUtf8("a\u20AC\u00E9 "));
    EXPECT_EQ(dialogText(WidgetId::NameField), "a\x80\xE9 ");

    // Pasted text with a line break or a foreign character is refused whole.
    field->insert("x\ny");
    field->insert(QString::fromUtf8("b\u0100"));
    EXPECT_EQ(dialogText(WidgetId::NameField), "a\x80\xE9 ");
}

TEST_F(DialogTest, WidgetsPostTheirEventsAndTabFollowsCreationOrder)
{
    using W = WidgetId;
    using T = WidgetEventType;
    openDialog();
    QWidget* name = dialogWidget(W::NameField);
    ASSERT_TRUE(name->hasFocus());

    QTest::keyClick(name, Qt::Key_A);
    EXPECT_EQ(dialogEvents(), (std::vector<std::pair<W, T>>{{W::NameField, T::Changed}}));
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(dialogEvents(), (std::vector<std::pair<W, T>>{{W::NameField, T::Changed}}));

    QWidget* focusOrder[] = {dialogSpinTextField(W::WidthSpin), dialogSpinTextField(W::HeightSpin),
                             dialogWidget(W::OkButton), dialogWidget(W::CancelButton), name};
    for (QWidget* next : focusOrder) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    std::vector<std::pair<W, T>> focusEvents = {{W::NameField, T::FocusOut}, {W::NameField, T::FocusIn}};
    EXPECT_EQ(dialogEvents(), focusEvents);
    QTest::keyClick(name, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialogWidget(W::CancelButton));
    takeAllEvents();

    QTest::mouseClick(dialogWidget(W::CancelButton), Qt::LeftButton);
    EXPECT_EQ(dialogEvents(), (std::vector<std::pair<W, T>>{{W::CancelButton, T::Clicked}}));
    setDialogWidgetEnabled(W::OkButton, false);
    QTest::mouseClick(dialogWidget(W::OkButton), Qt::LeftButton);
    EXPECT_TRUE(dialogEvents().empty());
}

TEST_F(DialogTest, OnlyItsButtonsCanEndIt)
{
    openDialog();
    QWidget* dialog = dialogWindow();
    QTest::keyClick(dialogWidget(WidgetId::NameField), Qt::Key_Return);
    QTest::keyClick(dialogWidget(WidgetId::CancelButton), Qt::Key_Enter);
    QTest::keyClick(dialogWidget(WidgetId::NameField), Qt::Key_Escape);
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(takeAllEvents().empty());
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
    EXPECT_EQ(frame.left(), owner.left() + (owner.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), owner.top() + (owner.height() - frame.height()) / 2);
    EXPECT_EQ(dialog->parentWidget(), mainWindowWidget());
    EXPECT_TRUE(dialog->isModal());

    ASSERT_TRUE(dialogWidget(WidgetId::NameField)->hasFocus());
    setMainWindowEnabled(false);
    EXPECT_FALSE(mainWindowWidget()->isEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_TRUE(dialogWidget(WidgetId::NameField)->isEnabled());
    EXPECT_TRUE(dialogWidget(WidgetId::NameField)->hasFocus());
    setDialogWidgetEnabled(WidgetId::OkButton, false);
    setMainWindowEnabled(true);
    EXPECT_FALSE(dialogWidget(WidgetId::OkButton)->isEnabled());
    EXPECT_TRUE(dialogWidget(WidgetId::CancelButton)->isEnabled());

    destroyDialog();
    EXPECT_EQ(dialogWindow(), nullptr);
    EXPECT_EQ(dialogText(WidgetId::NameField), "");
    EXPECT_EQ(dialogSpinValue(WidgetId::WidthSpin), 0);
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
    const Case cases[] = {
        {{100, 100}, Edge::Centred, Edge::Centred},
        {{1500, 1100}, Edge::High, Edge::High},
        {{1400, 10}, Edge::High, Edge::Centred},
        {{-600, -380}, Edge::Low, Edge::Low},
    };
    const QSize screen(1600, 1200);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mainWindow.x() << ", " << c.mainWindow.y());
        mainWindowWidget()->move(c.mainWindow);
        const QRect owner = mainWindowWidget()->frameGeometry();
        ASSERT_EQ(owner.topLeft(), c.mainWindow);
        openDialog();
        const QRect frame = dialogWindow()->frameGeometry();
        EXPECT_EQ(dialogWindow()->size(), QSize(293, 79));
        auto expected = [](Edge edge, int ownerStart, int ownerSize, int size, int screenSize) {
            switch (edge) {
            case Edge::Centred: return ownerStart + (ownerSize - size) / 2;
            case Edge::Low: return 0;
            case Edge::High: return screenSize - size;
            }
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
    setDialogShownHook([] {
        QWidget* name = dialogWidget(WidgetId::NameField);
        QTest::keyClicks(name, "Ville");
        QLineEdit* height = dialogSpinTextField(WidgetId::HeightSpin);
        height->selectAll();
        QTest::keyClicks(height, "40");
        QTest::mouseClick(dialogWidget(WidgetId::OkButton), Qt::LeftButton);
    });
    buildDialog();
    showDialog();
    // Should the hook fail, a late Cancel ends the loop instead of blocking.
    QTimer::singleShot(10000, [] {
        Event cancel{EventKind::Widget, WindowId::NewMapDialog, WidgetId::CancelButton, 0,
                     WidgetEventType::Clicked, {}};
        postEvent(cancel);
    });
    Event event;
    bool ended = false;
    while (!ended) {
        while (!takeEvent(event)) {
            waitForToolkitEvents();
        }
        ended = event.widgetEvent == WidgetEventType::Clicked;
    }
    EXPECT_EQ(event.widget, WidgetId::OkButton);
    EXPECT_EQ(dialogText(WidgetId::NameField), "Ville");
    EXPECT_EQ(dialogSpinValue(WidgetId::HeightSpin), 40);
    EXPECT_EQ(dialogSpinValue(WidgetId::WidthSpin), 12);
}

TEST_F(DialogTest, DefaultFontReachesLaterWidgetsAndLabelsAreNotCutOff)
{
    QFont before = mainWindowWidget()->font();
    ASSERT_TRUE(setDefaultWidgetFont("Tahoma", 8));
    EXPECT_EQ(mainWindowWidget()->font(), before);
    openDialog();
    QFont font = dialogWidget(WidgetId::NameField)->font();
    EXPECT_EQ(font.family(), "Tahoma");
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_FALSE(font.bold() || font.italic() || font.underline() || font.strikeOut());

    for (QLabel* label : dialogWindow()->findChildren<QLabel*>()) {
        QString shown = label->text().trimmed();
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(shown), label->width())
            << shown.toStdString();
    }
    EXPECT_FALSE(setDefaultWidgetFont("No Such Face At All", 8));
}

}  // namespace
