/*
 * Checks the conversions between Windows-1252 bytes and UTF-8. Every byte value must survive a
 * round trip, and fixed pairs must convert both ways. Input with no Windows-1252 byte, or broken
 * UTF-8, must be refused without touching the output.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

TEST(Text, EveryByteRoundTripsThroughUtf8)
{
    std::string all;
    // All 256 byte values, NUL included, go into one string; std::string keeps embedded zero
    // bytes, so none of them is lost.
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    const std::string utf8 = cp1252ToUtf8(all);
    std::string back;
    ASSERT_TRUE(utf8ToCp1252(utf8, back));
    EXPECT_EQ(back, all);
    // For this input, toFileSystemName must give the same bytes as cp1252ToUtf8.
    EXPECT_EQ(toFileSystemName(all), utf8);
}

TEST(Text, ConvertsTheWindows1252Characters)
{
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
    for (const Case& c : {Case{"Carte", "Carte"}, Case{"\x80", "\xE2\x82\xAC"}, Case{"\x81", "\xC2\x81"},
                          Case{"\x8C\x9F", "\xC5\x92\xC5\xB8"}, Case{"\x99", "\xE2\x84\xA2"},
                          Case{"\x9D", "\xC2\x9D"}, Case{"Caf\xE9", "Caf\xC3\xA9"}, Case{"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
                          Case{"", ""}}) {
        EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8);
        std::string back;
        EXPECT_TRUE(utf8ToCp1252(c.utf8, back));
        EXPECT_EQ(back, c.cp1252);
    }
}

TEST(Text, RefusesCharactersWithoutAByteAndBrokenUtf8)
{
    for (const std::string& utf8 : {std::string("\xE4\xB8\xAD"), std::string("a\xF0\x9F\x98\x80"),
                                    std::string("\xC2\x80"), std::string("\xFF"), std::string("\xC3"),
                                    std::string("\xE2\x82"), std::string("\xC0\x80"), std::string("\xED\xA0\x80"),
                                    std::string("\x80"), std::string("\xC3\x28"),
                                    std::string("\xF4\x90\x80\x80")}) {
        // The sentinel shows that a refused conversion leaves the output argument exactly as it
        // was.
        std::string cp1252 = "unchanged";
        EXPECT_FALSE(utf8ToCp1252(utf8, cp1252)) << testing::PrintToString(utf8);
        EXPECT_EQ(cp1252, "unchanged");
    }
}

}  // namespace
