/*
 * Splits the words after a command into operands and options, and checks the values that commands
 * later read from them: map sides, tile indices and map names. Each option word maps, through the
 * kOptions table, to an OptionBit and to a member pointer into Arguments. parseArguments looks a
 * word up only among the options whose bit the command's mask holds, so an option that belongs to
 * another command is reported as unknown. Every check reports its own failure, through usageError
 * or fail, and returns false, so the caller only chooses the exit status. parseMapName and
 * takeMapName share one conversion and differ in how they treat an empty name and how they report
 * the other faults.
 */
#include "cli/arguments.h"

#include <charconv>

#include "cli/messages.h"
#include "platform/text.h"

namespace {

// An option sets either a value or a flag.
struct OptionSpec {
    const char* word;
    OptionBit bit;
    // Each row of kOptions sets exactly one of value and flag, and parseArguments picks its branch
    // by whether flag is null.
    std::optional<std::string> Arguments::*value;
    bool Arguments::*flag;
};

// --sheet and --tiles have different bits but write the same member. from-png takes both bits, so
// giving it both words fills tiles twice, and takeOptionValue reports this as an option given
// twice.
constexpr OptionSpec kOptions[] = {
    {"-o", kOutputOption, &Arguments::output, nullptr},
    {"--tiles", kTilesOption, &Arguments::tiles, nullptr},
    {"--sheet", kSheetOption, &Arguments::tiles, nullptr},
    {"--directive", kDirectiveOption, &Arguments::directive, nullptr},
    {"--layer", kLayerOption, &Arguments::layer, nullptr},
    {"--empty", kEmptyOption, &Arguments::empty, nullptr},
    {"--name", kNameOption, &Arguments::name, nullptr},
    {"--format", kFormatOption, &Arguments::format, nullptr},
    {"--unmatched", kUnmatchedOption, &Arguments::unmatched, nullptr},
    {"--anchor", kAnchorOption, &Arguments::anchor, nullptr},
    {"--fill", kFillOption, &Arguments::fill, nullptr},
    {"--all", kAllOption, nullptr, &Arguments::all},
    {"--progress", kProgressOption, nullptr, &Arguments::progress},
};

// Sets an option's value from the word after it; reports a missing or
// repeated value.
bool takeOptionValue(const std::vector<std::string>& words, std::size_t& i,
                     std::optional<std::string>& value)
{
    const std::string& option = words[i];
    // The option is the last word, so it has no value to take. For example, the words {"-o"} have
    // size 1 and i is 0.
    if (i + 1 == words.size()) {
        usageError("option " + option + " needs a value");
        return false;
    }
    // The member already holds a value, either from this option or from another option that writes
    // the same member, such as --sheet after --tiles.
    if (value) {
        usageError("option " + option + " is given twice");
        return false;
    }
    // The pre-increment moves i past the value, so the loop in parseArguments does not treat it as
    // an operand or an option. A value may start with '-', as in "--fill -1".
    value = words[++i];
    return true;
}

// The option `word` names, when `command` takes it.
const OptionSpec* findOption(const CommandSyntax& command, const std::string& word)
{
    // The table holds no word twice, so at most one row can match a word. A word whose bit the
    // command lacks gets nullptr, just like a word that is no option at all.
    for (const OptionSpec& option : kOptions) {
        if (word == option.word && (command.options & option.bit) != 0) {
            return &option;
        }
    }
    return nullptr;
}

enum class NameFault { None, Empty, LineBreak, NotCp1252 };

// `name` becomes the Windows-1252 bytes of a name given in UTF-8, which must
// be non-empty and on one line.
NameFault convertMapName(const std::string& utf8, std::string& name)
{
    if (utf8.empty()) {
        return NameFault::Empty;
    }
    // The set is built with an explicit length of 3 so that it holds the zero byte. Built from the
    // plain literal, the string would end before the zero and would find no embedded zero byte.
    if (utf8.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        return NameFault::LineBreak;
    }
    return utf8ToCp1252(utf8, name) ? NameFault::None : NameFault::NotCp1252;
}

}  // namespace

