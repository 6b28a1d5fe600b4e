/*
 * Tests the shell's prompt layer in three modes. With no backend, prompts get cancel-style
 * answers. With a backend installed, every call goes to it. While a UI script runs, queued
 * expectations answer the matching prompts in order instead of the backend. A recording backend
 * built from capture-free lambdas appends one line per call to the global gRecord, which the
 * fixture clears before each test. Mismatched, unexpected and never-reached expectations come back
 * from finishUiScript as strings naming what was expected and what came.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ui_ids.h"
#include "shell/sound.h"
#include "shell/ui.h"
#include "shell/ui_script.h"

namespace {

// A backend that records what reaches it.
struct Record {
    // One entry per backend call: the prompt kind, then its title, status text, image width or
    // canvas id. A test can compare the whole sequence at once.
    std::vector<std::string> calls;
    // Beeps are counted apart from calls, so the call list stays six entries long in
    // CallsGoToTheInstalledBackend while the beep is still checked.
    int beeps = 0;
};
// Global because the backend's lambdas capture nothing; each test starts from the empty record
// that SetUp assigns.
Record gRecord;

// Every hook returns a fixed value (Yes, "opened.map", "saved.map", Rect{5, 6, 7, 8}), so a test
// can tell a backend answer from a scripted or default one.
UiBackend recordingBackend()
{
    UiBackend backend;
    backend.messageBox = [](const std::string& title, const std::string&, MessageButtons) {
        gRecord.calls.push_back("messageBox " + title);
        return MessageAnswer::Yes;
    };
    backend.openFileDialog = [](const std::string& title, const std::string&, const std::string&) {
        gRecord.calls.push_back("open " + title);
        return std::string("opened.map");
    };
    backend.saveFileDialog = [](const std::string& title, const std::string&, const std::string&) {
        gRecord.calls.push_back("save " + title);
        return std::string("saved.map");
    };
    backend.setStatusText = [](const std::string& text) { gRecord.calls.push_back("status " + text); };
    backend.presentCanvas = [](CanvasId, const Image& image, Rect, Rect) {
        gRecord.calls.push_back("present " + std::to_string(image.width));
    };
    backend.visibleCanvasArea = [](CanvasId canvas) {
        gRecord.calls.push_back("visible " + std::to_string(canvas));
        // Its width 7 is what CallsGoToTheInstalledBackend checks to prove the backend answered.
        return Rect{5, 6, 7, 8};
    };
    backend.alertBeep = [] { ++gRecord.beeps; };
    return backend;
}

class Ui : public testing::Test {
protected:
    void SetUp() override { gRecord = Record{}; }
    void TearDown() override
    {
        // The backend each test installs is a local of the test body and is already destroyed
        // here, so the pointer must not stay installed for the next test.
        installUiBackend(nullptr);
        // A test that stops before finishUiScript would otherwise carry its expectations and
        // errors into the next test.
        if (uiScriptRunning()) {
            finishUiScript();
        }
    }
};

// Defaults: Ok for Ok, No for YesNo, Cancel for YesNoCancel, empty paths, and the whole canvas as
// the visible area. The status text is still kept for lastStatusText.
TEST_F(Ui, WithoutBackendOrScriptEverythingIsCancelled)
{
    installUiBackend(nullptr);
    EXPECT_EQ(messageBox("t", "x", MessageButtons::Ok), MessageAnswer::Ok);
    EXPECT_EQ(messageBox("t", "x", MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(messageBox("t", "x", MessageButtons::YesNoCancel), MessageAnswer::Cancel);
    EXPECT_EQ(openFileDialog("Open", "map\\", "Carte (*.map)|*.map"), "");
    EXPECT_EQ(saveFileDialog("Save as...", "map\\", "Carte (*.map)|*.map"), "");
    setStatusText("Map(1, 2)");
    EXPECT_EQ(lastStatusText(), "Map(1, 2)");
    alertBeep();
    Image image;
    presentCanvas(kMapCanvas, image, Rect{}, Rect{});
    const Rect visible = visibleCanvasArea(kMapCanvas);
    EXPECT_EQ((std::vector<int>{visible.x, visible.y, visible.width, visible.height}),
              (std::vector<int>{kWholeCanvas.x, kWholeCanvas.y, kWholeCanvas.width, kWholeCanvas.height}));
}

TEST_F(Ui, CallsGoToTheInstalledBackend)
{
    const UiBackend backend = recordingBackend();
    installUiBackend(&backend);
    EXPECT_EQ(messageBox("Error", "x", MessageButtons::YesNo), MessageAnswer::Yes);
    EXPECT_EQ(openFileDialog("Open", "", ""), "opened.map");
    EXPECT_EQ(saveFileDialog("Save", "", ""), "saved.map");
    setStatusText("hello");
    Image image;
    // A three-pixel-wide image makes the recorded "present 3" show that this very image reached
    // the backend.
    ASSERT_TRUE(createImage(image, 3, 1, PixelFormat::Rgb24));
    presentCanvas(kPaletteCanvas, image, Rect{0, 0, 3, 1}, Rect{0, 0, 3, 1});
    EXPECT_EQ(visibleCanvasArea(kMapCanvas).width, 7);
    alertBeep();
    EXPECT_EQ(gRecord.calls, (std::vector<std::string>{"messageBox Error", "open Open", "save Save", "status hello",
                                                       "present 3", "visible " + std::to_string(kMapCanvas)}));
    EXPECT_EQ(gRecord.beeps, 1);
    EXPECT_EQ(lastStatusText(), "hello");
}

// Expectations are queued in the order the prompts will arrive. Matching prompts get the scripted
// answers, and the empty record shows the backend was never asked, beeps and dings included.
TEST_F(Ui, ScriptAnswersMatchingPromptsInsteadOfTheBackend)
{
    const UiBackend backend = recordingBackend();
    installUiBackend(&backend);
    startUiScript();
    EXPECT_TRUE(uiScriptRunning());
    expectSaveDialog("Save as...", "map\\", "Carte (*.map)|*.map", "map/a.map");
    expectMessageBox("Error", "File already exists. Replace it ?", MessageButtons::YesNo, MessageAnswer::Yes);
    expectOpenDialog("Open...", "map\\", "Carte (*.map)|*.map", "map/b.map");
    EXPECT_EQ(saveFileDialog("Save as...", "map\\", "Carte (*.map)|*.map"), "map/a.map");
    EXPECT_EQ(messageBox("Error", "File already exists. Replace it ?", MessageButtons::YesNo), MessageAnswer::Yes);
    EXPECT_EQ(openFileDialog("Open...", "map\\", "Carte (*.map)|*.map"), "map/b.map");
    playDing();
    playDing();
    EXPECT_EQ(dingsPlayed(), 2);
    EXPECT_TRUE(finishUiScript().empty());
    EXPECT_FALSE(uiScriptRunning());
    EXPECT_TRUE(gRecord.calls.empty());
    EXPECT_EQ(gRecord.beeps, 0);
}

// Each prompt consumes the head expectation even when it mismatches. The YesNoCancel box uses up
// the YesNo expectation, the open dialog uses up the save expectation, and the Ok box is left over
// and reported as never came.
TEST_F(Ui, MismatchesAreCancelledAndReportedWithWhatWasExpectedAndWhatCame)
{
    startUiScript();
    expectMessageBox("Error", "Current map isn't saved. Do it now ?", MessageButtons::YesNo, MessageAnswer::Yes);
    expectSaveDialog("Save as...", "map\\", "Carte (*.map)|*.map", "x.map");
    expectMessageBox("ReadFile() error", "Can't load map.", MessageButtons::Ok, MessageAnswer::Ok);
    // Wrong buttons: answered as cancelled, not with the scripted Yes.
    EXPECT_EQ(messageBox("Error", "Current map isn't saved. Do it now ?", MessageButtons::YesNoCancel),
              MessageAnswer::Cancel);
    // An open dialog where a save dialog was expected.
    EXPECT_EQ(openFileDialog("Save as...", "map\\", "Carte (*.map)|*.map"), "");
    // Three errors in that order: two mismatches, then the leftover expectation.
    const std::vector<std::string> errors = finishUiScript();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0],
              "expected messageBox(title \"Error\", text \"Current map isn't saved. Do it now ?\", buttons YesNo) "
              "but got messageBox(title \"Error\", text \"Current map isn't saved. Do it now ?\", buttons "
              "YesNoCancel)");
    EXPECT_EQ(errors[1],
              "expected saveFileDialog(title \"Save as...\", default \"map\\\", filter \"Carte (*.map)|*.map\") "
              "but got openFileDialog(title \"Save as...\", default \"map\\\", filter \"Carte (*.map)|*.map\")");
    EXPECT_EQ(errors[2],
              "expected messageBox(title \"ReadFile() error\", text \"Can't load map.\", buttons Ok) never came");
}

// With nothing queued, every prompt is unexpected and gets the same answers as with no backend: No
// for YesNo, and an empty path.
TEST_F(Ui, UnexpectedPromptsAreCancelledAndReported)
{
    startUiScript();
    EXPECT_EQ(messageBox("Error", "File already exists. Replace it ?", MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(saveFileDialog("Save as...", "", "Image (*.png)|*.png"), "");
    const std::vector<std::string> errors = finishUiScript();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              "unexpected messageBox(title \"Error\", text \"File already exists. Replace it ?\", buttons YesNo)");
    EXPECT_EQ(errors[1], "unexpected saveFileDialog(title \"Save as...\", default \"\", filter \"Image (*.png)|*.png\")");
}

// The second startUiScript drops the ding, the error from the "c" box, which did not match the "a"
// expectation, and anything still queued, so the finish reports nothing.
TEST_F(Ui, StartingAScriptResetsExpectationsErrorsAndDings)
{
    startUiScript();
    expectMessageBox("a", "b", MessageButtons::Ok, MessageAnswer::Ok);
    playDing();
    messageBox("c", "d", MessageButtons::Ok);
    startUiScript();
    EXPECT_EQ(dingsPlayed(), 0);
    EXPECT_TRUE(finishUiScript().empty());
}

}  // namespace
