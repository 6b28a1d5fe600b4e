// New, Open, Save, Close, Export and Screenshot as the user runs them, with
// their questions.

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/command_ids.h"
#include "app/event_loop.h"
#include "app/event_loop_probe.h"
#include "app/ui_ids.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "editor_fixture.h"
#include "document/map_file.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "shell/gui.h"
#include "shell/qt_access.h"
#include "shell/ui_script.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/steady_clock_leaps.h"
#include "tests/support/write_faults.h"
#include "render/map_image.h"

#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr const char* kNewQuestion = "Current map isn't saved, do it now ?";
constexpr const char* kQuestion = "Current map isn't saved. Do it now ?";

void clickInDialog(WidgetId id)
{
    QTest::mouseClick(dialogWidget(id), Qt::LeftButton);
}

// Notes every paint of the long-work progress bar (its value, and whether the
// busy cursor was on) and, once the bar has shown, asks for the map canvas to
// be repainted, as when a window over it goes away, and counts the canvas's
// paints while the bar is there.
class ProgressWatcher : public QObject {
public:
    struct Sight {
        int value;
        bool busyCursor;
    };
    std::vector<Sight> sights;
    int canvasPaintsDuringWork = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QProgressBar* bar = workProgressWidget();
        if (event->type() != QEvent::Paint || bar == nullptr) {
            return false;
        }
        if (watched == bar) {
            const QCursor* cursor = QApplication::overrideCursor();
            sights.push_back({bar->value(), cursor != nullptr && cursor->shape() == Qt::WaitCursor});
            if (sights.size() == 1) {
                canvasWidget(kMapCanvas)->update();
            }
        } else if (watched == canvasWidget(kMapCanvas)) {
            ++canvasPaintsDuringWork;
        }
        return false;
    }
};

// Once the long-work progress bar has painted, makes the next allocation of
// `bytes` bytes in the editor's own code fail.
class FailAllocationOnceTheBarShows : public QObject {
public:
    explicit FailAllocationOnceTheBarShows(std::size_t bytes) : bytes_(bytes) {}
    bool armed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!armed && event->type() == QEvent::Paint && watched == workProgressWidget()) {
            failNextAllocationOf(bytes_);
            armed = true;
        }
        return false;
    }

private:
    std::size_t bytes_;
};

}  // namespace

class FileCommandTest : public EditorTest {
protected:
    // Opens map/a.map (12 x 8 of tile 1) and paints cell (0, 0) with tile 0.
    void openModifiedMap()
    {
        writeMap("map/a.map", "a", 12, 8, 1);
        startEditor("map/a.map");
        clickMap(1, 1);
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
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(96, 64));
    EXPECT_TRUE(menuItemEnabled(kCommandSave));
}

TEST_F(FileCommandTest, NewAnsweredNoThenAnnulerLeavesNoMap)
{
    openModifiedMap();
    expectMessageBox("Error", kNewQuestion, MessageButtons::YesNoCancel, MessageAnswer::No);
    setDialogShownHook([] { clickInDialog(kCancelButton); });
    sendCommand(kCommandNew);
    EXPECT_EQ(gDocumentState, DocumentState::NoMap);
    EXPECT_FALSE(canvasExists(kMapCanvas));
    EXPECT_EQ(readWholeText("map/a.map").substr(11, 4), std::string("\x01\0\0\0", 4));
}

TEST_F(FileCommandTest, NewAnsweredYesSavesThenCreatesTheTypedMap)
{
    openModifiedMap();
    expectMessageBox("Error", kNewQuestion, MessageButtons::YesNoCancel, MessageAnswer::Yes);
    setDialogShownHook([] {
        QTest::keyClicks(dialogWidget(kNameField), "forest");
        QTimer::singleShot(0, [] { clickInDialog(kOkButton); });
    });
    sendCommand(kCommandNew);
    EXPECT_EQ(dingsPlayed(), 1);
    EXPECT_EQ(readWholeText("map/a.map").substr(11, 4), std::string(4, '\0'));
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(gDocument.name, "forest");
    EXPECT_EQ(gDocument.path, "");
    EXPECT_EQ(gDocument.width, 12);
    EXPECT_EQ(gDocument.height, 8);
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(96, 64));
    EXPECT_FALSE(menuItemEnabled(kCommandSave));

    // Save on a map that has no file yet asks for a name.
    markDocumentEdited();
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
        EXPECT_TRUE(canvasExists(kMapCanvas));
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
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(160, 80));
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
            clickInDialog(kCancelButton);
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
        ASSERT_TRUE(canvasExists(kMapCanvas));
        EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(192, 128));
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

