/*
 * Tests the platform file layer against a real temporary folder made fresh for each test and
 * removed with everything in it afterwards. Each test calls the library (query, read, map,
 * replace, delete, list) and then checks the result with plain POSIX calls, so the checks do not
 * depend on the code under test. Faults are injected through the support helpers: a byte budget
 * for writes, a read-only mount, and a switch to the user "nobody" when running as root. Tests
 * that arm the write budget must disarm it with -1, and TearDown does the same in case an
 * assertion returned early.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "tests/support/read_only_mount.h"
#include "tests/support/write_faults.h"

namespace {

class Files : public testing::Test {
protected:
    // Each test gets its own folder, so names like "big" or "sub" never collide between tests.
    void SetUp() override
    {
        // mkdtemp rewrites the six X characters in place, so the pattern must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/tessellor_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        // The write budget stays armed across calls, so it is reset here in case a test failed
        // before reaching its own reset.
        injectWriteFailureAfter(-1);
        // The quoting holds because mkdtemp only puts letters and digits in the name; the command
        // must exit with 0, so a file that cannot be removed fails the test.
        const std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string pathOf(const std::string& name) const { return folder + "/" + name; }

    // Every name in the folder, hidden temporary files included.
    std::vector<std::string> listing() const
    {
        // Unlike listFolder, this reads the folder with readdir itself, so a leftover temporary
        // file from a failed replacement shows up in the checks.
        std::vector<std::string> names;
        DIR* dir = opendir(folder.c_str());
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
        return names;
    }

    // A file that only root may read: under root, whom no file refuses, the
    // read runs as the user "nobody" (asOrdinaryUser).
    std::string unreadableFile()
    {
        const std::string path = pathOf("unreadable");
        // The file is written before its mode drops to 0, because the library itself cannot write
        // a file it has no permission for.
        EXPECT_TRUE(replaceFile(path, std::string("secret")));
        EXPECT_EQ(chmod(path.c_str(), 0), 0);
        // mkdtemp makes the folder 0700, which would block "nobody" at the folder; 0755 makes the
        // file's own mode the cause of the refusal, and the other cases then get their own errno
        // instead of a permission error.
        EXPECT_EQ(chmod(folder.c_str(), 0755), 0);
        return path;
    }

    std::string contentOf(const std::string& path) const
    {
        std::vector<std::uint8_t> bytes;
        // Failing here names the path, so a broken read shows which file it was and does not
        // surface as an empty string.
        EXPECT_TRUE(readWholeFile(path, bytes)) << path;
        return std::string(bytes.begin(), bytes.end());
    }

    std::string folder;
};

// Runs `work` with the rights of an ordinary user; as root, under the
// effective user id of "nobody" until it returns.
template <typename Work>
auto asOrdinaryUser(Work work)
{
    // Root passes every permission check, so the expected "Permission denied" only appears under
    // another effective user id.
    constexpr uid_t kNobody = 65534;
    const bool root = geteuid() == 0;
    EXPECT_TRUE(!root || seteuid(kNobody) == 0);
    auto result = work();
    // The id is restored before returning so the rest of the test, and TearDown's rm, run as root
    // again.
    EXPECT_TRUE(!root || seteuid(0) == 0);
    return result;
}

TEST_F(Files, QueryTellsMissingFolderAndFileSizes)
{
    ASSERT_TRUE(replaceFile(pathOf("empty"), std::string()));
    ASSERT_TRUE(replaceFile(pathOf("seven"), std::string("1234567")));
    ASSERT_EQ(mkdir(pathOf("sub").c_str(), 0755), 0);
    struct Case {
        std::string path;
        FileKind kind;
        std::int64_t size;
    };
    // Folders and missing paths report size 0; the empty path is treated as missing and not as an
    // error of its own kind.
    for (const Case& c : {Case{pathOf("missing"), FileKind::Missing, 0}, Case{pathOf("sub"), FileKind::Folder, 0},
                          Case{pathOf("empty"), FileKind::File, 0}, Case{pathOf("seven"), FileKind::File, 7},
                          Case{pathOf("sub/missing"), FileKind::Missing, 0}, Case{"", FileKind::Missing, 0}}) {
        const FileInfo info = queryFile(c.path);
        EXPECT_EQ(info.kind, c.kind) << c.path;
        EXPECT_EQ(info.size, c.size) << c.path;
    }
}

TEST_F(Files, ReadWholeFileReadsFilesAndRefusesFoldersAndMissingFiles)
{
    std::string payload;
    // i * 7 modulo 256 reaches every byte value, zero included, because 7 and 256 share no factor,
    // and 70000 bytes is more than 64 KiB.
    for (int i = 0; i < 70000; ++i) {
        payload += static_cast<char>(i * 7);
    }
    ASSERT_TRUE(replaceFile(pathOf("big"), payload));
    EXPECT_EQ(contentOf(pathOf("big")), payload);
    ASSERT_TRUE(replaceFile(pathOf("empty"), std::string()));
    EXPECT_EQ(contentOf(pathOf("empty")), "");

    const std::string unreadable = unreadableFile();
    struct Case {
        std::string path;
        const char* reason;
    };
    // Each reason is the fixed prefix plus the system's error text, except for /dev/null: opening
    // it succeeds, so the library adds its own "not a regular file".
    const Case cases[] = {
        {folder, "cannot read the file: Is a directory"},
        {pathOf("missing"), "cannot read the file: No such file or directory"},
        {pathOf("big/inside"), "cannot read the file: Not a directory"},
        {unreadable, "cannot read the file: Permission denied"},
        {"/dev/null", "cannot read the file: not a regular file"},
    };
    for (const Case& c : cases) {
        // The 9 is a sentinel: a failed read must leave the caller's buffer exactly as it was,
        // neither cleared nor partly filled.
        std::vector<std::uint8_t> bytes = {9};
        const Result read = asOrdinaryUser([&] { return readWholeFile(c.path, bytes); });
        EXPECT_FALSE(read) << c.path;
        EXPECT_EQ(read.reason, c.reason);
        EXPECT_EQ(bytes, std::vector<std::uint8_t>{9});
        MappedFile refused;
        const Result mapped = asOrdinaryUser([&] { return mapWholeFile(c.path, refused); });
        EXPECT_EQ(mapped.reason, c.reason);
        // Mapping fails for the same reason as reading and leaves the MappedFile without data.
        EXPECT_EQ(refused.data, nullptr);
    }
}

TEST_F(Files, MapWholeFileGivesTheBytesAReadGivesAndOutlivesAReplacement)
{
    std::string payload;
    for (int i = 0; i < 70000; ++i) {
        payload += static_cast<char>(i * 7);
    }
    ASSERT_TRUE(replaceFile(pathOf("big"), payload));
    ASSERT_TRUE(replaceFile(pathOf("empty"), std::string()));
    // The empty file must map as well, giving a size of zero; unmapFile sets both the pointer and
    // the size back to zero afterwards.
    for (const char* name : {"big", "empty"}) {
        MappedFile file;
        ASSERT_TRUE(mapWholeFile(pathOf(name), file)) << name;
        EXPECT_EQ(std::string(file.data, file.data + file.size), contentOf(pathOf(name))) << name;
        unmapFile(file);
        EXPECT_EQ(file.data, nullptr);
        EXPECT_EQ(file.size, 0u);
    }

    // The editor saves by replacement: a mapped file keeps its old bytes.
    MappedFile file;
    ASSERT_TRUE(mapWholeFile(pathOf("big"), file));
    ASSERT_TRUE(replaceFile(pathOf("big"), std::string("new")));
    // The test reads the mapping after the replacement and expects all 70000 old bytes, not "new".
    EXPECT_EQ(std::string(file.data, file.data + file.size), payload);
    unmapFile(file);
}

TEST_F(Files, ReplaceCreatesOrReplacesAndKeepsPermissions)
{
    const std::string path = pathOf("map.map");
    ASSERT_TRUE(replaceFile(path, std::string("first, longer contents")));
    EXPECT_EQ(contentOf(path), "first, longer contents");
    // 0640 differs from what the creation mask gives a new file, so the check below shows that the
    // mode was carried over and not recreated.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(replaceFile(path, std::vector<std::uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(contentOf(path), "new");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // Masking with 07777 removes the file-type bits from st_mode so that only the permission bits
    // are compared.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // A single name shows that no temporary file was left beside the target.
    EXPECT_EQ(listing(), std::vector<std::string>{"map.map"});
}

TEST_F(Files, ReplaceWritesThroughLinksAndTakesNamesAsLongAsTheSystemAllows)
{
    ASSERT_EQ(mkdir(pathOf("maps").c_str(), 0755), 0);
    ASSERT_TRUE(replaceFile(pathOf("maps/real.map"), std::string("old")));
    // The link target is relative, so it is resolved from the link's own folder, which is the test
    // folder.
    ASSERT_EQ(symlink("maps/real.map", pathOf("link.map").c_str()), 0);
    ASSERT_TRUE(replaceFile(pathOf("link.map"), std::string("new")));
    struct stat status {};
    ASSERT_EQ(lstat(pathOf("link.map").c_str(), &status), 0);
    // lstat does not follow the link: the link must still be a link, and the new bytes must be
    // found in the file it points to.
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(contentOf(pathOf("maps/real.map")), "new");

    // The name is exactly as long as this file system allows for one path component.
    const std::string longest(static_cast<std::size_t>(pathconf(folder.c_str(), _PC_NAME_MAX)), 'n');
    ASSERT_TRUE(replaceFile(pathOf(longest), std::string("fits")));
    EXPECT_EQ(contentOf(pathOf(longest)), "fits");
}

TEST_F(Files, ReplaceRefusesFoldersMissingFoldersAndReadOnlyFilesWithoutTouchingThem)
{
    ASSERT_EQ(mkdir(pathOf("sub").c_str(), 0755), 0);
    ASSERT_TRUE(replaceFile(pathOf("locked"), std::string("keep me")));
    ASSERT_EQ(chmod(pathOf("locked").c_str(), 0444), 0);

    // Every refusal is followed by a check that the thing refused is unchanged: the folder is
    // still a folder, and the locked file still holds "keep me".
    EXPECT_EQ(replaceFile(pathOf("sub"), std::string("x")).reason, "cannot write the file: Is a directory");
    EXPECT_EQ(queryFile(pathOf("sub")).kind, FileKind::Folder);
    EXPECT_EQ(replaceFile(pathOf("nowhere/file.map"), std::string("x")).reason,
              "cannot write the file: No such file or directory");
    EXPECT_EQ(queryFile(pathOf("nowhere")).kind, FileKind::Missing);
    EXPECT_EQ(queryFile(pathOf("nowhere")).reason, "No such file or directory");
    EXPECT_EQ(replaceFile(pathOf("locked"), std::string("overwritten")).reason,
              "cannot write the file: Permission denied");
    EXPECT_EQ(contentOf(pathOf("locked")), "keep me");
    // A trailing slash names the folder itself, so it is refused like the folder.
    EXPECT_EQ(replaceFile(folder + "/", std::string("x")).reason, "cannot write the file: Is a directory");
    EXPECT_EQ(replaceFile(pathOf("locked/file.map"), std::string("x")).reason,
              "cannot write the file: Not a directory");
    EXPECT_EQ(contentOf(pathOf("locked")), "keep me");
    // Two entries, "sub" and "locked": none of the failed attempts left a temporary file behind.
    EXPECT_EQ(listing().size(), 2u);
}

// On a read-only file system an existing file, writable by its permissions,
// and a new one both fail with the system's reason, and nothing changes.
TEST_F(Files, ReplaceOnAReadOnlyFileSystemGivesThatReason)
{
    ASSERT_TRUE(replaceFile(pathOf("kept.map"), std::string("keep me")));
    // The lambda runs while the folder is mounted read-only and joins both reasons with a newline,
    // so a single optional carries both results out.
    const std::optional<std::string> reasons = runWithReadOnlyFolder(folder, [this] {
        return replaceFile(pathOf("kept.map"), std::string("x")).reason + "\n" +
               replaceFile(pathOf("new.map"), std::string("x")).reason;
    });
    // An empty optional means that no read-only mount could be made here, so the test is skipped
    // rather than failed.
    if (!reasons) {
        GTEST_SKIP() << "no read-only file system can be mounted here";
    }
    EXPECT_EQ(*reasons, "cannot write the file: Read-only file system\ncannot write the file: Read-only file system");
    EXPECT_EQ(contentOf(pathOf("kept.map")), "keep me");
    EXPECT_EQ(listing(), std::vector<std::string>{"kept.map"});
}

TEST_F(Files, FailedWriteAtAnyByteLeavesTheOldFileIntact)
{
    const std::string path = pathOf("target.z80");
    const std::string old = "old contents that must survive";
    const std::string payload = "a payload of some twenty-nine";
    ASSERT_TRUE(replaceFile(path, old));
    // The payload is 29 bytes long; limits 0 to 28 each stop the write part way through, e.g.
    // limit 3 lets "a p" through and then fails.
    for (std::size_t limit = 0; limit < payload.size(); ++limit) {
        injectWriteFailureAfter(static_cast<std::int64_t>(limit));
        const Result written = replaceFile(path, payload);
        // The budget is disarmed right after the call and re-armed on each pass, so every limit
        // starts from a fresh count.
        injectWriteFailureAfter(-1);
        EXPECT_FALSE(written) << limit;
        // The injected failure reports the system's "No space left on device" text, like a full
        // disk would.
        EXPECT_EQ(written.reason, "cannot write the file: No space left on device") << limit;
        EXPECT_EQ(contentOf(path), old) << limit;
        EXPECT_EQ(listing(), std::vector<std::string>{"target.z80"}) << limit;
    }
    // A new file that fails is not left behind either.
    injectWriteFailureAfter(3);
    EXPECT_FALSE(replaceFile(pathOf("new.png"), payload));
    EXPECT_EQ(queryFile(pathOf("new.png")).kind, FileKind::Missing);

    // Writing exactly up to the limit succeeds.
    injectWriteFailureAfter(static_cast<std::int64_t>(payload.size()));
    EXPECT_TRUE(replaceFile(path, payload));
    EXPECT_EQ(contentOf(path), payload);
}

// Contents made while written: the pieces end up in order; a producer that
// gives up, a write that fails mid-way or memory that runs out leave the old
// file as it was and no temporary file.
TEST_F(Files, ReplaceWithWritesThePiecesInOrderAndAbandonsTheFileOnAnyFailure)
{
    const std::string path = pathOf("target.z80");
    // The producer is given raw byte pointers, so the test's text is passed to the sink as
    // unsigned bytes.
    const auto bytesOf = [](const char* text) { return reinterpret_cast<const std::uint8_t*>(text); };
    ASSERT_TRUE(replaceFileWith(path, [&](const ByteSink& sink) {
        // The empty piece in the middle must be accepted and must add nothing.
        return sink(bytesOf("first "), 6) && sink(bytesOf(""), 0) && sink(bytesOf("second"), 6);
    }));
    EXPECT_EQ(contentOf(path), "first second");

    struct Case {
        const char* name;
        std::int64_t writeLimit;  // -1: no write fails
        std::function<bool(const ByteSink&)> produce;
        const char* reason;
    };
    const Case cases[] = {
        {"producer gives up after a piece", -1,
         [&](const ByteSink& sink) {
             sink(bytesOf("x"), 1);
             return false;
         },
         "cannot write the file: Cannot allocate memory"},
        {"second piece cannot be written", 3,
         [&](const ByteSink& sink) { return sink(bytesOf("abc"), 3) && sink(bytesOf("def"), 3); },
         "cannot write the file: No space left on device"},
        {"a failed piece the producer ignores", 3,
         [&](const ByteSink& sink) {
             sink(bytesOf("abcdef"), 6);
             return true;
         },
         "cannot write the file: No space left on device"},
        {"memory runs out", -1,
         [&](const ByteSink& sink) -> bool {
             sink(bytesOf("abc"), 3);
             throw std::bad_alloc();
         },
         "cannot write the file: Cannot allocate memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        injectWriteFailureAfter(c.writeLimit);
        const Result written = replaceFileWith(path, c.produce);
        injectWriteFailureAfter(-1);
        EXPECT_FALSE(written);
        EXPECT_EQ(written.reason, c.reason);
        // Every case must leave the file that the first call wrote unchanged, and leave no
        // temporary file beside it.
        EXPECT_EQ(contentOf(path), "first second");
        EXPECT_EQ(listing(), std::vector<std::string>{"target.z80"});
    }
}

TEST_F(Files, InjectedFaultStaysArmedAcrossCallsUntilSwitchedOff)
{
    const std::string path = pathOf("file");
    // The budget of 10 bytes is shared by all the calls that follow, until -1 switches it off.
    injectWriteFailureAfter(10);
    EXPECT_TRUE(replaceFile(path, std::string("123456")));
    // 6 bytes have been used, and 6 more would make 12, which is past the limit of 10.
    EXPECT_FALSE(replaceFile(path, std::string("abcdef")));  // would pass 10 in total
    // One byte alone would fit within 10, yet this call fails too, and the file keeps "123456"
    // through both failures.
    EXPECT_FALSE(replaceFile(path, std::string("x")));
    EXPECT_EQ(contentOf(path), "123456");
    injectWriteFailureAfter(-1);
    EXPECT_TRUE(replaceFile(path, std::string("abcdef")));
    EXPECT_EQ(contentOf(path), "abcdef");
}

TEST_F(Files, DeleteRemovesFilesOnly)
{
    ASSERT_TRUE(replaceFile(pathOf("gone"), std::string("x")));
    EXPECT_TRUE(deleteFile(pathOf("gone")));
    EXPECT_EQ(queryFile(pathOf("gone")).kind, FileKind::Missing);
    // Deleting twice fails the second time with the system's reason; a missing file does not count
    // as already deleted.
    EXPECT_EQ(deleteFile(pathOf("gone")).reason, "cannot delete the file: No such file or directory");
    EXPECT_EQ(deleteFile(folder).reason, "cannot delete the file: Is a directory");
    EXPECT_EQ(queryFile(folder).kind, FileKind::Folder);
}

TEST_F(Files, ListFolderNamesEveryEntryAndQueryTellsWhenAFileChanged)
{
    ASSERT_TRUE(replaceFile(pathOf("a.map"), std::string("a")));
    ASSERT_TRUE(replaceFile(pathOf(".hidden"), std::string("h")));
    ASSERT_EQ(mkdir(pathOf("sub").c_str(), 0755), 0);
    // The stale entry checks that listFolder replaces the output rather than appending to it.
    std::vector<std::string> names{"left over"};
    ASSERT_TRUE(listFolder(folder, names));
    // listFolder promises no order, so the names are sorted before comparing; "." and ".." must
    // not appear.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a.map", "sub"}));
    EXPECT_EQ(listFolder(pathOf("missing"), names).reason, "cannot read the folder: No such file or directory");

    // Seconds and nanoseconds since 1970, as the system keeps them.
    const timespec times[2] = {{1360019526, 5}, {1360019526, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, pathOf("a.map").c_str(), times, 0), 0);
    // modified is in nanoseconds: 1360019526 × 1000000000 + 123456789.
    EXPECT_EQ(queryFile(pathOf("a.map")).modified, std::int64_t{1360019526} * 1000000000 + 123456789);
}

// Files replaced from several threads at once keep the permissions a new
// file gets, and so does the process: reading the creation mask must not
// race with another thread reading it.
TEST_F(Files, ReplacingFromSeveralThreadsKeepsTheCreationMask)
{
    // umask sets a new mask and returns the old one, so 027 is in force while the threads run and
    // the old mask is put back at the end.
    const mode_t mask = umask(027);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i) {
                EXPECT_TRUE(replaceFile(pathOf("t" + std::to_string(t) + "-" + std::to_string(i)), std::string("x")));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The value returned here is the mask still in force, which must be 027 after 200
    // replacements.
    EXPECT_EQ(umask(mask), 027u);
    for (int t = 0; t < 4; ++t) {
        struct stat status {};
        ASSERT_EQ(stat(pathOf("t" + std::to_string(t) + "-49").c_str(), &status), 0);
        // A new file gets 0666 with the mask's bits removed: 0666 & ~027 = 0640.
        EXPECT_EQ(status.st_mode & 0777, 0640u);
    }
}

}  // namespace
