#include "cli/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/progress_bar.h"
#include "document/assembly_export.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/image_file.h"
#include "platform/text.h"
#include "render/map_image.h"
#include "render/tileset.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kStandardStreamName = "-";

constexpr const char* kUsage =
    "Usage: tessellor-cli COMMAND ARGUMENTS...\n"
    "\n"
    "Commands:\n"
    "  export MAP [-o OUT]             write the Z80 source of MAP\n"
    "  png MAP -o OUT [--tiles SHEET]  write the 1:1 picture of MAP as PNG\n"
    "  info MAP                        print the name, size and tile range of MAP\n"
    "  new NAME WIDTH HEIGHT -o OUT    write an empty map (WIDTH 12 to 255, HEIGHT 8 to 255)\n"
    "\n"
    "Options:\n"
    "  -o OUT         output file, replaced without asking; \"-\" or none is standard output\n"
    "  --tiles SHEET  tile sheet, BMP or PNG (default: tiles/tiles.bmp)\n"
    "  --help         show this help\n"
    "  --version      show the version\n"
    "  --             end of options: the words after it are arguments\n"
    "\n"
    "Exit status: 0 done, 1 the work failed, 2 wrong usage.\n";

constexpr const char* kVersion = "tessellor-cli 0.1\n";

// The words that follow the command.
struct Arguments {
    std::vector<std::string> operands;
    std::optional<std::string> output;
    std::optional<std::string> tiles;
    bool help = false;
    bool version = false;
};

struct Command {
    const char* name;
    const char* synopsis;
    std::size_t operandCount;
    bool takesOutput;  // -o
    bool needsOutput;
    bool takesTiles;   // --tiles
    int (*run)(const Arguments&);
};

void printError(const std::string& message)
{
    std::fprintf(stderr, "tessellor-cli: %s\n", message.c_str());
}

// A failure of the work on one file: "tessellor-cli: FILE: CAUSE".
int fail(const std::string& file, const std::string& cause)
{
    printError(file + ": " + cause);
    return kExitFailed;
}

int usageError(const std::string& message)
{
    printError(message + " (see tessellor-cli --help)");
    return kExitUsage;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Writes the result to OUT through replaceFile, so that a failed write leaves
// no file (and an earlier OUT untouched), or to standard output for "-".
int writeOutput(const std::string& out, const std::uint8_t* bytes, std::size_t size)
{
    if (out == kStandardStreamName) {
        const bool written = std::fwrite(bytes, 1, size, stdout) == size;
        return written ? kExitDone : fail("standard output", "cannot write");
    }
    return replaceFile(out, bytes, size) ? kExitDone : fail(out, "cannot write the file");
}

int writeOutput(const std::string& out, const std::string& text)
{
    return writeOutput(out, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Reads and decodes a ".map" file the way the editor opens one.
bool readMap(const std::string& path, MapDocument& document, MapReadInfo& info)
{
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        fail(path, "cannot read the file");
        return false;
    }
    if (!decodeMapFile(bytes.data(), bytes.size(), document, &info)) {
        const std::string side = std::to_string(kMaxMapSide);
        fail(path, "the map is too large to load (the limit is " + side + " x " + side + " cells)");
        return false;
    }
    return true;
}

bool readTileSheet(const std::string& path, Image& sheet)
{
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        fail(path, "cannot read the tile sheet");
        return false;
    }
    if (!decodeImage(bytes.data(), bytes.size(), sheet)) {
        fail(path, "the tile sheet is not a readable BMP or PNG image");
        return false;
    }
    return true;
}

int runExport(const Arguments& arguments)
{
    MapDocument document;
    MapReadInfo info;
    if (!readMap(arguments.operands[0], document, info)) {
        return kExitFailed;
    }
    return writeOutput(arguments.output.value_or(kStandardStreamName), assemblySource(document));
}

int runPng(const Arguments& arguments)
{
    const std::string& mapPath = arguments.operands[0];
    ProgressBar bar = startProgressBar("tessellor-cli: " + *arguments.output);
    MapDocument document;
    MapReadInfo info;
    if (!readMap(mapPath, document, info)) {
        return kExitFailed;
    }
    if (document.tiles.cells.empty()) {
        return fail(mapPath, "the map has no cells, so it has no picture");
    }
    Image sheet;
    if (!readTileSheet(arguments.tiles.value_or(kTilesetPath), sheet)) {
        return kExitFailed;
    }
    Image picture;
    if (!renderMapImage(document, sheet, picture)) {
        return fail(mapPath, "not enough memory for the picture");
    }
    std::vector<std::uint8_t> png;
    const bool encoded = encodePng(picture, png, [&bar](std::int64_t done, std::int64_t total) {
        updateProgressBar(bar, done, total);
    });
    endProgressBar(bar);
    if (!encoded) {
        return fail(mapPath, "cannot encode the picture as PNG");
    }
    return writeOutput(*arguments.output, png.data(), png.size());
}

int runInfo(const Arguments& arguments)
{
    MapDocument document;
    MapReadInfo info;
    if (!readMap(arguments.operands[0], document, info)) {
        return kExitFailed;
    }
    const std::vector<std::int32_t>& cells = document.tiles.cells;
    std::string minTile = "-";
    std::string maxTile = "-";
    if (!cells.empty()) {
        const auto [lowest, highest] = std::minmax_element(cells.begin(), cells.end());
        minTile = std::to_string(*lowest);
        maxTile = std::to_string(*highest);
    }
    std::printf("name: %s\nwidth: %d\nheight: %d\ncells: %zu\nmin-tile: %s\nmax-tile: %s\n"
                "short: %s\nlong: %s\n",
                cp1252ToUtf8(document.name).c_str(), static_cast<int>(document.width),
                static_cast<int>(document.height), cells.size(), minTile.c_str(), maxTile.c_str(),
                info.shorterThanAnnounced ? "yes" : "no", info.longerThanAnnounced ? "yes" : "no");
    return kExitDone;
}

// A map side given on the command line: a decimal number within the range.
bool parseSide(const std::string& text, const char* what, int lowest, int highest, int& side)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    if (result.ptr != end ||
        (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)) {
        usageError(std::string(what) + " " + quoted(text) + " is not a whole number");
        return false;
    }
    if (result.ec == std::errc::result_out_of_range || value < lowest || value > highest) {
        usageError(std::string(what) + " " + text + " is outside " + std::to_string(lowest) +
                   " to " + std::to_string(highest));
        return false;
    }
    side = value;
    return true;
}

