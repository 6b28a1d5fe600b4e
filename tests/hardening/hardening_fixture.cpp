/*
 * Helpers for the hardening tests: a checkpoint of the scripted prompts, a restart of the editor
 * from cleared global state within one test, a sorted listing of the working folder, a capture of
 * the editor's lines on standard error, and reading and writing of raw file bytes.
 */
#include "tests/hardening/hardening_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "document/editor_state.h"
#include "document/map_document.h"
#include "platform/files.h"
#include "shell/ui_script.h"

int HardeningTest::checkPrompts()
{
    // Read before the script is finished and a new one started, so the count is the one of the
    // script being ended.
    const int dings = dingsPlayed();
    const std::vector<std::string> errors = finishUiScript();
    for (const std::string& error : errors) {
        // Each complaint of the ended script becomes a non-fatal failure, so the test goes on.
        ADD_FAILURE() << error;
    }
    startUiScript();
    return dings;
}

void HardeningTest::restartEditor(const std::string& mapPath)
{
    shutDown();
    // The globals are cleared only after the shutdown, so the new start sees nothing of the old
    // session.
    gDocument = MapDocument{};
    closeDocument();
    resetEditorState();
    resetEventLoop();
    startEditor(mapPath);
}

std::vector<std::string> HardeningTest::filesUnderRoot() const
{
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        entries.push_back(std::filesystem::relative(entry.path(), root).string());
    }
    // Directory iteration order is unspecified; sorting makes the list comparable between runs.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<std::string> editorLinesOnStandardError(const std::function<void()>& work)
{
    // Output still buffered goes to the real standard error, not into the capture.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    // A duplicate of the original descriptor is kept so it can be put back after `work`.
    const int saved = ::dup(STDERR_FILENO);
    EXPECT_TRUE(capture != nullptr && saved >= 0);
    if (capture == nullptr || saved < 0) {
        return {};
    }
    ::dup2(::fileno(capture), STDERR_FILENO);
    work();
    // Flushed again so everything `work` wrote through stdio reaches the capture before the
    // descriptor is restored.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::rewind(capture);
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, capture)) > 0;) {
        text.append(buffer, got);
    }
    std::fclose(capture);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // rfind from position 0 only tests the prefix.
        if (line.rfind("tessellor: ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string le32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: -2 becomes bits 0xFFFFFFFE and the bytes FE FF FF FF; 1 becomes 01 00
        // 00 00.
        bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::string fileBytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        // A marker that shows in a failed comparison instead of an empty string.
        return "<unreadable>";
    }
    return std::string(bytes.begin(), bytes.end());
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    // ASSERT in a void helper returns only from the helper; the caller's test keeps running unless
    // it checks for a fatal failure.
    ASSERT_TRUE(replaceFile(path, bytes)) << path;
}
