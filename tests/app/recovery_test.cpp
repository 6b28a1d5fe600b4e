// The recovery copy that the editor keeps of a Modified map: when it is
// written (on the editor's clock, which the tests move), what it holds, when it
// goes away, what a failed write does, and what opening a map with a newer
// copy says.

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/event_loop.h"
#include "app/event_loop_probe.h"
#include "app/ui_ids.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "document/recovery_keeper.h"
#include "document/recovery_probe.h"
#include "editor_fixture.h"
#include "platform/files.h"
#include "shell/event_queue.h"
#include "shell/qt_access.h"
#include "shell/ui_script.h"
#include "tests/support/steady_clock_leaps.h"
#include "tests/support/write_faults.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

constexpr const char* kQuestion = "Current map isn't saved. Do it now ?";

// The name of every recovery copy and temporary file in map/.
std::vector<std::string> mapFolderExtras()
{
    std::vector<std::string> names;
    EXPECT_TRUE(listFolder("map", names));
    std::vector<std::string> extras;
    for (const std::string& name : names) {
        if (name.find(".recovered-") != std::string::npos || name.rfind(".tessellor-", 0) == 0) {
            extras.push_back(name);
        }
    }
    return extras;
}

void clickInDialog(WidgetId id)
{
    QTest::mouseClick(dialogWidget(id), Qt::LeftButton);
}

// Standard error goes to a pipe meanwhile (write failures injected into
// regular files leave pipes alone); said() gives back what was written.
class StderrPipe {
public:
    StderrPipe()
    {
        EXPECT_EQ(pipe2(ends_, O_NONBLOCK), 0);
        std::fflush(stderr);
        saved_ = dup(2);
        dup2(ends_[1], 2);
    }
    ~StderrPipe()
    {
        restore();
        close(ends_[0]);
    }
    std::string said()
    {
        restore();
        std::string text;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(ends_[0], buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

private:
    void restore()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            close(saved_);
            close(ends_[1]);
            saved_ = -1;
        }
    }
    int ends_[2] = {-1, -1};
    int saved_ = -1;
};

// The lines that the editor wrote.
std::vector<std::string> editorLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        if (text.compare(start, 11, "tessellor: ") == 0) {
            lines.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return lines;
}

class RecoveryTest : public EditorTest {
protected:
    // Opens map/a.map (12 x 8 of tile 1) and paints cell (0, 0) with tile 0.
    void openModifiedMap()
    {
        writeMap("map/a.map", "a", 12, 8, 1);
        mapBytes = readWholeText("map/a.map");
        startEditor("map/a.map");
        clickMap(1, 1);
        ASSERT_EQ(gDocumentState, DocumentState::Modified);
    }

    // Lets `time` pass on the editor's clock, then the loop has its idle pass
    // and the writer finishes what it was given.
    void wait(milliseconds time)
    {
        // One reading takes the leap; the clock then stands still again.
        leapSteadyClock(time);
        Clock::now();
        stopSteadyClock();
        handlePendingEvents();
        finishRecoveryWrites();
    }

    // The recovery copy in map/ ("" when there is none); fails on more than one.
    std::string copyPath()
    {
        const std::vector<std::string> extras = mapFolderExtras();
        EXPECT_LE(extras.size(), 1u);
        return extras.empty() ? std::string() : "map/" + extras.front();
    }

    // The copy holds the map as the editor has it now.
    void expectCopyHoldsTheMap()
    {
        const std::string copy = copyPath();
        ASSERT_FALSE(copy.empty());
        const std::vector<std::uint8_t> bytes = encodeMapFile(gDocument);
        EXPECT_EQ(readWholeText(copy), std::string(bytes.begin(), bytes.end()));
    }

    void paintCell(int x, int y)
    {
        sendMapEvent(CanvasEventKind::PointerEnter, x * 8 + 1, y * 8 + 1);
        sendMapEvent(CanvasEventKind::LeftDown, x * 8 + 1, y * 8 + 1);
        sendMapEvent(CanvasEventKind::LeftUp, x * 8 + 1, y * 8 + 1);
    }

    std::string mapBytes;
};

TEST_F(RecoveryTest, IsWrittenOnceEditingHasPausedForTwoSecondsAndHoldsTheMap)
{
    openModifiedMap();
    wait(milliseconds(1500));
    EXPECT_EQ(copyPath(), "") << "written before the pause was long enough";
    // Another edit starts the pause again.
    paintCell(3, 2);
    wait(milliseconds(1500));
    EXPECT_EQ(copyPath(), "");
    wait(milliseconds(600));
    const std::string copy = copyPath();
    ASSERT_NE(copy, "");
    EXPECT_EQ(copy.rfind("map/a.recovered-", 0), 0u) << copy;
    expectCopyHoldsTheMap();
    EXPECT_EQ(readWholeText("map/a.map"), mapBytes) << "the map's own file was written";

    // Later edits, and an undo, go to the same copy after their own pause.
    paintCell(5, 5);
    wait(milliseconds(2100));
    EXPECT_EQ(copyPath(), copy);
    expectCopyHoldsTheMap();
    paintCell(7, 6);
    paintCell(8, 6);
    wait(milliseconds(2100));
    expectCopyHoldsTheMap();
    sendShortcut(kCommandUndo);
    wait(milliseconds(2100));
    EXPECT_EQ(gDocument.tiles.at(8, 6), 1);
    expectCopyHoldsTheMap();
    EXPECT_EQ(readWholeText("map/a.map"), mapBytes);
}

