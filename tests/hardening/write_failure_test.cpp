// A write that fails at any byte, in every command that writes a file: the
// failure is reported, the file of that name keeps its old bytes (or stays
// absent), no stray file is left, no sound is played and the document is as
// it was. Once the fault is gone the same command writes the whole file.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "document/assembly_export.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "shell/gui.h"
#include "shell/qt_access.h"
#include "shell/ui_script.h"
#include "render/map_image.h"
#include "tests/hardening/hardening_fixture.h"
#include "tests/support/write_faults.h"

namespace {

// Written to each target that must exist before its command (except the map's own file), so a
// failed write can be shown to leave these bytes in place.
constexpr const char* kOldBytes = "the earlier file, to be kept";

// Turns encoder output into a string so it compares directly with what fileBytes returns.
std::string asText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// One command that writes a file, with the prompts it raises and the bytes it must finally write.
struct WriterCase {
    const char* label;
    int commandId;
    std::string target;
    // Decides whether the replace prompt is scripted and whether the old bytes are checked after
    // each failed write.
    bool targetExists;
    std::function<void()> expectDialog;  // the command's save dialog, if any
    std::string failureText;             // text of the "OpenFile() error" message
    // A function rather than a value, so the bytes come from the document as it is when the case
    // runs, after earlier cases have painted more cells.
    std::function<std::string()> expectedBytes;
    bool isSave;  // a save of the map: afterwards the map is Saved under `target`
};

class WriteFailureTest : public HardeningTest {
protected:
    // map/a.map (12 x 8 of tile 1, named "a") on the command line, with
    // cell (1, 0) painted: a Modified map with a file.
    void startWithModifiedMap()
    {
        writeMap("map/a.map", "a", 12, 8, 1);
        startEditor("map/a.map");
        paintCell(8);
    }

    // Sets tile 4 as current and clicks at (px, 1); the assertion makes sure the click really
    // changed the map, which every case's checks rely on.
    void paintCell(int px)
    {
        gEditor.currentTile = 4;
        clickMap(px, 1);
        ASSERT_EQ(gDocumentState, DocumentState::Modified);
    }