bool parseArguments(const CommandSyntax& command, const std::vector<std::string>& words, Arguments& arguments)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" counts as an operand because of the size test. After "--", every word is an
        // operand, even "--help".
        const bool isOption = !optionsEnded && word.size() > 1 && word[0] == '-';
        if (!isOption) {
            arguments.operands.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--help") {
            arguments.help = true;
        } else if (word == "--version") {
            arguments.version = true;
        } else if (const OptionSpec* option = findOption(command, word)) {
            // A flag given twice simply stays true. Only options that take a value reject a
            // repeat.
            if (option->flag != nullptr) {
                arguments.*(option->flag) = true;
            } else if (!takeOptionValue(words, i, arguments.*(option->value))) {
                return false;
            }
        } else {
            usageError(std::string(command.name) + ": unknown option " + word);
            return false;
        }
    }
    // Help or version skips the operand and required-option checks, so "export --help" succeeds
    // without a MAP.
    if (arguments.help || arguments.version) {
        return true;
    }
    // & binds tighter than &&, so each test reads as (required & bit) && the option is absent. Too
    // few operands and a missing required option share one message, which quotes the command's
    // synopsis.
    if (arguments.operands.size() < command.operandCount ||
        (command.required & kOutputOption && !arguments.output) ||
        (command.required & kTilesOption && !arguments.tiles)) {
        usageError(std::string(command.name) + ": missing argument; usage: tessellor-cli " +
                   command.synopsis);
        return false;
    }
    if (arguments.operands.size() > command.operandCount) {
        usageError(std::string(command.name) + ": unexpected argument " +
                   inQuotes(arguments.operands[command.operandCount]));
        return false;
    }
    return true;
}

bool parseSide(const std::string& text, const char* what, int lowest, int highest, int& side)
{
    int value = 0;
    const char* end = text.data() + text.size();
    // std::from_chars takes an optional leading '-', but no '+' and no leading spaces. Empty text
    // gives invalid_argument with ptr at end, so it is reported as not a whole number.
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    // An out-of-range value is not treated as a format fault here, because all of its digits were
    // read. With a range of 1 to 1024, "99999999999" falls through to the range message.
    if (result.ptr != end ||
        (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)) {
        usageError(std::string(what) + " " + inQuotes(text) + " is not a whole number");
        return false;
    }
    if (result.ec == std::errc::result_out_of_range || value < lowest || value > highest) {
        usageError(std::string(what) + " " + text + " is outside " + std::to_string(lowest) +
                   " to " + std::to_string(highest));
        return false;
    }
    // side is written only on success, so a failed parse leaves the caller's value unchanged.
    side = value;
    return true;
}

bool parseTile(const std::string& text, const char* option, std::int32_t& tile)
{
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, tile);
    // Unlike parseSide, this reports an out-of-range value such as 2147483648 with the same
    // message as text that is not a number. That message already states the bounds.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        usageError(std::string(option) + " " + inQuotes(text) +
                   " is not a whole number from -2147483648 to 2147483647");
        return false;
    }
    return true;
}

bool parseMapName(const std::string& utf8, std::string& name)
{
    // A name given on the command line, where each fault is a usage error.
    switch (convertMapName(utf8, name)) {
    case NameFault::None:
        return true;
    case NameFault::Empty:
        usageError("the map name is empty");
        return false;
    case NameFault::LineBreak:
        usageError("the map name must not hold a line break or a zero byte");
        return false;
    case NameFault::NotCp1252:
        usageError("the map name must be UTF-8 text whose characters Windows-1252 can hold");
        return false;
    }
    return false;
}

// A name taken from a file. Faults here are failures of the work on path, reported through fail,
// and they quote the UTF-8 text as it was read.
bool takeMapName(const std::string& path, const std::string& utf8, std::string& name)
{
    switch (convertMapName(utf8, name)) {
    case NameFault::None:
        return true;
    case NameFault::Empty:
        // convertMapName returns Empty before it touches name, so the caller's earlier contents
        // are cleared here to give an empty name.
        name.clear();
        return true;
    case NameFault::LineBreak:
        fail(path, "the map name " + inQuotes(utf8) + " holds a line break");
        return false;
    case NameFault::NotCp1252:
        fail(path, "the map name " + inQuotes(utf8) + " holds a character that Windows-1252 cannot hold");
        return false;
    }
    return false;
}