TEST_F(RecoveryTest, TheCopyOfTheNextMapOfTheSameSizeHoldsThatMap)
{
    writeMap("map/b.map", "b", 12, 8, 4);
    openModifiedMap();
    wait(seconds(3));
    expectCopyHoldsTheMap();
    expectOpenDialog("Open...", "map\\", "Carte (*.map)|*.map", "map/b.map");
    expectMessageBox("Error", kQuestion, MessageButtons::YesNo, MessageAnswer::No);
    sendCommand(kCommandOpen);
    paintCell(2, 7);
    wait(seconds(3));
    EXPECT_EQ(copyPath().rfind("map/b.recovered-", 0), 0u) << copyPath();
    expectCopyHoldsTheMap();
}

TEST_F(RecoveryTest, ContinuousEditingIsCopiedAtLeastEveryThirtySeconds)
{
    openModifiedMap();
    const Clock::time_point firstChange = Clock::now();
    // An edit every second, never a pause of two: cell (0, 0) is painted
    // already, each step paints the next one.
    for (int cell = 1; cell < 96 && copyPath().empty(); ++cell) {
        wait(milliseconds(1000));
        ASSERT_TRUE(copyPath().empty() || Clock::now() - firstChange >= kRecoveryLongestWait)
            << "written after " << cell << " seconds";
        if (copyPath().empty()) {
            paintCell(cell % 12, cell / 12);
        }
    }
    ASSERT_NE(copyPath(), "");
    EXPECT_LE(Clock::now() - firstChange, kRecoveryLongestWait + seconds(2));
    expectCopyHoldsTheMap();
}

TEST_F(RecoveryTest, NothingIsWrittenDuringAStrokeHoweverLongItLasts)
{
    openModifiedMap();
    wait(seconds(3));
    const std::string copy = copyPath();
    ASSERT_NE(copy, "");
    const std::string before = readWholeText(copy);

    sendMapEvent(CanvasEventKind::PointerEnter, 1, 1);
    sendMapEvent(CanvasEventKind::LeftDown, 1, 1);
    for (int x = 0; x < 12; ++x) {
        sendMapEvent(CanvasEventKind::PointerMove, x * 8 + 1, 1);
        wait(seconds(5));
        EXPECT_EQ(readWholeText(copy), before) << "written during the stroke, after " << x + 1 << " moves";
    }
    // The stroke ends after a minute: the copy follows at once.
    sendMapEvent(CanvasEventKind::LeftUp, 11 * 8 + 1, 1);
    finishRecoveryWrites();
    expectCopyHoldsTheMap();
    EXPECT_EQ(gDocument.tiles.at(11, 0), 0);
}

// A way of saving or discarding the changes, and the state it leaves.
struct Removal {
    const char* what;
    void (*act)(RecoveryTest& test);
    DocumentState after;
};

class RecoveryRemovalTest : public RecoveryTest, public testing::WithParamInterface<Removal> {
public:
    using RecoveryTest::sendCommand;
    using RecoveryTest::sendShortcut;
};

const Removal kRemovals[] = {
    {"Save", [](RecoveryTest& test) { static_cast<RecoveryRemovalTest&>(test).sendCommand(kCommandSave); },
     DocumentState::Saved},
    {"UndoBackToTheSavedMap",
     [](RecoveryTest& test) { static_cast<RecoveryRemovalTest&>(test).sendShortcut(kCommandUndo); },
     DocumentState::Saved},
    {"CloseAnsweredNo",
     [](RecoveryTest& test) {
         expectMessageBox("Error", kQuestion, MessageButtons::YesNo, MessageAnswer::No);
         static_cast<RecoveryRemovalTest&>(test).sendCommand(kCommandClose);
     },
     DocumentState::NoMap},
    {"NewAnsweredNoThenAnnuler",
     [](RecoveryTest& test) {
         expectMessageBox("Error", "Current map isn't saved, do it now ?", MessageButtons::YesNoCancel,
                          MessageAnswer::No);
         setDialogShownHook([] { clickInDialog(kCancelButton); });
         static_cast<RecoveryRemovalTest&>(test).sendCommand(kCommandNew);
         setDialogShownHook(nullptr);
     },
     DocumentState::NoMap},
    // Opening the same map again shows its file, with no word of a copy.
    {"OpenAnsweredNo",
     [](RecoveryTest& test) {
         expectOpenDialog("Open...", "map\\", "Carte (*.map)|*.map", "map/a.map");
         expectMessageBox("Error", kQuestion, MessageButtons::YesNo, MessageAnswer::No);
         static_cast<RecoveryRemovalTest&>(test).sendCommand(kCommandOpen);
     },
     DocumentState::Saved},
    {"QuitAnsweredNo",
     [](RecoveryTest&) {
         Event quit;
         quit.kind = EventKind::Command;
         quit.window = kMainWindow;
         quit.commandId = kCommandQuit;
         postEvent(quit);
         expectMessageBox("Error", kQuestion, MessageButtons::YesNo, MessageAnswer::No);
         runEventLoop("");
     },
     DocumentState::Modified},
};

