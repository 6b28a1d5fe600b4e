#pragma once
// The converter's command line: the words after the command split into
// operands and options, and the checks of the operands that hold a map side
// or a map name.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The words that follow the command.
struct Arguments {
    std::vector<std::string> operands;
    std::optional<std::string> output;
    std::optional<std::string> tiles;
    std::optional<std::string> directive;
    std::optional<std::string> layer;
    std::optional<std::string> empty;
    std::optional<std::string> name;
    std::optional<std::string> format;
    std::optional<std::string> unmatched;
    std::optional<std::string> anchor;
    std::optional<std::string> fill;
    bool all = false;
    bool progress = false;
    bool help = false;
    bool version = false;
};

// The options, each a bit of CommandSyntax::options; --all and --progress are
// flags, the others take a value. --sheet is another word for --tiles.
enum OptionBit : unsigned {
    kOutputOption = 1u << 0,
    kTilesOption = 1u << 1,
    kDirectiveOption = 1u << 2,
    kLayerOption = 1u << 3,
    kEmptyOption = 1u << 4,
    kNameOption = 1u << 5,
    kFormatOption = 1u << 6,
    kAllOption = 1u << 7,
    kProgressOption = 1u << 8,
    kSheetOption = 1u << 9,
    kUnmatchedOption = 1u << 10,
    kAnchorOption = 1u << 11,
    kFillOption = 1u << 12,
};

// What a command takes on its command line.
struct CommandSyntax {
    const char* name;
    const char* synopsis;
    std::size_t operandCount;
    unsigned options;   // OptionBit values it takes
    unsigned required;  // those it cannot do without
};

// Splits the words after the command into operands and options. Options may
// stand anywhere; "--" makes every later word an operand. Reports wrong usage
// itself and returns false.
bool parseArguments(const CommandSyntax& command, const std::vector<std::string>& words, Arguments& arguments);

// A map side given on the command line: a decimal number within the range.
// Reports wrong usage itself.
bool parseSide(const std::string& text, const char* what, int lowest, int highest, int& side);

// A tile index given with `option` (--empty, --fill, ...): a decimal signed
// 32-bit number. Reports wrong usage itself.
bool parseTile(const std::string& text, const char* option, std::int32_t& tile);

// The name as the map file holds it: Windows-1252, non-empty, on one line.
// Reports wrong usage itself.
bool parseMapName(const std::string& utf8, std::string& name);

// The same checks for a name that a command takes from the file it reads
// (a property, the file's base name), which may be empty as a map file's
// name may: a failure of the work on `path`, reported as such.
bool takeMapName(const std::string& path, const std::string& utf8, std::string& name);
