// The UI backend the toolkit installs: message boxes, file dialogs and the
// event pump.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "shell/qt_access.h"
#include "shell/ui.h"
#include "tests/gui/gui_fixture.h"

namespace {

// Each test starts with the editor's main window created and on screen, since the dialogs tested
// here are expected to be parented to it and modal over it.
class UiBackendTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        createWindow();
        // The test stops here if the window is not exposed within kWindowWaitMilliseconds, so no
        // dialog is ever shown over a window that is not up yet.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindowWidget(), kWindowWaitMilliseconds));
    }
};

// Runs `act` on the modal dialog of type T once it is shown.
template <typename T>
void whenShown(std::function<void(T*)> act)
{
    // A zero-delay timer fires only when an event loop runs again, which here is the modal loop
    // the call under test enters, so the dialog is already the active modal widget; act is
    // captured by copy because the timer outlives this function.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog";
            // Closing whatever modal widget is up lets the blocking call return, so the test
            // reports the failure instead of hanging.
            QApplication::activeModalWidget()->close();
            return;
        }
        act(dialog);
    });
}

TEST_F(UiBackendTest, MessageBoxShowsTheTextAndReturnsTheButtonPressed)
{
    // Each case pairs the buttons requested, the buttons the box must carry, the one clicked and
    // the answer that click must map to.
    struct Case {
        MessageButtons buttons;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton pressed;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageButtons::Ok, QMessageBox::Ok, QMessageBox::Ok, MessageAnswer::Ok},
        {MessageButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, MessageAnswer::No},
        {MessageButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, MessageAnswer::Yes},
        {MessageButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Cancel, MessageAnswer::Cancel},
    };
    for (const Case& c : cases) {
        // c is captured by reference because the callback runs inside the messageBox call of this
        // same iteration, before the loop moves on.
        whenShown<QMessageBox>([&c](QMessageBox* box) {
            // The title goes in with single 0xE9 bytes and must come out as U+00E9, so the backend
            // takes these bytes one per character rather than as UTF-8.
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Erreur \u00E9t\u00E9"));
            EXPECT_EQ(box->text(), "Current map isn't saved. Do it now ?");
            EXPECT_EQ(box->standardButtons(), c.shown);
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            EXPECT_EQ(box->parentWidget(), static_cast<QWidget*>(mainWindowWidget()));
            // Clicking the button ends the box's modal loop, which is what lets messageBox below
            // return.
            box->button(c.pressed)->click();
        });
        // messageBox blocks until the callback clicks; in the YesNo case where No is pressed it
        // must return No, not some default.
        EXPECT_EQ(messageBox("Erreur \xE9t\xE9", "Current map isn't saved. Do it now ?", c.buttons),
                  c.answer);
    }
}