    // Cases run in this order on one document; each save case leaves the document's path at its
    // own target.
    std::vector<WriterCase> writerCases()
    {
        const std::string mapFilter = kMapFilter;
        auto map = [] { return asText(encodeMapFile(gDocument)); };
        auto source = [] { return assemblySource(gDocument); };
        auto picture = [] {
            std::vector<std::uint8_t> png;
            EXPECT_TRUE(encodePng(gMapImage, png));
            return asText(png);
        };
        auto noDialog = [] {};
        // Queued only for cases whose target already exists, since only then does the command ask
        // before replacing.
        auto replaceYes = [] {
            expectMessageBox("Error", "File already exists. Replace it ?", MessageButtons::YesNo,
                             MessageAnswer::Yes);
        };
        return {
            {"Save over the map's own file", kCommandSave, "map/a.map", true, noDialog, "Can't save map !", map, true},
            {"Save as over another file, after Yes", kCommandSaveAs, "map/b.map", true,
             [=] {
                 // The dialog answers "map/b" while the target is map/b.map, so the command must
                 // add the extension itself.
                 expectSaveDialog("Save as...", "map\\", mapFilter, "map/b");
                 replaceYes();
             },
             "Can't save map !", map, true},
            {"Save as to a new file", kCommandSaveAs, "map/c.map", false,
             [=] { expectSaveDialog("Save as...", "map\\", mapFilter, "map/c.map"); }, "Can't save map !", map,
             true},
            {"Export over an earlier export", kCommandExport, "map/a.z80", true, noDialog, "Can't export map.", source,
             false},
            {"Export as over another file, after Yes", kCommandExportAs, "map/e.z80", true,
             [=] {
                 expectSaveDialog("Export as...", "map\\", "z80 (*.z80)|*.z80", "map/e");
                 replaceYes();
             },
             "Can't export map.", source, false},
            {"Export as to a new file", kCommandExportAs, "map/f.z80", false,
             [] { expectSaveDialog("Export as...", "map\\", "z80 (*.z80)|*.z80", "map/f.z80"); }, "Can't export map.",
             source, false},
            {"Screenshot over another file, after Yes", kCommandScreenshot, "shot.png", true,
             [=] {
                 expectSaveDialog("Save as...", "", "Image (*.png)|*.png", "shot");
                 replaceYes();
             },
             "Can't save screenshot.", picture, false},
            {"Screenshot to a new file", kCommandScreenshot, "new.png", false,
             [] { expectSaveDialog("Save as...", "", "Image (*.png)|*.png", "new.png"); }, "Can't save screenshot.",
             picture, false},
        };
    }
};

TEST_F(WriteFailureTest, EveryWriterKeepsTheOldFileWhenAWriteFailsAtAnyByte)
{
    startWithModifiedMap();
    // The first paint used x = 8, so later paints go on at 16, 24, 32 and never repeat an earlier
    // click.
    int nextColumn = 2;
    for (const WriterCase& c : writerCases()) {
        SCOPED_TRACE(c.label);
        // map/a.map already holds the map from startWithModifiedMap, so its real contents serve as
        // its old bytes.
        if (c.targetExists && c.target != "map/a.map") {
            writeBytes(c.target, kOldBytes);
        }
        const std::string oldBytes = c.targetExists ? fileBytes(c.target) : "";
        // Taken once, before any failed attempt: since a failure must leave the document
        // untouched, the final good write must give these same bytes.
        const std::string expected = c.expectedBytes();
        const std::vector<std::string> filesBefore = filesUnderRoot();
        const MapDocument documentBefore = gDocument;
        // An empty encoding would make the inner loop run zero times and test nothing.
        ASSERT_FALSE(expected.empty());

        // Fails after every prefix length; a 300-byte output makes 300 attempts, failing after 0,
        // 1, … 299 bytes.
        for (std::size_t failAfter = 0; failAfter < expected.size(); ++failAfter) {
            SCOPED_TRACE("write fails after " + std::to_string(failAfter) + " bytes");
            injectWriteFailureAfter(static_cast<std::int64_t>(failAfter));
            // Dialog and message answers are queued before the command because they are consumed
            // while it runs.
            c.expectDialog();
            expectMessageBox("OpenFile() error", c.failureText, MessageButtons::Ok, MessageAnswer::Ok);
            const std::vector<std::string> reasons =
                editorLinesOnStandardError([this, &c] { sendCommand(c.commandId); });
            // Cleared straight after the command, before any ASSERT can return early, so the fault
            // never outlives one attempt.
            injectWriteFailureAfter(-1);
            ASSERT_EQ(checkPrompts(), 0);
            // The editor reports exactly one line, naming the target with the system text for a
            // full disk.
            ASSERT_EQ(reasons, std::vector<std::string>{"tessellor: " + c.target +
                                                        ": cannot write the file: No space left on device"});
            // The same file list as before means no partial or temporary file was left beside the
            // target.
            ASSERT_EQ(filesUnderRoot(), filesBefore);
            if (c.targetExists) {
                ASSERT_EQ(fileBytes(c.target), oldBytes);
            }
            ASSERT_EQ(gDocumentState, DocumentState::Modified);
            ASSERT_EQ(gDocument.path, documentBefore.path);
            ASSERT_EQ(gDocument.name, documentBefore.name);
            ASSERT_EQ(gDocument.tiles.cells, documentBefore.tiles.cells);
            ASSERT_TRUE(menuItemEnabled(kCommandSave));
        }

        // With the fault gone, the same command and prompts must write the whole expected file.
        c.expectDialog();
        sendCommand(c.commandId);
        EXPECT_EQ(checkPrompts(), 1);
        EXPECT_EQ(fileBytes(c.target), expected);
        if (c.isSave) {
            EXPECT_EQ(gDocumentState, DocumentState::Saved);
            EXPECT_EQ(gDocument.path, c.target);
            EXPECT_FALSE(menuItemEnabled(kCommandSave));
            // A save leaves the map Saved, so another cell is painted to make the next case start
            // from a Modified map.
            paintCell(8 * nextColumn++);
        } else {
            // Exports and screenshots write a copy only; the document stays Modified.
            EXPECT_EQ(gDocumentState, DocumentState::Modified);
        }
    }
}

}  // namespace
