/*
 * Tests the screenshot flow: saveScreenshot asks for a file name through the save dialog and
 * writes gMapImage as a PNG at one map pixel per image pixel, whatever the view's zoom, grid or
 * cursor. Prompts are queued before each call with expectSaveDialog and expectMessageBox;
 * checkPrompts is 1 after each call that writes a file and 0 after the others. Failing cases
 * inject write, zlib or allocation faults, then check the message box, the one line on standard
 * error and that the scratch folder is unchanged. The fixture builds a 12 x 8 map over an 8 x 20
 * RGBA sheet before each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "document/editor_state.h"
#include "document/map_document.h"
#include "edit/view_refresh.h"
#include "platform/image_file.h"
#include "shell/ui_script.h"
#include "render/map_image.h"
#include "render/map_view.h"
#include "render/screenshot.h"
#include "flows/screenshot_flow.h"
#include "render/tileset.h"
#include "tests/document/scratch_folder.h"
#include "tests/render/pixel_expectations.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/zlib_faults.h"

namespace {

const char* const kTitle = "Save as...";
const char* const kFilter = "Image (*.png)|*.png";

class ScreenshotTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        resetEditorState();
        gEditor.zoom = 1;
        setTileset(makeSheet(8, 20, true));
        ASSERT_TRUE(createNewMap("shot", 12, 8));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 12; ++x) {
                // For example (0, 0) gets -1 and (4, 0) gets 3; on a 20-row sheet tile 2 has only
                // rows 16 to 19, and tiles 3 and -1 are off it.
                gDocument.tiles.at(x, y) = (x + 2 * y) % 5 - 1;  // -1 to 3: some off the sheet
            }
        }
        // The picture must exist before it can be redrawn from the tiles.
        createMapPicture();
        redrawMapPicture();
    }
    void TearDown() override
    {
        releaseImage(gMapImage);
        releaseView();
        releaseTileset();
        ScratchFolderTest::TearDown();
    }
    // The dialog's answer; the prompts that follow it are queued after.
    void answerDialog(const std::string& answer) { expectSaveDialog(kTitle, "", kFilter, answer); }
};

Image decodeFile(const std::string& path)
{
    // A decode failure is recorded in the running test and leaves `image` as decodePng left it.
    const std::string bytes = readFileBytes(path);
    Image image;
    EXPECT_TRUE(decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image));
    return image;
}

TEST_F(ScreenshotTest, WritesTheMapImageAtOneToOneWhateverTheView)
{
    answerDialog("plain");
    saveScreenshot();
    EXPECT_EQ(checkPrompts(), 1);
    const Image decoded = decodeFile("plain.png");
    // 12 cells of 8 pixels by 8 cells of 8 pixels.
    EXPECT_EQ(decoded.width, 96);
    EXPECT_EQ(decoded.height, 64);
    EXPECT_TRUE(samePixels(decoded, gMapImage));
    // Kept as bytes so that every later view must write the identical file, not only equal pixels.
    const std::string reference = readFileBytes("plain.png");

    const struct {
        int zoom;
        int grid;
        bool cursor;
    } views[] = {{1, 1, true}, {2, 0, false}, {2, 1, true}, {3, 1, false}, {3, 0, true}};
    int index = 0;
    for (const auto& view : views) {
        gEditor.zoom = view.zoom;
        gEditor.gridVisible = view.grid;
        gEditor.hoverCell = Cell{3, 2};
        invalidateView();
        // Views with a cursor refresh with the hover box, so its outline is on the view when the
        // screenshot is taken.
        view.cursor ? refreshView(mapViewInput(hoverBox())) : refreshView(mapViewInput());
        const std::string name = "view" + std::to_string(index++);
        answerDialog(name);
        saveScreenshot();
        EXPECT_EQ(checkPrompts(), 1);
        EXPECT_EQ(readFileBytes(name + ".png"), reference) << name;
    }
}

TEST_F(ScreenshotTest, CancelledDialogWritesNothing)
{
    // An empty answer is a cancelled dialog: no message, no prompts, and only the scratch folder's
    // work entry remains.
    answerDialog("");
    saveScreenshot();
    EXPECT_EQ(checkPrompts(), 0);
    EXPECT_THAT(everythingUnderRoot(), ::testing::ElementsAre("work"));
}

// A screenshot that cannot be saved shows the message, writes its reason on
// standard error and leaves no file.
TEST_F(ScreenshotTest, FailureIsReportedWithItsReasonAndLeavesNoFile)
{
    // A file named plain makes plain/shot fail with Not a directory.
    writeFileBytes("plain", "a file, not a folder");
    struct Case {
        const char* answer;
        std::int64_t writeLimit;    // bytes written before writes fail; -1: none fails
        bool zlibFails;
        std::size_t allocationFrom;  // the first allocation of this many bytes or more fails; 0: none
        std::string line;
    };
    const std::string cannotWrite = ": cannot write the file: ";
    const Case cases[] = {
        {"missing/shot", -1, false, 0, "missing/shot.png" + cannotWrite + "No such file or directory"},
        {"plain/shot", -1, false, 0, "plain/shot.png" + cannotWrite + "Not a directory"},
        {"broken", 100, false, 0, "broken.png" + cannotWrite + "No space left on device"},
        {"refused", -1, true, 0, "refused.png: zlib: stream error"},
        {"large", -1, false, 16 << 10, "large.png: not enough memory for the picture"},
    };
    const std::vector<std::string> before = everythingUnderRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        answerDialog(c.answer);
        expectMessageBox("OpenFile() error", "Can't save screenshot.", MessageButtons::Ok, MessageAnswer::Ok);
        injectWriteFailureAfter(c.writeLimit);
        failDeflate(c.zlibFails);
        failNextAllocationFrom(c.allocationFrom);
        testing::internal::CaptureStderr();
        saveScreenshot();
        const std::string err = testing::internal::GetCapturedStderr();
        // The faults are switched off right after the call, so the next case and TearDown run
        // without them.
        failNextAllocationFrom(0);
        failDeflate(false);
        injectWriteFailureAfter(-1);
        EXPECT_EQ(checkPrompts(), 0);
        EXPECT_EQ(err, "tessellor: " + c.line + "\n");
        // The listing taken before the cases must be unchanged: no partial file is left behind.
        EXPECT_EQ(everythingUnderRoot(), before);
    }
}

TEST_F(ScreenshotTest, ExistingFileIsReplacedOnlyAfterYes)
{
    writeFileBytes("old.png", "keep me");
    answerDialog("old.png");
    // No keeps the old bytes; the second attempt answers Yes and the file holds the map picture.
    expectMessageBox("Error", "File already exists. Replace it ?", MessageButtons::YesNo, MessageAnswer::No);
    saveScreenshot();
    EXPECT_EQ(checkPrompts(), 0);
    EXPECT_EQ(readFileBytes("old.png"), "keep me");

    answerDialog("old.png");
    expectMessageBox("Error", "File already exists. Replace it ?", MessageButtons::YesNo, MessageAnswer::Yes);
    saveScreenshot();
    EXPECT_EQ(checkPrompts(), 1);
    EXPECT_TRUE(samePixels(decodeFile("old.png"), gMapImage));
}

TEST_F(ScreenshotTest, MapWithoutPictureIsAFailure)
{
    // Without a map picture the direct write fails and the flow shows the same message as any
    // other failure.
    releaseImage(gMapImage);
    EXPECT_FALSE(writeScreenshot("empty.png"));
    answerDialog("empty");
    expectMessageBox("OpenFile() error", "Can't save screenshot.", MessageButtons::Ok, MessageAnswer::Ok);
    saveScreenshot();
    EXPECT_EQ(checkPrompts(), 0);
    EXPECT_THAT(everythingUnderRoot(), ::testing::ElementsAre("work"));
}

}  // namespace