// The name as the map file holds it: Windows-1252, non-empty, on one line.
bool parseMapName(const std::string& utf8, std::string& name)
{
    if (utf8.empty()) {
        usageError("the map name is empty");
        return false;
    }
    if (utf8.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        usageError("the map name must not hold a line break or a zero byte");
        return false;
    }
    if (!utf8ToCp1252(utf8, name)) {
        usageError("the map name must be UTF-8 text whose characters Windows-1252 can hold");
        return false;
    }
    return true;
}

int runNew(const Arguments& arguments)
{
    std::string name;
    int width = 0;
    int height = 0;
    if (!parseMapName(arguments.operands[0], name) ||
        !parseSide(arguments.operands[1], "width", kMinNewMapWidth, kMaxNewMapSide, width) ||
        !parseSide(arguments.operands[2], "height", kMinNewMapHeight, kMaxNewMapSide, height)) {
        return kExitUsage;
    }
    if (!createNewMap(name, width, height)) {
        return fail(*arguments.output, "not enough memory for the map");
    }
    const std::vector<std::uint8_t> file = encodeMapFile(gDocument);
    return writeOutput(*arguments.output, file.data(), file.size());
}

constexpr Command kCommands[] = {
    {"export", "export MAP [-o OUT]", 1, true, false, false, runExport},
    {"png", "png MAP -o OUT [--tiles SHEET]", 1, true, true, true, runPng},
    {"info", "info MAP", 1, false, false, false, runInfo},
    {"new", "new NAME WIDTH HEIGHT -o OUT", 3, true, true, false, runNew},
};

const Command* findCommand(const std::string& name)
{
    for (const Command& command : kCommands) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

// Sets an option's value from the word after it; reports a missing or
// repeated value.
bool takeOptionValue(const std::vector<std::string>& words, std::size_t& i,
                     std::optional<std::string>& value)
{
    const std::string& option = words[i];
    if (i + 1 == words.size()) {
        usageError("option " + option + " needs a value");
        return false;
    }
    if (value) {
        usageError("option " + option + " is given twice");
        return false;
    }
    value = words[++i];
    return true;
}

// Splits the words after the command into operands and options. Options may
// stand anywhere; "--" makes every later word an operand.
bool parseArguments(const Command& command, const std::vector<std::string>& words,
                    Arguments& arguments)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool isOption = !optionsEnded && word.size() > 1 && word[0] == '-';
        if (!isOption) {
            arguments.operands.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--help") {
            arguments.help = true;
        } else if (word == "--version") {
            arguments.version = true;
        } else if (word == "-o" && command.takesOutput) {
            if (!takeOptionValue(words, i, arguments.output)) {
                return false;
            }
        } else if (word == "--tiles" && command.takesTiles) {
            if (!takeOptionValue(words, i, arguments.tiles)) {
                return false;
            }
        } else {
            usageError(std::string(command.name) + ": unknown option " + word);
            return false;
        }
    }
    if (arguments.help || arguments.version) {
        return true;
    }
    if (arguments.operands.size() < command.operandCount ||
        (command.needsOutput && !arguments.output)) {
        usageError(std::string(command.name) + ": missing argument; usage: tessellor-cli " +
                   command.synopsis);
        return false;
    }
    if (arguments.operands.size() > command.operandCount) {
        usageError(std::string(command.name) + ": unexpected argument " +
                   quoted(arguments.operands[command.operandCount]));
        return false;
    }
    return true;
}

int runWords(const std::vector<std::string>& words)
{
    if (words.empty()) {
        return usageError("no command given");
    }
    Arguments arguments;
    const Command* command = findCommand(words[0]);
    if (command == nullptr) {
        arguments.help = words[0] == "--help";
        arguments.version = words[0] == "--version";
        if (!arguments.help && !arguments.version) {
            return usageError("unknown command " + quoted(words[0]));
        }
    } else if (!parseArguments(*command, std::vector<std::string>(words.begin() + 1, words.end()),
                               arguments)) {
        return kExitUsage;
    }
    if (arguments.help) {
        std::fputs(kUsage, stdout);
        return kExitDone;
    }
    if (arguments.version) {
        std::fputs(kVersion, stdout);
        return kExitDone;
    }
    return command->run(arguments);
}

}  // namespace

int runCli(int argc, char** argv)
{
    int status = kExitFailed;
    try {
        status = runWords(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    } catch (const std::bad_alloc&) {
        printError("not enough memory");
        return kExitFailed;
    }
    // Whatever went to standard output must have reached it: a full disk or a
    // closed pipe is a failure, not a success.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status == kExitDone) {
        printError("standard output: cannot write");
        status = kExitFailed;
    }
    return status;
}
