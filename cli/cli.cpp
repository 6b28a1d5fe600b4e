#include "cli/cli.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/progress_bar.h"
#include "document/assembly_export.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "document/tmx_file.h"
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
    "  export MAP [-o OUT] [--directive TEXT]\n"
    "                                  write the Z80 source of MAP\n"
    "  png MAP -o OUT [--tiles SHEET]  write the 1:1 picture of MAP as PNG\n"
    "  info MAP                        print the name, size and tile range of MAP\n"
    "  check MAP [--tiles SHEET]       report what a game build of MAP would get wrong\n"
    "  new NAME WIDTH HEIGHT -o OUT    write an empty map (WIDTH 12 to 255, HEIGHT 8 to 255)\n"
    "  rename MAP NAME [-o OUT]        set the name (the export's label) of MAP\n"
    "  to-tmx MAP -o OUT.tmx --tiles SHEET\n"
    "                                  write MAP as a map for the Tiled editor\n"
    "  from-tmx IN.tmx -o OUT.map [--layer NAME] [--empty N] [--name NAME]\n"
    "                                  read one tile layer of an orthogonal Tiled map\n"
    "\n"
    "Options:\n"
    "  -o OUT            output file, replaced without asking; \"-\" or none is standard\n"
    "                    output (rename: MAP itself)\n"
    "  --tiles SHEET     tile sheet, BMP or PNG (png: default tiles/tiles.bmp)\n"
    "  --directive TEXT  data directive of the export instead of .db (db, defb, ...)\n"
    "  --layer NAME      the tile layer to read (needed when the map has several)\n"
    "  --empty N         tile of the cells that hold no tile (default 0)\n"
    "  --name NAME       name of the imported map (default: its name property, else\n"
    "                    the file's base name)\n"
    "  --help            show this help\n"
    "  --version         show the version\n"
    "  --                end of options: the words after it are arguments\n"
    "\n"
    "Exit status: 0 done (check: nothing found), 1 the work failed (check: something\n"
    "found), 2 wrong usage.\n";

constexpr const char* kVersion = "tessellor-cli 0.1\n";

// The words that follow the command.
struct Arguments {
    std::vector<std::string> operands;
    std::optional<std::string> output;
    std::optional<std::string> tiles;
    std::optional<std::string> directive;
    std::optional<std::string> layer;
    std::optional<std::string> empty;
    std::optional<std::string> name;
    bool help = false;
    bool version = false;
};

// The options with a value, each a bit of Command::options.
enum OptionBit : unsigned {
    kOutputOption = 1u << 0,
    kTilesOption = 1u << 1,
    kDirectiveOption = 1u << 2,
    kLayerOption = 1u << 3,
    kEmptyOption = 1u << 4,
    kNameOption = 1u << 5,
};

struct OptionSpec {
    const char* word;
    OptionBit bit;
    std::optional<std::string> Arguments::*value;
};

constexpr OptionSpec kOptions[] = {
    {"-o", kOutputOption, &Arguments::output},
    {"--tiles", kTilesOption, &Arguments::tiles},
    {"--directive", kDirectiveOption, &Arguments::directive},
    {"--layer", kLayerOption, &Arguments::layer},
    {"--empty", kEmptyOption, &Arguments::empty},
    {"--name", kNameOption, &Arguments::name},
};

