/*
 * Tests prepareTargetFile, which turns a dialog path and an extension into the path to write, or
 * nullopt. The extension is appended unless the path already contains it anywhere,
 * case-sensitively and including folder names. A Yes/No replace question is asked only when the
 * resulting path names a non-empty existing file; No gives nullopt. All cases share one scratch
 * folder and run in order.
 */
#include "flows/target_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/document/scratch_folder.h"

namespace {

class TargetFile : public ScratchFolderTest {};

TEST_F(TargetFile, ExtensionSearchExistingFilesAndTheReplaceQuestion)
{
    // Gives one case a folder name holding ".png" and another a folder sitting at the result path.
    std::filesystem::create_directory("shots.png.d");
    std::filesystem::create_directory("folder.z80");
    const struct {
        const char* label;
        std::string path;
        std::string extension;
        // The fields run in order: the label, the path the dialog returned, the extension, a file
        // written first, its bytes, the answer to any replace question, and the expected result.
        std::string existingPath;  // a file written beforehand, "" for none
        std::string existingBytes;
        std::optional<MessageAnswer> replaceAnswer;
        std::optional<std::string> result;
    } cases[] = {
        {"cancelled dialog", "", ".map", "", "", std::nullopt, std::nullopt},
        {"appended", "a", ".map", "", "", std::nullopt, "a.map"},
        {"already at the end", "b.z80", ".z80", "", "", std::nullopt, "b.z80"},
        {"found inside the name", "c.mapx", ".map", "", "", std::nullopt, "c.mapx"},
        {"found in a folder name", "shots.png.d/d", ".png", "", "", std::nullopt, "shots.png.d/d"},
        {"search is case-sensitive", "e.MAP", ".map", "", "", std::nullopt, "e.MAP.map"},
        {"a folder is not an existing file", "folder.z80", ".z80", "", "", std::nullopt, "folder.z80"},
        {"an empty file is not an existing file", "f", ".map", "f.map", "", std::nullopt, "f.map"},
        {"Yes to replacing", "g", ".png", "g.png", "old", MessageAnswer::Yes, "g.png"},
        {"No to replacing", "h.map", ".map", "h.map", "old", MessageAnswer::No, std::nullopt},
        {"a file without the extension is not asked about", "i", ".map", "i", "old", std::nullopt, "i.map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.existingPath.empty()) {
            writeFileBytes(c.existingPath, c.existingBytes);
        }
        if (c.replaceAnswer) {
            // Registered before the call, so the dialog the call raises gets this answer.
            expectMessageBox("Error", "File already exists. Replace it ?", MessageButtons::YesNo, *c.replaceAnswer);
        }
        // For "i", a file without the extension does not count, since the search looks at "i.map",
        // which does not exist.
        EXPECT_EQ(prepareTargetFile(c.path, c.extension), c.result);
        EXPECT_EQ(checkPrompts(), 0);
        // The existing file stays until the caller's write replaces it.
        if (!c.existingPath.empty()) {
            EXPECT_EQ(readFileBytes(c.existingPath), c.existingBytes);
        }
    }
}

}  // namespace