// Short titles over short texts, and a long one-line text: each box is wide
// enough for its whole title with a title bar's boxes beside it, and its text
// stays on one line.
TEST_F(UiBackendTest, MessageBoxesShowTheirTitleAndOneLineTextWhole)
{
    struct Case {
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"ReadFile() error", "Can't load map."},
        {"LoadImage() error", "Can't locate \"tiles\\tiles.bmp\""},
        {"Erreur FileSize()", "Impossible d'ouvrir le fichier."},
        {"OpenFile() error", "Can't save map !"},
        {"About...", "Fernwick Duskvale map editor v0.1 - 04/02/13 23h12 - drawn with care by the "
                     "Tessellor team"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        whenShown<QMessageBox>([&c](QMessageBox* box) {
            // qt_msgbox_label is the object name QMessageBox gives its text label.
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            const QFontMetrics text(label->font());
            // The label must be at least as wide as its text laid out on one line and less than
            // two line spacings tall, so the text did not wrap.
            EXPECT_GE(label->width(), text.horizontalAdvance(label->text()));
            EXPECT_LT(label->height(), 2 * text.lineSpacing());
            QFont bold = box->font();
            bold.setBold(true);
            const QFontMetrics title(bold);
            // The title is measured in bold, and three title-font heights are added as room for
            // the title bar's boxes; for example a title 120 pixels wide in a font 16 pixels high
            // needs a box at least 168 pixels wide.
            EXPECT_GE(box->width(), title.horizontalAdvance(box->windowTitle()) + 3 * title.height());
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(messageBox(c.title, c.text, MessageButtons::Ok), MessageAnswer::Ok);
    }
}

// Escape and the close box answer a question only when it has a Cancel
// button; a Yes/No question stays on screen until Yes or No is pressed.
TEST_F(UiBackendTest, QuestionsAnswerEscapeAndTheCloseBoxOnlyWithCancel)
{
    enum class Act { Escape, CloseBox, Yes, No, Cancel };
    struct Case {
        const char* text;
        MessageButtons buttons;
        Act act;
        bool boxStays;         // then Yes is pressed, and Yes is the answer
        MessageAnswer answer;
    };
    const char* const newQuestion = "Current map isn't saved, do it now ?";
    const char* const question = "Current map isn't saved. Do it now ?";
    const char* const replace = "File already exists. Replace it ?";
    using A = MessageAnswer;
    using B = MessageButtons;
    // With YesNoCancel every act answers at once; with YesNo, Escape and the close box are
    // ignored, the box stays, and the follow-up timer presses Yes, so those cases expect Yes with
    // boxStays set.
    const Case cases[] = {
        {newQuestion, B::YesNoCancel, Act::Escape, false, A::Cancel},
        {newQuestion, B::YesNoCancel, Act::CloseBox, false, A::Cancel},
        {newQuestion, B::YesNoCancel, Act::Yes, false, A::Yes},
        {newQuestion, B::YesNoCancel, Act::No, false, A::No},
        {newQuestion, B::YesNoCancel, Act::Cancel, false, A::Cancel},
        {question, B::YesNo, Act::Escape, true, A::Yes},
        {question, B::YesNo, Act::CloseBox, true, A::Yes},
        {question, B::YesNo, Act::Yes, false, A::Yes},
        {question, B::YesNo, Act::No, false, A::No},
        {replace, B::YesNo, Act::Escape, true, A::Yes},
        {replace, B::YesNo, Act::CloseBox, true, A::Yes},
        {replace, B::YesNo, Act::Yes, false, A::Yes},
        {replace, B::YesNo, Act::No, false, A::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " act " << static_cast<int>(c.act));
        // Set only by the follow-up timer, when it finds the box still showing after the act.
        bool stayed = false;
        whenShown<QMessageBox>([&c, &stayed](QMessageBox* box) {
            // The box must be the active window so the key click reaches it.
            ASSERT_TRUE(QTest::qWaitForWindowActive(box, kWindowWaitMilliseconds));
            // The act may end the dialog and delete it; the QPointer then reads as null instead of
            // dangling.
            QPointer<QMessageBox> shown = box;
            switch (c.act) {
            case Act::Escape:
                // To the focused button, whence the key goes up to the box.
                QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box,
                                Qt::Key_Escape);
                break;
            case Act::CloseBox: box->close(); break;
            case Act::Yes: QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); break;
            case Act::No: QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton); break;
            case Act::Cancel:
                QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
                break;
            }
            // Whatever the act did is done once the events it posted are handled.
            QTimer::singleShot(0, box, [shown, &stayed] {
                if (shown.isNull() || !shown->isVisible()) {
                    return;
                }
                stayed = true;
                // Pressing Yes ends a box that ignored the act, so messageBox returns Yes rather
                // than waiting forever.
                QTest::mouseClick(shown->button(QMessageBox::Yes), Qt::LeftButton);
            });
        });
        EXPECT_EQ(messageBox("Error", c.text, c.buttons), c.answer);
        EXPECT_EQ(stayed, c.boxStays);
    }
}