struct Command {
    const char* name;
    const char* synopsis;
    std::size_t operandCount;
    unsigned options;   // OptionBit values it takes
    unsigned required;  // those it cannot do without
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

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// Writes the result, which `produce` hands piece by piece to the sink it is
// given, to OUT through replaceFileWith, so that a failed write leaves no file
// (and an earlier OUT untouched), or to standard output for "-".
int writeOutputWith(const std::string& out, const std::function<bool(const ByteSink&)>& produce)
{
    if (out == kStandardStreamName) {
        const bool written = produce([](const std::uint8_t* bytes, std::size_t size) {
            return std::fwrite(bytes, 1, size, stdout) == size;
        });
        return written ? kExitDone : fail("standard output", "cannot write");
    }
    return replaceFileWith(out, produce) ? kExitDone : fail(out, "cannot write the file");
}

int writeOutput(const std::string& out, const std::uint8_t* bytes, std::size_t size)
{
    return writeOutputWith(out, [bytes, size](const ByteSink& sink) { return sink(bytes, size); });
}

int writeOutput(const std::string& out, const std::string& text)
{
    return writeOutput(out, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

constexpr const char* kCannotRead = "cannot read the file";

// The ".map" file mapped for reading, if any. Reading bytes that another
// program cut off meanwhile raises SIGBUS; the command then fails as a short
// read would, instead of crashing.
const char* gMappedPath = nullptr;

// Only async-signal-safe calls.
void onBusError(int)
{
    for (const char* text : {"tessellor-cli: ", gMappedPath, ": ", kCannotRead, "\n"}) {
        (void)!::write(STDERR_FILENO, text, std::strlen(text));
    }
    ::_exit(kExitFailed);
}

// Maps a ".map" file to read it without copying; an empty file is refused,
// as the editor's Open refuses it. releaseMapFile ends the reading.
bool mapMapFile(const std::string& path, MappedFile& file)
{
    if (!mapWholeFile(path, file)) {
        fail(path, kCannotRead);
        return false;
    }
    if (file.size == 0) {
        fail(path, "the file is empty, so it holds no map");
        return false;
    }
    gMappedPath = path.c_str();
    std::signal(SIGBUS, onBusError);
    return true;
}

void releaseMapFile(MappedFile& file)
{
    std::signal(SIGBUS, SIG_DFL);
    gMappedPath = nullptr;
    unmapFile(file);
}

// Reads and decodes a ".map" file the way the editor opens one, without the
// editor's scratch grids.
bool readMap(const std::string& path, MapDocument& document, MapReadInfo& info)
{
    MappedFile file;
    if (!mapMapFile(path, file)) {
        return false;
    }
    const Result decoded = decodeMapCells(file.data, file.size, document, &info);
    releaseMapFile(file);
    if (!decoded) {
        fail(path, decoded.reason);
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
    if (Result decoded = decodeImage(bytes.data(), bytes.size(), sheet); !decoded) {
        fail(path, "the tile sheet is not a readable BMP or PNG image: " + decoded.reason);
        return false;
    }
    return true;
}

// A data directive must be one word an assembler can take.
bool isDirectiveWord(const std::string& directive)
{
    if (directive.empty()) {
        return false;
    }
    return std::none_of(directive.begin(), directive.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

int runExport(const Arguments& arguments)
{
    const std::string directive = arguments.directive.value_or(std::string(kDefaultDirective));
    if (!isDirectiveWord(directive)) {
        return usageError("the directive " + inQuotes(directive) +
                          " must be one word without spaces or control characters");
    }
    MapDocument document;
    MapReadInfo info;
    if (!readMap(arguments.operands[0], document, info)) {
        return kExitFailed;
    }
    // Written piece by piece, never held whole.
    return writeOutputWith(arguments.output.value_or(kStandardStreamName), [&](const ByteSink& sink) {
        return writeAssemblySource(document, directive, [&sink](std::string_view piece) {
            return sink(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
        });
    });
}

// Reads a map that has cells, and the tile sheet to draw it with.
bool readMapAndSheet(const std::string& mapPath, const std::string& sheetPath, const std::string& noCellsCause,
                     MapDocument& document, Image& sheet)
{
    MapReadInfo info;
    if (!readMap(mapPath, document, info)) {
        return false;
    }
    if (document.tiles.cells.empty()) {
        fail(mapPath, noCellsCause);
        return false;
    }
    return readTileSheet(sheetPath, sheet);
}

int runPng(const Arguments& arguments)
{
    const std::string& mapPath = arguments.operands[0];
    ProgressBar bar = startProgressBar("tessellor-cli: " + *arguments.output);
    MapDocument document;
    Image sheet;
    if (!readMapAndSheet(mapPath, arguments.tiles.value_or(kTilesetPath),
                         "the map has no cells, so it has no picture", document, sheet)) {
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

// Whether `name` can stand as an assembler label: a letter or "_" first, then
// letters, digits and "_" only.
bool isAssemblerLabel(const std::string& name)
{
    const auto isLetter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (name.empty() || !isLetter(name[0])) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return isLetter(c) || (c >= '0' && c <= '9'); });
}

// What check found: the first cells, the count per kind and the other faults.
struct CheckReport {
    std::vector<std::string> cellLines;  // "x,y: value", the first kMaxListedCells
    std::uint64_t notAByte = 0;
    std::uint64_t notATile = 0;
    std::vector<std::string> faults;
};

constexpr std::size_t kMaxListedCells = 20;

void checkCells(const MapDocument& document, std::optional<std::int64_t> tileCount, CheckReport& report)
{
    const TileGrid& tiles = document.tiles;
    for (int y = 0; y < tiles.height; ++y) {
        for (int x = 0; x < tiles.width; ++x) {
            const std::int32_t value = tiles.at(x, y);
            const bool notAByte = value < 0 || value > 255;
            const bool notATile = tileCount && (value < 0 || value >= *tileCount);
            report.notAByte += notAByte ? 1 : 0;
            report.notATile += notATile ? 1 : 0;
            if ((notAByte || notATile) && report.cellLines.size() < kMaxListedCells) {
                report.cellLines.push_back(std::to_string(x) + "," + std::to_string(y) + ": " +
                                           std::to_string(value));
            }
        }
    }
}

int runCheck(const Arguments& arguments)
{
    const std::string& mapPath = arguments.operands[0];
    MapDocument document;
    MapReadInfo info;
    if (!readMap(mapPath, document, info)) {
        return kExitFailed;
    }
    std::optional<std::int64_t> tileCount;
    if (arguments.tiles) {
        Image sheet;
        if (!readTileSheet(*arguments.tiles, sheet)) {
            return kExitFailed;
        }
        tileCount = sheet.height / kTileSize;
    }
    CheckReport report;
    checkCells(document, tileCount, report);
    if (!isAssemblerLabel(document.name)) {
        report.faults.push_back("the name " + inQuotes(cp1252ToUtf8(document.name)) +
                                " is not an assembler label (a letter or _ first, then letters, "
                                "digits and _)");
    }
    if (info.shorterThanAnnounced) {
        report.faults.push_back("the file is shorter than its size says: the missing cells read as 0");
    }
    if (info.longerThanAnnounced) {
        report.faults.push_back("the file holds bytes after its last cell");
    }
    std::string text;
    for (const std::string& line : report.cellLines) {
        text += line + "\n";
    }
    if (report.notAByte > 0) {
        text += "cells outside 0..255 (no .db byte holds them): " + std::to_string(report.notAByte) + "\n";
    }
    if (report.notATile > 0) {
        text += "cells naming no tile of " + *arguments.tiles + " (" + std::to_string(*tileCount) +
                " tiles): " + std::to_string(report.notATile) + "\n";
    }
    for (const std::string& fault : report.faults) {
        text += fault + "\n";
    }
    if (text.empty()) {
        return kExitDone;
    }
    std::fputs((mapPath + ":\n" + text).c_str(), stdout);
    return kExitFailed;
}

// A map side given on the command line: a decimal number within the range.
bool parseSide(const std::string& text, const char* what, int lowest, int highest, int& side)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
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

// Sets the name line of a map file and keeps every other byte.
int runRename(const Arguments& arguments)
{
    const std::string& mapPath = arguments.operands[0];
    std::string name;
    if (!parseMapName(arguments.operands[1], name)) {
        return kExitUsage;
    }
    MappedFile file;
    if (!mapMapFile(mapPath, file)) {
        return kExitFailed;
    }
    const std::vector<std::uint8_t> renamed = renameMapFile(file.data, file.size, name);
    releaseMapFile(file);
    return writeOutput(arguments.output.value_or(mapPath), renamed.data(), renamed.size());
}

// The TMX refers to the sheet by its path from the TMX's own folder.
std::string sheetPathFrom(const std::string& out, const std::string& sheet)
{
    namespace fs = std::filesystem;
    const fs::path folder = out == kStandardStreamName ? fs::current_path()
                                                       : fs::absolute(out).parent_path();
    const fs::path target = fs::absolute(sheet).lexically_normal();
    const fs::path relative = target.lexically_relative(folder.lexically_normal());
    return (relative.empty() ? target : relative).generic_string();
}

int runToTmx(const Arguments& arguments)
{
    const std::string& mapPath = arguments.operands[0];
    MapDocument document;
    Image sheet;
    if (!readMapAndSheet(mapPath, *arguments.tiles, "the map has no cells, so Tiled cannot hold it", document,
                         sheet)) {
        return kExitFailed;
    }
    const TmxSheet tmxSheet{sheetPathFrom(*arguments.output, *arguments.tiles), sheet.width, sheet.height};
    std::string tmx;
    if (Result encoded = encodeTmx(document, tmxSheet, tmx); !encoded) {
        return fail(mapPath, encoded.reason);
    }
    return writeOutput(*arguments.output, tmx);
}

// The name of an imported map without --name: the map's "name" property,
// else the file's base name; in Windows-1252 on one line.
bool importedName(const std::string& path, const TmxMap& map, std::string& name)
{
    const std::string utf8 = map.name ? *map.name : std::filesystem::path(path).stem().string();
    if (utf8.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        fail(path, "the map name " + inQuotes(utf8) + " holds a line break");
        return false;
    }
    if (!utf8ToCp1252(utf8, name)) {
        fail(path, "the map name " + inQuotes(utf8) + " holds a character that Windows-1252 cannot hold");
        return false;
    }
    return true;
}

int runFromTmx(const Arguments& arguments)
{
    const std::string& tmxPath = arguments.operands[0];
    TmxReadOptions options;
    options.layer = arguments.layer;
    if (arguments.empty) {
        const std::string& text = *arguments.empty;
        const char* end = text.data() + text.size();
        const std::from_chars_result result = std::from_chars(text.data(), end, options.empty);
        if (text.empty() || result.ec != std::errc() || result.ptr != end) {
            return usageError("--empty " + inQuotes(text) + " is not a whole number from -2147483648 to 2147483647");
        }
    }
    std::string name;
    if (arguments.name && !parseMapName(*arguments.name, name)) {
        return kExitUsage;
    }
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(tmxPath, bytes)) {
        return fail(tmxPath, kCannotRead);
    }
    TmxMap map;
    if (Result decoded = decodeTmx(bytes.data(), bytes.size(), options, map); !decoded) {
        return fail(tmxPath, decoded.reason);
    }
    if (!arguments.name && !importedName(tmxPath, map, name)) {
        return kExitFailed;
    }
    MapDocument document;
    document.name = name;
    document.width = map.tiles.width;
    document.height = map.tiles.height;
    document.tiles = std::move(map.tiles);
    const std::vector<std::uint8_t> file = encodeMapFile(document);
    return writeOutput(*arguments.output, file.data(), file.size());
}

constexpr Command kCommands[] = {
    {"export", "export MAP [-o OUT] [--directive TEXT]", 1, kOutputOption | kDirectiveOption, 0, runExport},
    {"png", "png MAP -o OUT [--tiles SHEET]", 1, kOutputOption | kTilesOption, kOutputOption, runPng},
    {"info", "info MAP", 1, 0, 0, runInfo},
    {"check", "check MAP [--tiles SHEET]", 1, kTilesOption, 0, runCheck},
    {"new", "new NAME WIDTH HEIGHT -o OUT", 3, kOutputOption, kOutputOption, runNew},
    {"rename", "rename MAP NAME [-o OUT]", 2, kOutputOption, 0, runRename},
    {"to-tmx", "to-tmx MAP -o OUT.tmx --tiles SHEET", 1, kOutputOption | kTilesOption,
     kOutputOption | kTilesOption, runToTmx},
    {"from-tmx", "from-tmx IN.tmx -o OUT.map [--layer NAME] [--empty N] [--name NAME]", 1,
     kOutputOption | kLayerOption | kEmptyOption | kNameOption, kOutputOption, runFromTmx},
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

// The option `word` names, when `command` takes it.
const OptionSpec* findOption(const Command& command, const std::string& word)
{
    for (const OptionSpec& option : kOptions) {
        if (word == option.word && (command.options & option.bit) != 0) {
            return &option;
        }
    }
    return nullptr;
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
        } else if (const OptionSpec* option = findOption(command, word)) {
            if (!takeOptionValue(words, i, arguments.*(option->value))) {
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
            return usageError("unknown command " + inQuotes(words[0]));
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