// A screenshot that lasts shows a bar in the status bar with the busy cursor,
// repainted as it advances, and both go when it ends; a short one shows
// nothing. The clock is set so that no machine changes the outcome: in the
// long case it leaps a second at each reading, so that a fast machine cannot
// skip the bar, and in the short one it stands still, so that a loaded
// machine running a sanitizer build cannot outlast the delay.
TEST_F(FileCommandTest, LongScreenshotShowsItsProgressWhileItWrites)
{
    struct Case {
        const char* name;
        int width;
        int height;
        bool clockLeaps;  // a second at each reading, or no time at all
        bool progressShown;
    };
    const Case cases[] = {
        {"255 x 255 map of random tiles, the clock leaping", 255, 255, true, true},
        {"12 x 8 map, the clock standing still", 12, 8, false, false},
    };
    int played = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapDocument document;
        document.name = "big";
        document.width = c.width;
        document.height = c.height;
        ASSERT_TRUE(makeZeroGrid(document.tiles, document.width, document.height));
        std::mt19937 random(5);
        for (std::int32_t& cell : document.tiles.cells) {
            cell = static_cast<std::int32_t>(random() % kTestTileCount);
        }
        ASSERT_TRUE(replaceFile("map/big.map", encodeMapFile(document)));
        if (played == 0) {
            startEditor("map/big.map");
        } else {
            expectOpenDialog("Open...", "map\\", "Carte (*.map)|*.map", "map/big.map");
            sendCommand(kCommandOpen);
        }
        ASSERT_EQ(gMapImage.width, document.width * 8);

        if (c.clockLeaps) {
            leapSteadyClock(std::chrono::seconds(1));
        } else {
            stopSteadyClock();
        }
        ProgressWatcher watcher;
        qApp->installEventFilter(&watcher);
        expectSaveDialog("Save as...", "", "Image (*.png)|*.png", c.progressShown ? "long" : "short");
        sendCommand(kCommandScreenshot);
        qApp->removeEventFilter(&watcher);
        leapSteadyClock(std::chrono::seconds(0));

        EXPECT_EQ(dingsPlayed(), ++played);
        EXPECT_EQ(workProgressWidget(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        const std::string written = readWholeText(c.progressShown ? "long.png" : "short.png");
        Image picture;
        ASSERT_TRUE(decodePng(reinterpret_cast<const std::uint8_t*>(written.data()), written.size(), picture));
        EXPECT_EQ(picture.width, gMapImage.width);
        EXPECT_EQ(picture.height, gMapImage.height);
        bool samePixels = true;
        for (int y = 0; y < picture.height && samePixels; ++y) {
            samePixels = std::equal(pixelAt(picture, 0, y), pixelAt(picture, 0, y) + picture.width * 3,
                                    pixelAt(gMapImage, 0, y));
        }
        EXPECT_TRUE(samePixels);

        if (!c.progressShown) {
            EXPECT_TRUE(watcher.sights.empty());
            continue;
        }
        ASSERT_FALSE(watcher.sights.empty());
        EXPECT_GE(watcher.canvasPaintsDuringWork, 1);
        EXPECT_EQ(watcher.sights.back().value, 1000);
        for (std::size_t i = 0; i < watcher.sights.size(); ++i) {
            EXPECT_TRUE(watcher.sights[i].busyCursor) << "paint " << i;
            if (i > 0) {
                EXPECT_LE(watcher.sights[i - 1].value, watcher.sights[i].value) << "paint " << i;
            }
        }
    }
}

// Memory that runs out while the screenshot's file is written, after the bar
// and the busy cursor have shown, takes both away like any other end of the
// work, and the failure is told. The allocation that fails is the first of
// the path's size once the bar shows: the path's copy in the file's writing.
TEST_F(FileCommandTest, ScreenshotThatRunsOutOfMemoryTakesTheBusyCursorAway)
{
    MapDocument document;
    document.name = "big";
    document.width = 255;
    document.height = 255;
    ASSERT_TRUE(makeZeroGrid(document.tiles, document.width, document.height));
    ASSERT_TRUE(replaceFile("map/big.map", encodeMapFile(document)));
    startEditor("map/big.map");

    const std::string name = "a-screenshot-whose-name-is-longer-than-any-string-the-paint-code-makes-on-the-way";
    const std::string path = name + ".png";
    FailAllocationOnceTheBarShows failure(path.size() + 1);
    qApp->installEventFilter(&failure);
    leapSteadyClock(std::chrono::seconds(1));
    expectSaveDialog("Save as...", "", "Image (*.png)|*.png", name);
    expectMessageBox("OpenFile() error", "Can't save screenshot.", MessageButtons::Ok, MessageAnswer::Ok);
    testing::internal::CaptureStderr();
    sendCommand(kCommandScreenshot);
    const std::string err = testing::internal::GetCapturedStderr();
    leapSteadyClock(std::chrono::seconds(0));
    qApp->removeEventFilter(&failure);
    failNextAllocationOf(0);

    EXPECT_TRUE(failure.armed);
    EXPECT_EQ(err, "tessellor: " + path + ": cannot write the file: not enough memory\n");
    EXPECT_EQ(workProgressWidget(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(queryFile(path).kind, FileKind::Missing);
    EXPECT_EQ(dingsPlayed(), 0);
}