TEST_P(RecoveryRemovalTest, TakesTheCopyAway)
{
    openModifiedMap();
    wait(seconds(3));
    ASSERT_NE(copyPath(), "");
    GetParam().act(*this);
    EXPECT_EQ(gDocumentState, GetParam().after);
    EXPECT_EQ(mapFolderExtras(), std::vector<std::string>{});
    if (std::string(GetParam().what) != "Save") {
        EXPECT_EQ(readWholeText("map/a.map"), mapBytes);
    }
    if (GetParam().after != DocumentState::Modified) {
        // Nothing comes back later either.
        wait(seconds(40));
        EXPECT_EQ(mapFolderExtras(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Each, RecoveryRemovalTest, testing::ValuesIn(kRemovals),
                         [](const testing::TestParamInfo<Removal>& info) { return std::string(info.param.what); });

TEST_F(RecoveryTest, ACopyOfAnotherRunIsNeverDeleted)
{
    writeMap("map/a.recovered-20200101-000000.map", "a", 12, 8, 3);
    const std::string other = readWholeText("map/a.recovered-20200101-000000.map");
    openModifiedMap();
    wait(seconds(3));
    EXPECT_EQ(mapFolderExtras().size(), 2u);
    sendCommand(kCommandSave);
    EXPECT_EQ(mapFolderExtras(), std::vector<std::string>{"a.recovered-20200101-000000.map"});
    EXPECT_EQ(readWholeText("map/a.recovered-20200101-000000.map"), other);
}

TEST_F(RecoveryTest, AFullDiskIsToldOnceOnStandardErrorAndLeavesTheMapAlone)
{
    openModifiedMap();
    StderrPipe stderrPipe;
    injectWriteFailureAfter(100);
    // Two copies fail, one after each pause.
    wait(seconds(3));
    paintCell(4, 4);
    wait(seconds(3));
    handlePendingEvents();
    injectWriteFailureAfter(-1);
    const std::string said = stderrPipe.said();
    const std::vector<std::string> lines = editorLines(said);
    ASSERT_EQ(lines.size(), 1u) << said;
    EXPECT_EQ(lines[0].rfind("tessellor: map/a.recovered-", 0), 0u) << said;
    EXPECT_NE(lines[0].find("cannot write the file: No space left on device"), std::string::npos) << said;
    EXPECT_EQ(mapFolderExtras(), std::vector<std::string>{});
    EXPECT_EQ(readWholeText("map/a.map"), mapBytes);
    EXPECT_EQ(gDocumentState, DocumentState::Modified);

    // With room again, the next pause writes the copy.
    paintCell(5, 4);
    wait(seconds(3));
    expectCopyHoldsTheMap();
}

TEST_F(RecoveryTest, OpeningAMapWithANewerCopySaysWhereItIsAndHowToTakeItBack)
{
    writeMap("map/a.map", "a", 12, 8, 1);
    writeMap("map/b.map", "b", 12, 8, 1);
    writeMap("map/a.recovered-20200101-000000.map", "a", 12, 8, 2);
    writeMap("map/a.recovered-20200101-000100.map", "a", 12, 8, 3);
    writeMap("map/b.recovered-20200101-000000.map", "b", 12, 8, 3);
    using std::filesystem::last_write_time;
    const auto mapTime = last_write_time("map/a.map");
    last_write_time("map/a.recovered-20200101-000000.map", mapTime + seconds(5));
    last_write_time("map/a.recovered-20200101-000100.map", mapTime + seconds(10));
    // b's copy is older than b: nothing to say.
    last_write_time("map/b.recovered-20200101-000000.map", mapTime - seconds(10));
    last_write_time("map/b.map", mapTime);

    const std::string text = "The recovery copy map/a.recovered-20200101-000100.map holds changes newer than "
                             "map/a.map. To take them back, open it, then Save as... over map/a.map.";
    // At start, and with Open...
    expectMessageBox("Tessellor", text, MessageButtons::Ok, MessageAnswer::Ok);
    testing::internal::CaptureStderr();
    startEditor("map/a.map");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(editorLines(said), std::vector<std::string>{"tessellor: " + text}) << said;
    expectOpenDialog("Open...", "map\\", "Carte (*.map)|*.map", "map/b.map");
    sendCommand(kCommandOpen);
    expectOpenDialog("Open...", "map\\", "Carte (*.map)|*.map", "map/a.map");
    expectMessageBox("Tessellor", text, MessageButtons::Ok, MessageAnswer::Ok);
    sendCommand(kCommandOpen);
    EXPECT_EQ(gDocument.tiles.at(0, 0), 1) << "the map, not its copy, is open";
    // The editor deletes none of them.
    EXPECT_EQ(mapFolderExtras().size(), 3u);
}

}  // namespace