TEST_F(UiBackendTest, FileDialogsStartInTheDefaultFolderAndLeaveTheWorkingDirectory)
{
    // A temporary folder becomes the working directory, with a map subfolder that the dialogs are
    // expected to start in.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(QDir(work.path()).mkdir("map"));
    // Kept so the working directory can be put back at the end.
    QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    QString mapFolder = QDir(work.path()).filePath("map");

    // Capturing everything by reference works because the callback runs within saveFileDialog
    // below, while mapFolder is still alive.
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Sauver la carte");
        // canonicalPath resolves links and different spellings, so the same folder compares equal.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(mapFolder).canonicalPath());
        // Only the part of the filter argument before the bar is kept as the name filter.
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Carte (*.map)"});
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // An empty default suffix means a name typed without an extension is returned as typed, as
        // "noext" shows below.
        EXPECT_EQ(dialog->defaultSuffix(), "");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // The default name is the last part of "map\\village.map": the backslash is read as a
        // separator, and the folder part becomes the start folder.
        EXPECT_EQ(name->text(), "village.map");
        name->setText("noext");
        QTest::keyClick(name, Qt::Key_Return);
    });
    std::string saved = saveFileDialog("Sauver la carte", "map\\village.map", "Carte (*.map)|*.map");
    // The result may be relative or absolute, so both sides are made absolute before comparing.
    EXPECT_EQ(QDir(QString::fromStdString(saved)).absolutePath(),
              QDir(mapFolder).absoluteFilePath("noext"));

    whenShown<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Fichier Z80 (*.z80)"});
        dialog->reject();
    });
    // Rejecting the dialog yields an empty string; "map\\" alone names only the start folder.
    EXPECT_EQ(openFileDialog("Ouvrir", "map\\", "Fichier Z80 (*.z80)|*.z80"), "");
    // Neither dialog may change the working directory, even though both start in map.
    EXPECT_EQ(QDir::currentPath(), work.path());
    QDir::setCurrent(before);
}

// The Open dialog returns what was typed and confirmed, whether it exists or
// not and whether it is a file or a folder: the editor judges it.
TEST_F(UiBackendTest, OpenDialogReturnsTypedMissingNamesAndFolders)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QDir root(work.path());
    // mkpath creates both map and map/sub, giving a folder that can be typed as a name.
    ASSERT_TRUE(root.mkpath("map/sub"));
    // a.map holds a few bytes, so one case names a file that exists.
    QFile existing(root.filePath("map/a.map"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("a\r\n");
    existing.close();
    QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));

    struct Case {
        const char* typed;
        const char* returned;  // relative to the working folder
    };
    // Each typed name is taken relative to the start folder map, so "sub" comes back as map/sub
    // instead of the dialog entering it.
    const Case cases[] = {
        {"nothing.map", "map/nothing.map"},
        {"nothing", "map/nothing"},
        {"sub", "map/sub"},
        {"a.map", "map/a.map"},
        {"sub/deeper.map", "map/sub/deeper.map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        bool warned = false;
        whenShown<QFileDialog>([&c, &warned](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromUtf8(c.typed));
            // A warning of the toolkit's own would come up over the dialog; a
            // dialog that took the name as a folder to enter would stay open.
            QTimer::singleShot(0, dialog, [dialog, &warned] {
                if (auto* warning = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    warned = true;
                    warning->accept();
                }
                if (dialog->isVisible()) {
                    dialog->reject();
                }
            });
            QTest::keyClick(name, Qt::Key_Return);
        });
        std::string chosen = openFileDialog("Open...", "map\\", "Carte (*.map)|*.map");
        EXPECT_FALSE(warned);
        EXPECT_EQ(QFileInfo(QString::fromStdString(chosen)).absoluteFilePath(),
                  root.absoluteFilePath(c.returned));
    }
    EXPECT_EQ(QDir::currentPath(), work.path());
    QDir::setCurrent(before);
}

TEST_F(UiBackendTest, PumpCarriesOutDeferredDeletes)
{
    // QPointer turns null when the object is deleted, and deleteLater deletes only from an event
    // loop.
    QPointer<QObject> object = new QObject;
    object->deleteLater();
    pumpToolkitEvents();
    EXPECT_TRUE(object.isNull());
}

TEST_F(UiBackendTest, ShutdownRemovesTheBackend)
{
    // Once shut down, the backend is gone, and each call below must return a fixed answer without
    // showing a window.
    shutDownGui();
    // Answered at once, "cancelled", with no window to show it in.
    EXPECT_EQ(messageBox("Error", "text", MessageButtons::YesNoCancel), MessageAnswer::Cancel);
    // An open dialog answers as if cancelled, with an empty path.
    EXPECT_EQ(openFileDialog("Open", "map\\", "Carte (*.map)|*.map"), "");
    EXPECT_EQ(mainWindowWidget(), nullptr);
}

}  // namespace
