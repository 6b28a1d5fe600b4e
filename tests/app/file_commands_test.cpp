// New, Open, Save, Close, Export and Screenshot as the user runs them, with
// their questions.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/command_ids.h"
#include "app/event_loop.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "editor_fixture.h"
#include "platform/files.h"
#include "platform/gui.h"
#include "platform/qt_access.h"
#include "platform/ui_script.h"

namespace {

constexpr const char* kNewQuestion = "Current map isn't saved, do it now ?";
constexpr const char* kQuestion = "Current map isn't saved. Do it now ?";

void clickInDialog(WidgetId id)
{
    QTest::mouseClick(dialogWidget(id), Qt::LeftButton);
}

}  // namespace

class FileCommandTest : public EditorTest {
protected:
    // Opens map/a.map (12 x 8 of tile 1) and paints cell (0, 0) with tile 0.
    void openModifiedMap()
    {
        writeMap("map/a.map", "a", 12, 8, 1);
        startEditor("map/a.map");
        sendMapEvent(CanvasEventKind::PointerEnter, 1, 1);
        sendMapEvent(CanvasEventKind::LeftDown, 1, 1);
        sendMapEvent(CanvasEventKind::LeftUp, 1, 1);
        ASSERT_EQ(gDocumentState, DocumentState::Modified);
    }
};

TEST_F(FileCommandTest, NewCancelledAtTheQuestionRebuildsTheViewOfTheSameModifiedMap)
{
    openModifiedMap();
    sendCommand(kCommandZoom2);
    sendMapEvent(CanvasEventKind::PointerEnter, 1, 1);
    sendMapEvent(CanvasEventKind::PointerMove, 20, 20);
    ASSERT_EQ(statusLabelWidget()->text().toStdString(), "a(1, 1)");
    expectMessageBox("Error", kNewQuestion, MessageButtons::YesNoCancel, MessageAnswer::Cancel);
    sendCommand(kCommandNew);
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
    EXPECT_EQ(gDocument.tiles.at(0, 0), 0);
    EXPECT_EQ(gEditor.zoom, 1);
    EXPECT_EQ(statusLabelWidget()->text().toStdString(), "");
    EXPECT_EQ(canvasWidget(CanvasId::Map)->size(), QSize(96, 64));
    EXPECT_TRUE(menuItemEnabled(kCommandSave));
}

TEST_F(FileCommandTest, NewAnsweredNoThenAnnulerLeavesNoMap)
{
    openModifiedMap();
    expectMessageBox("Error", kNewQuestion, MessageButtons::YesNoCancel, MessageAnswer::No);
    setDialogShownHook([] { clickInDialog(WidgetId::CancelButton); });
    sendCommand(kCommandNew);
    EXPECT_EQ(gDocumentState, DocumentState::NoMap);
    EXPECT_FALSE(canvasExists(CanvasId::Map));
    EXPECT_EQ(readWholeText("map/a.map").substr(11, 4), std::string("\x01\0\0\0", 4));
}

TEST_F(FileCommandTest, NewAnsweredYesSavesThenCreatesTheTypedMap)
{
    openModifiedMap();
    expectMessageBox("Error", kNewQuestion, MessageButtons::YesNoCancel, MessageAnswer::Yes);
    setDialogShownHook([] {
        QTest::keyClicks(dialogWidget(WidgetId::NameField), "forest");
        QTimer::singleShot(0, [] { clickInDialog(WidgetId::OkButton); });
    });
    sendCommand(kCommandNew);
    EXPECT_EQ(dingsPlayed(), 1);
    EXPECT_EQ(readWholeText("map/a.map").substr(11, 4), std::string(4, '\0'));
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(gDocument.name, "forest");
    EXPECT_EQ(gDocument.path, "");
    EXPECT_EQ(gDocument.width, 12);
    EXPECT_EQ(gDocument.height, 8);
    EXPECT_EQ(canvasWidget(CanvasId::Map)->size(), QSize(96, 64));
    EXPECT_FALSE(menuItemEnabled(kCommandSave));

    // Save on a map that has no file yet asks for a name.
    gDocumentState = DocumentState::Modified;
    expectSaveDialog("Save as...", "map\\", "Carte (*.map)|*.map", (root / "map/forest").string());
    sendCommand(kCommandSave);
    EXPECT_EQ(gDocument.path, (root / "map/forest.map").string());
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(queryFile("map/forest.map").size, 6 + 2 + 8 + 4 * 96);
}

