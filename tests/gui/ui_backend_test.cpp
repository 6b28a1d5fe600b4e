// The UI backend the toolkit installs: message boxes, file dialogs and the
// event pump.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/shell/qt_access.h"
#include "platform/shell/ui.h"
#include "tests/gui/gui_fixture.h"

namespace {

class UiBackendTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        createWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindowWidget()));
    }
};

// Runs `act` on the modal dialog of type T once it is shown.
template <typename T>
void whenShown(std::function<void(T*)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog";
            QApplication::activeModalWidget()->close();
            return;
        }
        act(dialog);
    });
}

TEST_F(UiBackendTest, MessageBoxShowsTheTextAndReturnsTheButtonPressed)
{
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
        whenShown<QMessageBox>([&c](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Erreur \u00E9t\u00E9"));
            EXPECT_EQ(box->text(), "Current map isn't saved. Do it now ?");
            EXPECT_EQ(box->standardButtons(), c.shown);
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            EXPECT_EQ(box->parentWidget(), static_cast<QWidget*>(mainWindowWidget()));
            box->button(c.pressed)->click();
        });
        EXPECT_EQ(messageBox("Erreur \xE9t\xE9", "Current map isn't saved. Do it now ?", c.buttons),
                  c.answer);
    }
}

TEST_F(UiBackendTest, FileDialogsStartInTheDefaultFolderAndLeaveTheWorkingDirectory)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(QDir(work.path()).mkdir("map"));
    QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    QString mapFolder = QDir(work.path()).filePath("map");

    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Sauver la carte");
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(mapFolder).canonicalPath());
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Carte (*.map)"});
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix(), "");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "village.map");
        name->setText("noext");
        QTest::keyClick(name, Qt::Key_Return);
    });
    std::string saved = saveFileDialog("Sauver la carte", "map\\village.map", "Carte (*.map)|*.map");
    EXPECT_EQ(QDir(QString::fromStdString(saved)).absolutePath(),
              QDir(mapFolder).absoluteFilePath("noext"));

    whenShown<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Fichier Z80 (*.z80)"});
        dialog->reject();
    });
    EXPECT_EQ(openFileDialog("Ouvrir", "map\\", "Fichier Z80 (*.z80)|*.z80"), "");
    EXPECT_EQ(QDir::currentPath(), work.path());
    QDir::setCurrent(before);
}

TEST_F(UiBackendTest, PumpCarriesOutDeferredDeletes)
{
    QPointer<QObject> object = new QObject;
    object->deleteLater();
    pumpToolkitEvents();
    EXPECT_TRUE(object.isNull());
}

TEST_F(UiBackendTest, ShutdownRemovesTheBackend)
{
    shutDownGui();
    // Answered at once, "cancelled", with no window to show it in.
    EXPECT_EQ(messageBox("Error", "text", MessageButtons::YesNoCancel), MessageAnswer::Cancel);
    EXPECT_EQ(openFileDialog("Open", "map\\", "Carte (*.map)|*.map"), "");
    EXPECT_EQ(mainWindowWidget(), nullptr);
}

}  // namespace
