// The recovery copy written when the editor is ended from outside: where it
// goes, that it never replaces a file, and what it holds; and which copy of a
// map is found when the map is opened.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/map_file.h"
#include "document/recovery_copy.h"
#include "tests/document/scratch_folder.h"

namespace {

// 4 February 2013, 23:12:06 UTC.
constexpr std::time_t kWhen = 1360019526;

class RecoveryCopy : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        const char* zone = std::getenv("TZ");
        previousZone_ = zone != nullptr ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
        std::filesystem::create_directories("map");
        std::filesystem::create_directories("far/away");
    }

    void TearDown() override
    {
        if (previousZone_) {
            setenv("TZ", previousZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        ScratchFolderTest::TearDown();
    }

private:
    std::optional<std::string> previousZone_;
};

TEST_F(RecoveryCopy, IsNamedAfterTheMapAndTheTimeAndNeverReplacesAFile)
{
    struct Case {
        const char* path;
        const char* name;
        std::vector<const char*> existing;
        const char* expected;
    };
    const Case cases[] = {
        {"map/a.map", "a", {}, "map/a.recovered-20130204-231206.map"},
        {"far/away/village.map", "v", {}, "far/away/village.recovered-20130204-231206.map"},
        {"far/noext", "n", {}, "far/noext.recovered-20130204-231206.map"},
        {"top.map", "t", {}, "top.recovered-20130204-231206.map"},
        // A map without a file goes to the map folder under its own name.
        {"", "my map/x\xE9", {}, "map/my_map_x_.recovered-20130204-231206.map"},
        {"", "", {}, "map/untitled.recovered-20130204-231206.map"},
        // Earlier copies of the same second are kept.
        {"map/a.map",
         "a",
         {"map/a.recovered-20130204-231206.map", "map/a.recovered-20130204-231206-2.map"},
         "map/a.recovered-20130204-231206-3.map"},
        // A map opened from a recovery copy never gets that file back.
        {"map/a.recovered-20130204-231206.map", "a", {},
         "map/a.recovered-20130204-231206.recovered-20130204-231206.map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        for (const char* file : c.existing) {
            writeFileBytes(file, "earlier");
        }
        MapDocument document;
        document.path = c.path;
        document.name = c.name;
        EXPECT_EQ(recoveryCopyPath(document, kWhen), c.expected);
        for (const char* file : c.existing) {
            EXPECT_EQ(readFileBytes(file), "earlier");
            std::filesystem::remove(file);
        }
    }
}

TEST_F(RecoveryCopy, HoldsTheUnsavedCellsAndLeavesTheMapsFileAlone)
{
    ASSERT_TRUE(createNewMap("m", 12, 8));
    gDocument.path = "map/m.map";
    writeFileBytes("map/m.map", "the saved map");
    gDocument.tiles.at(3, 2) = 7;
    gDocument.tiles.at(11, 7) = -5;
    markDocumentEdited();

    std::string first;
    std::string second;
    EXPECT_TRUE(writeRecoveryCopy(kWhen, first));
    EXPECT_TRUE(writeRecoveryCopy(kWhen, second));
    EXPECT_EQ(first, "map/m.recovered-20130204-231206.map");
    EXPECT_EQ(second, "map/m.recovered-20130204-231206-2.map");
    const std::vector<std::uint8_t> expected = encodeMapFile(gDocument);
    for (const std::string& copy : {first, second}) {
        EXPECT_EQ(readFileBytes(copy), std::string(expected.begin(), expected.end()));
    }
    EXPECT_EQ(readFileBytes("map/m.map"), "the saved map");
    EXPECT_EQ(gDocument.path, "map/m.map");
    EXPECT_EQ(gDocumentState, DocumentState::Modified);

    // Without a folder to write into there is no copy, and nothing says there is.
    gDocument.path = "missing/m.map";
    std::string none = "before";
    const Result missing = writeRecoveryCopy(kWhen, none);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.reason, "cannot write the file: No such file or directory");
    EXPECT_EQ(none, "");
}

TEST_F(RecoveryCopy, TheNewestCopyChangedAfterItsMapIsFoundAndNoOtherFile)
{
    using std::filesystem::last_write_time;
    writeFileBytes("far/away/m.map", "the map");
    const auto mapTime = last_write_time("far/away/m.map");
    struct File {
        const char* path;
        int secondsAfterTheMap;
    };
    const File files[] = {
        {"far/away/m.recovered-20130204-231206.map", 5},
        {"far/away/m.recovered-20130204-231207.map", 20},  // the newest
        {"far/away/m.recovered-20130204-231208.map", -30},  // older than the map
        {"far/away/mm.recovered-20130204-231206.map", 60},  // another map's
        {"far/away/m.recovered-20130204-231209.txt", 60},  // not a map
        {"far/away/m.map.recovered-20130204-231209.map", 60},  // named after "m.map.map"
        {"map/m.recovered-20130204-231206.map", 60},  // another folder
    };
    for (const File& file : files) {
        writeFileBytes(file.path, "a copy");
        last_write_time(file.path, mapTime + std::chrono::seconds(file.secondsAfterTheMap));
    }
    EXPECT_EQ(newerRecoveryCopy("far/away/m.map"), "far/away/m.recovered-20130204-231207.map");

    // Copies all older than the map, or a map without a copy or a file.
    last_write_time("far/away/m.map", mapTime + std::chrono::seconds(90));
    EXPECT_EQ(newerRecoveryCopy("far/away/m.map"), "");
    writeFileBytes("map/other.map", "the map");
    EXPECT_EQ(newerRecoveryCopy("map/other.map"), "");
    EXPECT_EQ(newerRecoveryCopy("map/missing.map"), "");
    // A map in the working folder itself.
    writeFileBytes("w.map", "the map");
    writeFileBytes("w.recovered-20130204-231206.map", "a copy");
    last_write_time("w.recovered-20130204-231206.map", last_write_time("w.map") + std::chrono::seconds(1));
    EXPECT_EQ(newerRecoveryCopy("w.map"), "w.recovered-20130204-231206.map");
}

}  // namespace
