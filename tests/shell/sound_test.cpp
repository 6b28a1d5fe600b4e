#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "shell/sound.h"
#include "shell/ui.h"

namespace {

int gBeeps = 0;

void appendLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Byte by byte: GCC 12 reports a false -Wstringop-overflow for a range insert
// into a vector that has just grown.
void appendTag(std::vector<std::uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

// A RIFF WAVE file with a 16-byte fmt chunk and the given samples.
std::vector<std::uint8_t> makeWav(std::uint32_t formatTag, std::uint32_t channels, std::uint32_t rate,
                                  std::uint32_t bits, const std::vector<std::uint8_t>& samples)
{
    std::vector<std::uint8_t> wav;
    appendTag(wav, "RIFF");
    appendLe(wav, static_cast<std::uint32_t>(36 + samples.size()), 4);
    appendTag(wav, "WAVE");
    appendTag(wav, "fmt ");
    appendLe(wav, 16, 4);
    appendLe(wav, formatTag, 2);
    appendLe(wav, channels, 2);
    appendLe(wav, rate, 4);
    appendLe(wav, rate * channels * bits / 8, 4);
    appendLe(wav, channels * bits / 8, 2);
    appendLe(wav, bits, 2);
    appendTag(wav, "data");
    appendLe(wav, static_cast<std::uint32_t>(samples.size()), 4);
    wav.insert(wav.end(), samples.begin(), samples.end());
    return wav;
}

std::vector<std::uint8_t> randomSamples(std::size_t count)
{
    std::mt19937 random(42);
    std::vector<std::uint8_t> samples(count);
    for (std::uint8_t& byte : samples) {
        byte = static_cast<std::uint8_t>(random());
    }
    return samples;
}

// Runs every test in a fresh working directory, with SDL's audio going to a
// file there instead of a device.
class Sound : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/tessellor_sound_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gFolder = pattern;
        char* previous = getcwd(nullptr, 0);
        gPreviousFolder = previous;
        std::free(previous);
        ASSERT_EQ(chdir(gFolder.c_str()), 0);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (gFolder + "/audio.raw").c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        EXPECT_EQ(chdir(gPreviousFolder.c_str()), 0);
        const std::string command = "rm -rf '" + gFolder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    void SetUp() override
    {
        gBeeps = 0;
        UiBackend backend;
        backend.alertBeep = [] { ++gBeeps; };
        installUiBackend(&backend);
        // A file or an empty folder of that name, as a test left it.
        std::error_code ignored;
        std::filesystem::remove("ding.wav", ignored);
    }

    void TearDown() override { installUiBackend(nullptr); }

    static std::string gFolder;
    static std::string gPreviousFolder;
};

std::string Sound::gFolder;
std::string Sound::gPreviousFolder;

TEST_F(Sound, PlaysTheWorkingDirectorysDingToTheEnd)
{
    // 0.1 s of 16-bit mono noise at 22050 Hz.
    const std::vector<std::uint8_t> samples = randomSamples(4410);
    ASSERT_TRUE(replaceFile("ding.wav", makeWav(1, 1, 22050, 16, samples)));
    playDingSound();
    EXPECT_EQ(gBeeps, 0);
    std::vector<std::uint8_t> played;
    ASSERT_TRUE(readWholeFile("audio.raw", played));
    EXPECT_NE(std::search(played.begin(), played.end(), samples.begin(), samples.end()), played.end())
        << "the samples were not played in full; " << played.size() << " bytes reached the device";
}

// Each fall-back to the beep says why on standard error, in one line: the
// file's reason, or SDL's for a file it cannot play. A cause that stays the
// same is told once, however many dings follow; a ding that plays ends it.
TEST_F(Sound, MissingOrBrokenDingFallsBackToTheAlertBeepAndSaysWhy)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::string reason;  // the reason in the line, or what comes before SDL's
    };
    std::vector<std::uint8_t> noFormat;
    appendTag(noFormat, "RIFF");
    appendLe(noFormat, 4, 4);
    appendTag(noFormat, "WAVE");
    std::vector<std::uint8_t> hugeFormat = makeWav(1, 1, 22050, 16, randomSamples(64));
    hugeFormat[16] = 0xF0;  // fmt chunk claims about 4 GB
    hugeFormat[17] = 0xFF;
    hugeFormat[18] = 0xFF;
    hugeFormat[19] = 0xFF;
    const std::string unplayable = "not a sound that can be played: ";
    const std::vector<Case> cases = {
        {"empty file", {}, "the file is empty"},
        {"not a WAV", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', ' ', 'f', 'i', 'l', 'e'}, unplayable},
        {"RIFF without fmt", noFormat, unplayable},
        {"fmt chunk larger than the file", hugeFormat, unplayable},
        {"unknown format tag", makeWav(0x1234, 1, 22050, 16, randomSamples(64)), unplayable},
        {"no channels", makeWav(1, 0, 22050, 16, randomSamples(64)), unplayable},
        {"rate 0", makeWav(1, 1, 0, 16, randomSamples(64)), unplayable},
        {"cut in the header", std::vector<std::uint8_t>(20, 'R'), unplayable},
    };
    const std::string start = "tessellor: ding.wav: ";
    const std::string end = " (the alert beep sounds instead)\n";
    int expected = 0;
    // Played twice: said once.
    testing::internal::CaptureStderr();
    playDingSound();
    playDingSound();
    expected += 2;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              start + "cannot read the file: No such file or directory" + end);
    EXPECT_EQ(gBeeps, expected) << "missing file";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(replaceFile("ding.wav", c.file));
        testing::internal::CaptureStderr();
        playDingSound();
        const std::string line = testing::internal::GetCapturedStderr();
        EXPECT_EQ(gBeeps, ++expected);
        if (c.reason != unplayable) {
            EXPECT_EQ(line, start + c.reason + end);
            continue;
        }
        // SDL's own words, whatever they are, follow on the same line.
        EXPECT_EQ(line.rfind(start + c.reason, 0), 0u) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        ASSERT_GT(line.size(), (start + c.reason + end).size()) << line;
        EXPECT_EQ(line.substr(line.size() - end.size()), end);
    }
    ASSERT_TRUE(replaceFile("ding.wav", makeWav(1, 1, 22050, 16, randomSamples(64))));
    testing::internal::CaptureStderr();
    playDingSound();
    // SDL's disk driver announces itself; the editor says nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("tessellor:"), std::string::npos);
    EXPECT_EQ(gBeeps, expected) << "a ding that plays";

    std::filesystem::remove("ding.wav");
    ASSERT_EQ(mkdir("ding.wav", 0755), 0);
    testing::internal::CaptureStderr();
    playDingSound();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), start + "cannot read the file: Is a directory" + end);
    EXPECT_EQ(gBeeps, ++expected) << "a folder named ding.wav";
}

}  // namespace
