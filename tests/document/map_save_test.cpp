/*
 * Checks saving the global document through saveCurrentMap, saveMapAs and saveMapFile. Each test
 * starts from the MapSave fixture's edited map and queues the dialogs and message boxes it
 * expects, with their answers. It then checks the bytes on disk against encodeMapFile of the
 * document, along with the document's path and its Saved or Modified state. A save that does not
 * happen must leave every file under the root as it was, compared through everythingUnderRoot
 * snapshots.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <unistd.h>

#include "document/map_file.h"
#include "flows/map_file_flow.h"
#include "tests/document/scratch_folder.h"

namespace {

// Bytes of a file that exists before a save; any save that is refused or fails must leave them in
// place.
constexpr const char* kOldBytes = "an earlier file that must survive";

// Gives the bytes a save of the current document should produce, as a string to compare with
// readFileBytes.
std::string encodedDocument()
{
    const std::vector<std::uint8_t> bytes = encodeMapFile(gDocument);
    return std::string(bytes.begin(), bytes.end());
}

// A modified 12 x 8 map named "m" with a few cells set, and a map folder.
class MapSave : public ScratchFolderTest {
protected:
    // The map folder must exist before the tests whose chosen names lie inside it.
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        std::filesystem::create_directory("map");
        ASSERT_TRUE(createNewMap("m", 12, 8));
        gDocument.tiles.at(1, 1) = 5;
        gDocument.tiles.at(11, 7) = -300;
        markDocumentEdited();
    }

    void expectSaveAsDialog(const std::string& result)
    {
        // Expects the Save as dialog with its title, starting folder and filter, and makes it
        // return result. An empty result is the cancelled case.
        expectSaveDialog("Save as...", "map\\", "Carte (*.map)|*.map", result);
    }
};

TEST_F(MapSave, SaveWithoutAPathAsksForANameThenSavesThereDirectly)
{
    // A document without a path goes through the Save as dialog, and the chosen name gains the
    // .map extension.
    expectSaveAsDialog("map/first");
    saveCurrentMap();
    EXPECT_EQ(checkPrompts(), 1);
    EXPECT_EQ(readFileBytes("map/first.map"), encodedDocument());
    EXPECT_EQ(gDocument.path, "map/first.map");
    EXPECT_EQ(gDocumentState, DocumentState::Saved);

    // The next Save replaces that non-empty file without any prompt.
    gDocument.tiles.at(0, 0) = 42;
    markDocumentEdited();
    saveCurrentMap();
    EXPECT_EQ(readFileBytes("map/first.map"), encodedDocument());
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(checkPrompts(), 1);
}

TEST_F(MapSave, SaveAsOutcomes)
{
    std::filesystem::create_directory("maps.map.d");
    const struct {
        const char* label;
        std::string chosen;
        std::string target;  // "" when none is reached
        std::optional<std::string> earlierBytes;  // a file at the target beforehand
        std::optional<MessageAnswer> replaceAnswer;
        bool saved;
    } cases[] = {
        {"cancelled", "", "", std::nullopt, std::nullopt, false},
        {"extension appended", "map/plain", "map/plain.map", std::nullopt, std::nullopt, true},
        {"extension present", "map/has.map", "map/has.map", std::nullopt, std::nullopt, true},
        {"capitals are not the extension", "map/caps.MAP", "map/caps.MAP.map", std::nullopt, std::nullopt, true},
        {"extension found in a folder name", "maps.map.d/bare", "maps.map.d/bare", std::nullopt, std::nullopt,
         true},
        {"empty file replaced without a question", "map/empty", "map/empty.map", std::string(), std::nullopt,
         true},
        {"non-empty file replaced after Yes", "map/yes", "map/yes.map", std::string(kOldBytes),
         MessageAnswer::Yes, true},
        {"non-empty file kept after No", "map/no", "map/no.map", std::string(kOldBytes), MessageAnswer::No,
         false},
    };
    // Each case starts from the same own path and the Modified state, so a refused save can be
    // told apart from one that wrote its target.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        gDocument.path = "map/own.map";
        markDocumentEdited();
        const std::string& target = c.target;
        // The earlier file is written before the snapshot, so it is part of what a refused save
        // must leave intact.
        if (c.earlierBytes) {
            writeFileBytes(target, *c.earlierBytes);
        }
        const std::vector<std::string> before = everythingUnderRoot();

        expectSaveAsDialog(c.chosen);
        // Only an existing non-empty target raises the replace question; an empty one is replaced
        // without asking.
        if (c.replaceAnswer) {
            expectMessageBox("Error", "File already exists. Replace it ?", MessageButtons::YesNo, *c.replaceAnswer);
        }
        saveMapAs();
        EXPECT_EQ(checkPrompts(), c.saved ? 1 : 0);

        if (!c.saved) {
            EXPECT_EQ(everythingUnderRoot(), before);
            if (c.earlierBytes) {
                EXPECT_EQ(readFileBytes(target), *c.earlierBytes);
            }
            EXPECT_EQ(gDocument.path, "map/own.map");
            EXPECT_EQ(gDocumentState, DocumentState::Modified);
        } else {
            EXPECT_EQ(readFileBytes(target), encodedDocument());
            EXPECT_EQ(gDocument.path, target);
            EXPECT_EQ(gDocumentState, DocumentState::Saved);
        }
    }
}

TEST_F(MapSave, UnwritableTargetShowsTheMessageAndWritesNothing)
{
    writeFileBytes("map/locked.map", kOldBytes);
    std::filesystem::permissions("map/locked.map", std::filesystem::perms::owner_read);
    // A process running as root can write the read-only file, so that case is skipped there.
    const bool root = geteuid() == 0;  // root may write a read-only file
    // A folder, a folder path ending in a separator, a missing folder and a read-only file must
    // each fail to open for writing.
    for (const std::string path : {"map", "map/", "no such folder/x.map", "map/locked.map"}) {
        if (root && path == "map/locked.map") {
            continue;
        }
        SCOPED_TRACE(path);
        gDocument.path = "map/own.map";
        const std::vector<std::string> before = everythingUnderRoot();
        expectMessageBox("OpenFile() error", "Can't save map !", MessageButtons::Ok, MessageAnswer::Ok);
        saveMapFile(path);
        EXPECT_EQ(checkPrompts(), 0);
        EXPECT_EQ(everythingUnderRoot(), before);
        EXPECT_EQ(readFileBytes("map/locked.map"), kOldBytes);
        EXPECT_EQ(gDocument.path, "map/own.map");
        EXPECT_EQ(gDocumentState, DocumentState::Modified);
    }
}

TEST_F(MapSave, WriteFailureAtAnyByteLeavesTheEarlierFileIntact)
{
    writeFileBytes("map/keep.map", kOldBytes);
    gDocument.path = "map/own.map";
    const std::vector<std::string> before = everythingUnderRoot();
    // One name byte, CR LF, eight bytes of sides and 96 cells of four bytes make 395 bytes. The
    // loop fails the write after every count from 0 to 394.
    const std::size_t size = encodedDocument().size();
    ASSERT_EQ(size, 1u + 2 + 8 + 4 * 96);
    for (std::size_t failAfter = 0; failAfter < size; ++failAfter) {
        SCOPED_TRACE(failAfter);
        injectWriteFailureAfter(static_cast<std::int64_t>(failAfter));
        expectMessageBox("OpenFile() error", "Can't save map !", MessageButtons::Ok, MessageAnswer::Ok);
        saveMapFile("map/keep.map");
        ASSERT_EQ(checkPrompts(), 0);
        // Whichever byte the failure hits, the earlier file keeps its bytes and no other file is
        // left behind.
        ASSERT_EQ(readFileBytes("map/keep.map"), kOldBytes);
        ASSERT_EQ(everythingUnderRoot(), before);
        ASSERT_EQ(gDocument.path, "map/own.map");
        ASSERT_EQ(gDocumentState, DocumentState::Modified);
    }

    // -1 stops the injected failures; the same save then replaces the file and plays one ding.
    injectWriteFailureAfter(-1);
    saveMapFile("map/keep.map");
    EXPECT_EQ(readFileBytes("map/keep.map"), encodedDocument());
    EXPECT_EQ(gDocument.path, "map/keep.map");
    EXPECT_EQ(dingsPlayed(), 1);
}

}  // namespace