TEST_F(FileCommandTest, OpenOfAnEmptyOrMissingFileOrAFolderChangesNothing)
{
    openModifiedMap();
    ASSERT_TRUE(replaceFile("map/empty.map", std::string()));
    for (const char* chosen : {"map/empty.map", "map/missing.map", "map"}) {
        SCOPED_TRACE(chosen);
        expectOpenDialog("Open...", "map\\", "Carte (*.map)|*.map", chosen);
        expectMessageBox("Erreur FileSize()", "Impossible d'ouvrir le fichier.", MessageButtons::Ok,
                         MessageAnswer::Ok);
        sendCommand(kCommandOpen);
        EXPECT_EQ(gDocumentState, DocumentState::Modified);
        EXPECT_EQ(gDocument.path, "map/a.map");
        EXPECT_TRUE(canvasExists(CanvasId::Map));
    }

    expectOpenDialog("Open...", "map\\", "Carte (*.map)|*.map", "");
    sendCommand(kCommandOpen);
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
}

TEST_F(FileCommandTest, OpenOnAModifiedMapAnsweredYesShowsSaveAsThenOpensTheFile)
{
    openModifiedMap();
    writeMap("map/b.map", "b", 20, 10, 2);
    expectOpenDialog("Open...", "map\\", "Carte (*.map)|*.map", "map/b.map");
    expectMessageBox("Error", kQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    expectSaveDialog("Save as...", "map\\", "Carte (*.map)|*.map", "map/copy");
    sendCommand(kCommandOpen);
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(gDocument.name, "b");
    EXPECT_EQ(gDocument.path, "map/b.map");
    EXPECT_EQ(canvasWidget(CanvasId::Map)->size(), QSize(160, 80));
    // The changes went to the copy chosen in the dialog, not to a.map.
    EXPECT_EQ(readWholeText("map/copy.map").substr(11, 4), std::string(4, '\0'));
    EXPECT_EQ(readWholeText("map/a.map").substr(11, 4), std::string("\x01\0\0\0", 4));
}

TEST_F(FileCommandTest, CloseAnsweredNoClosesWithoutSaving)
{
    openModifiedMap();
    expectMessageBox("Error", kQuestion, MessageButtons::YesNo, MessageAnswer::No);
    sendCommand(kCommandClose);
    EXPECT_EQ(gDocumentState, DocumentState::NoMap);
    EXPECT_EQ(dingsPlayed(), 0);
    EXPECT_FALSE(menuItemEnabled(kCommandSave));
    EXPECT_FALSE(toolButtonEnabled(kCommandSave));
}

// A Yes whose save did not happen (the write failed, or the Save as dialog was
// cancelled) stops the command: the map stays open and Modified, its view as it
// was, and Quit withdraws its request so the editor keeps running.
TEST_F(FileCommandTest, AYesWhoseSaveDidNotHappenStopsTheCommand)
{
    enum class Failure { WriteFails, DialogCancelled };
    struct Case {
        int command;
        Failure failure;
    };
    const Case cases[] = {
        {kCommandNew, Failure::WriteFails},   {kCommandNew, Failure::DialogCancelled},
        {kCommandOpen, Failure::WriteFails},  {kCommandOpen, Failure::DialogCancelled},
        {kCommandClose, Failure::WriteFails}, {kCommandClose, Failure::DialogCancelled},
        {kCommandQuit, Failure::WriteFails},  {kCommandQuit, Failure::DialogCancelled},
    };
    openModifiedMap();
    writeMap("map/b.map", "b", 20, 10, 2);
    const std::string original = readWholeText("map/a.map");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << " failure "
                                        << static_cast<int>(c.failure));
        gDocument.path = "map/a.map";
        sendCommand(kCommandZoom2);
        sendMapEvent(CanvasEventKind::PointerEnter, 40, 40);
        sendMapEvent(CanvasEventKind::PointerMove, 40, 40);
        const std::string statusBefore = statusLabelWidget()->text().toStdString();
        ASSERT_EQ(statusBefore, "a(2, 2)");

        // Open's Yes always asks for a name; the others ask only for a map
        // without a file.
        const bool asksForName = c.command == kCommandOpen || c.failure == Failure::DialogCancelled;
        if (c.failure == Failure::DialogCancelled && c.command != kCommandOpen) {
            gDocument.path.clear();
        }
        if (c.command == kCommandOpen) {
            expectOpenDialog("Open...", "map\\", "Carte (*.map)|*.map", "map/b.map");
        }
        expectMessageBox("Error", c.command == kCommandNew ? kNewQuestion : kQuestion,
                         c.command == kCommandNew ? MessageButtons::YesNoCancel : MessageButtons::YesNo,
                         MessageAnswer::Yes);
        if (asksForName) {
            expectSaveDialog("Save as...", "map\\", "Carte (*.map)|*.map",
                             c.failure == Failure::WriteFails ? "map/new" : "");
        }
        if (c.failure == Failure::WriteFails) {
            injectWriteFailureAfter(0);
            expectMessageBox("OpenFile() error", "Can't save map !", MessageButtons::Ok,
                             MessageAnswer::Ok);
        }
        bool newMapDialogShown = false;
        setDialogShownHook([&newMapDialogShown] {
            newMapDialogShown = true;
            clickInDialog(WidgetId::CancelButton);
        });

        sendCommand(c.command);
        if (c.command == kCommandQuit) {
            ASSERT_TRUE(quitRequested());
            EXPECT_FALSE(askFinalQuestion());
            EXPECT_FALSE(quitRequested());
        }
        injectWriteFailureAfter(-1);
        setDialogShownHook(nullptr);

        EXPECT_FALSE(newMapDialogShown);
        EXPECT_EQ(gDocumentState, DocumentState::Modified);
        EXPECT_EQ(gDocument.name, "a");
        EXPECT_EQ(gDocument.tiles.at(0, 0), 0);
        EXPECT_EQ(gEditor.zoom, 2);
        ASSERT_TRUE(canvasExists(CanvasId::Map));
        EXPECT_EQ(canvasWidget(CanvasId::Map)->size(), QSize(192, 128));
        EXPECT_EQ(statusLabelWidget()->text().toStdString(), statusBefore);
        EXPECT_TRUE(menuItemEnabled(kCommandSave));
        EXPECT_EQ(readWholeText("map/a.map"), original);
        EXPECT_EQ(queryFile("map/new.map").kind, FileKind::Missing);
        EXPECT_EQ(dingsPlayed(), 0);
    }
}

