/*
 * Gives each file test its own temporary folder and puts the process back afterwards. SetUp
 * remembers the current folder, makes a unique folder, enters its "work" subfolder, resets the
 * document and write-fault injection, and starts a UI script. TearDown checks that script,
 * restores the folder and deletes the tree. checkPrompts checks the script midway through a test.
 */
#include "tests/document/scratch_folder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

void ScratchFolderTest::SetUp()
{
    previousFolder_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "tessellor-doc-XXXXXX").string();
    // mkdtemp rewrites the trailing X characters in place, so the string's own buffer is passed; a
    // null return ends the test before any folder is entered.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    std::filesystem::create_directory(root / "work");
    std::filesystem::current_path(root / "work");
    gDocument = MapDocument{};
    closeDocument();
    injectWriteFailureAfter(-1);
    startUiScript();
}

void ScratchFolderTest::TearDown()
{
    EXPECT_THAT(finishUiScript(), ::testing::IsEmpty());
    injectWriteFailureAfter(-1);
    std::filesystem::current_path(previousFolder_);
    std::filesystem::remove_all(root);
}

int ScratchFolderTest::checkPrompts()
{
    const int dings = dingsPlayed();
    EXPECT_THAT(finishUiScript(), ::testing::IsEmpty());
    startUiScript();
    return dings;
}

std::vector<std::string> ScratchFolderTest::everythingUnderRoot() const
{
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        entries.push_back(std::filesystem::relative(entry.path(), root).string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
