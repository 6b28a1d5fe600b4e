// Maps kept in a real git repository, set up the two ways the guide shows:
// the export as a diff driver, so that git diff and git log -p show the
// changed rows, and tessellor-cli diff as the command of git difftool.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/assembly_export.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "tests/cli/cli_support.h"
#include "tests/document/scratch_folder.h"
#include "tests/peers/peer_tools.h"

namespace {

using ::testing::HasSubstr;

// The lines of a diff that remove or add something, without the file headers.
std::set<std::string> changedLines(const std::string& diff)
{
    std::set<std::string> lines;
    std::istringstream stream(diff);
    for (std::string line; std::getline(stream, line);) {
        if ((line[0] == '-' || line[0] == '+') && line.rfind("---", 0) != 0 && line.rfind("+++", 0) != 0) {
            lines.insert(line);
        }
    }
    return lines;
}

// Line `index` of the map's export, without its LF.
std::string exportLine(const MapDocument& map, int index)
{
    std::istringstream stream(assemblySource(map));
    std::string line;
    for (int i = 0; i <= index; ++i) {
        std::getline(stream, line);
    }
    return line;
}

class GitTest : public ScratchFolderTest {
protected:
    // git with no settings but the repository's own, and an author.
    ProgramRun git(const std::vector<std::string>& arguments)
    {
        return runPeer("git", arguments,
                       {"GIT_CONFIG_NOSYSTEM=1", "GIT_CONFIG_GLOBAL=" + (root / "gitconfig").string(),
                        "GIT_AUTHOR_NAME=Map Maker", "GIT_AUTHOR_EMAIL=maps@example.org",
                        "GIT_COMMITTER_NAME=Map Maker", "GIT_COMMITTER_EMAIL=maps@example.org"});
    }
};

TEST_F(GitTest, DiffDriverAndDifftoolShowTheChangedCells)
{
    const std::string cli = TESSELLOR_CLI;
    git({"init", "-q", "."});
    writeFileBytes(".gitattributes", "*.map diff=tessellor whitespace=cr-at-eol\n");
    git({"config", "diff.tessellor.textconv", cli + " export --format asm"});
    std::filesystem::create_directories("map");
    std::filesystem::copy_file(kDemo + "/map/small.map", "map/small.map");
    git({"add", "."});
    git({"commit", "-q", "-m", "A small map"});

    // Two cells change, in rows 2 and 11.
    const MapDocument before = decodeFile("map/small.map");
    MapDocument after = before;
    after.tiles.at(3, 2) = before.tiles.at(3, 2) + 1;
    after.tiles.at(15, 11) = 70;
    const std::vector<std::uint8_t> changed = encodeMapFile(after);
    writeFileBytes("map/small.map", std::string(changed.begin(), changed.end()));

    // Row y is line y + 2 of the export, after the label and the size.
    const std::set<std::string> rows{"-" + exportLine(before, 4), "-" + exportLine(before, 13),
                                     "+" + exportLine(after, 4), "+" + exportLine(after, 13)};
    EXPECT_EQ(changedLines(git({"diff"}).out), rows);
    git({"commit", "-q", "-a", "-m", "Two cells"});
    const ProgramRun log = git({"log", "-p", "-1"});
    EXPECT_THAT(log.out, HasSubstr("Two cells"));
    EXPECT_EQ(changedLines(log.out), rows);
    // The rows' CR LF is no whitespace error: git marks none in colour.
    const std::string coloured = git({"-c", "color.diff=always", "diff", "HEAD~1", "HEAD"}).out;
    EXPECT_THAT(coloured, HasSubstr("\x1b[32m+"));
    EXPECT_THAT(coloured, ::testing::Not(HasSubstr("\x1b[41m")));

    const std::string cells = "3,2: " + std::to_string(before.tiles.at(3, 2)) + " -> " +
                              std::to_string(after.tiles.at(3, 2)) + "\n15,11: " +
                              std::to_string(before.tiles.at(15, 11)) + " -> 70\n";
    const ProgramRun difftool = git({"difftool", "-y", "-x", cli + " diff", "HEAD~1", "HEAD"});
    EXPECT_THAT(difftool.out, ::testing::MatchesRegex("[^\n]*small\\.map -> [^\n]*small\\.map:\n" + cells));
}

}  // namespace