TEST_F(FileCommandTest, ExportWritesTheMapFolderAndLeavesTheMapModified)
{
    openModifiedMap();
    sendCommand(kCommandExport);
    std::string expected = "a:\r\n\t.db 12,8\r\n\t.db 0,1,1,1,1,1,1,1,1,1,1,1\r\n";
    for (int row = 1; row < 8; ++row) {
        expected += "\t.db 1,1,1,1,1,1,1,1,1,1,1,1\r\n";
    }
    EXPECT_EQ(readWholeText("map/a.z80"), expected);
    EXPECT_EQ(dingsPlayed(), 1);
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
    EXPECT_TRUE(menuItemEnabled(kCommandSave));
    EXPECT_EQ(gDocument.path, "map/a.map");

    expectSaveDialog("Export as...", "map\\", "z80 (*.z80)|*.z80", "out/copy");
    std::filesystem::create_directory("out");
    sendCommand(kCommandExportAs);
    EXPECT_EQ(readWholeText("out/copy.z80"), expected);
}

TEST_F(FileCommandTest, ScreenshotSavesTheMapPictureAsPng)
{
    openModifiedMap();
    sendCommand(kCommandZoom3);
    expectSaveDialog("Save as...", "", "Image (*.png)|*.png", "shot");
    sendCommand(kCommandScreenshot);
    FileInfo file = queryFile("shot.png");
    EXPECT_EQ(file.kind, FileKind::File);
    EXPECT_EQ(dingsPlayed(), 1);
    EXPECT_EQ(gDocumentState, DocumentState::Modified);
}
