/*
 * Dispatches a command line to one of the converter's commands. runCli drops the program name and
 * looks up the first word in kCommands. runWords then parses the remaining words against that
 * command's syntax and calls its run function. --help and --version are answered here, either as a
 * bare first word or as options of any command, by printing kUsage or kVersion and then ending
 * standard output. Running out of memory during any command is caught at the top and returned as
 * that command's own failure status, so diff keeps its separate code.
 */
#include "cli/cli.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/map_access.h"
#include "cli/messages.h"

namespace {

// Printed for --help. This text is written out by hand and not built from kCommands, so each
// command's line here must agree with its synopsis and option bits there.
constexpr const char* kUsage =
    "Usage: tessellor-cli COMMAND ARGUMENTS...\n"
    "\n"
    "Commands:\n"
    "  export MAP [-o OUT] [--format asm|c|bin] [--directive TEXT]\n"
    "                                  write MAP as Z80 source, a C array or raw bytes\n"
    "  png MAP -o OUT [--tiles SHEET] [--progress]\n"
    "                                  write the 1:1 picture of MAP as PNG\n"
    "  info MAP                        print the name, size and tile range of MAP\n"
    "  check MAP [--tiles SHEET]       report what a game build of MAP would get wrong\n"
    "  new NAME WIDTH HEIGHT -o OUT    write an empty map (WIDTH 12 to 255, HEIGHT 8 to 255)\n"
    "  rename MAP NAME [-o OUT]        set the name (the export's label) of MAP\n"
    "  to-tmx MAP -o OUT.tmx --tiles SHEET\n"
    "                                  write MAP as a map for the Tiled editor\n"
    "  from-tmx IN.tmx -o OUT.map [--layer NAME] [--empty N] [--name NAME]\n"
    "                                  read one tile layer of an orthogonal Tiled map\n"
    "  diff A.map B.map [--all]        print the name, size and cells that differ\n"
    "  from-png PICTURE [--sheet SHEET] [--name NAME] [--unmatched TILE] -o OUT.map\n"
    "                                  read a picture drawn with the sheet's tiles (what\n"
    "                                  png writes) back into a map\n"
    "  resize MAP WIDTH HEIGHT [--anchor nw|n|ne|w|c|e|sw|s|se] [--fill TILE] [-o OUT]\n"
    "                                  change the size of MAP (1 to 1024 cells a side)\n"
    "\n"
    "Options:\n"
    "  -o OUT            output file, replaced without asking; \"-\" or none is standard\n"
    "                    output (rename, resize: MAP itself)\n"
    "  --tiles SHEET     tile sheet, BMP or PNG (png, from-png: default tiles/tiles.bmp)\n"
    "  --sheet SHEET     the same as --tiles, for from-png\n"
    "  --format FORMAT   what export writes: asm, Z80 source (the default); c, a C\n"
    "                    array; bin, one byte per cell\n"
    "  --directive TEXT  data directive of the asm export instead of .db (db, defb, ...)\n"
    "  --layer NAME      the tile layer to read (needed when the map has several)\n"
    "  --empty N         tile of the cells that hold no tile (default 0)\n"
    "  --name NAME       name of the imported map (default: its name property, else\n"
    "                    the file's base name)\n"
    "  --unmatched TILE  from-png: the tile of blocks that match no tile of the sheet\n"
    "                    (otherwise they are listed and nothing is written)\n"
    "  --anchor ANCHOR   resize: where the old cells stay: a corner (nw, ne, sw, se),\n"
    "                    a side (n, w, e, s) or the centre (c); default nw\n"
    "  --fill TILE       resize: the tile of the new cells (default 0)\n"
    "  --all             diff: list every changed cell, not only the first 50\n"
    "  --progress        png: draw the progress bar on standard error at once, even\n"
    "                    when it is no terminal (a bar otherwise shows only on a\n"
    "                    terminal, after a second)\n"
    "  --help            show this help\n"
    "  --version         show the version\n"
    "  --                end of options: the words after it are arguments\n"
    "\n"
    "Exit status: 0 done (check: nothing found), 1 the work failed (check: something\n"
    "found), 2 wrong usage. diff: 0 the same maps, 1 different maps, 2 a failure.\n";

constexpr const char* kVersion = "tessellor-cli 0.1\n";

// failedStatus defaults to kExitFailed. Only diff overrides it, with kExitDiffTrouble, because
// diff uses status 1 to mean that the maps differ.
struct Command {
    CommandSyntax syntax;
    int (*run)(const Arguments&);
    int failedStatus = kExitFailed;  // when the work fails
};

// operandCount must be met exactly, since parseArguments rejects both fewer and more operands.
// required names options a command cannot run without: to-tmx needs both -o and --tiles, while
// check takes --tiles optionally. from-png takes both the tiles bit and the sheet bit.
constexpr Command kCommands[] = {
    {{"export", "export MAP [-o OUT] [--format asm|c|bin] [--directive TEXT]", 1,
      kOutputOption | kFormatOption | kDirectiveOption, 0},
     runExport},
    {{"png", "png MAP -o OUT [--tiles SHEET] [--progress]", 1, kOutputOption | kTilesOption | kProgressOption,
      kOutputOption},
     runPng},
    {{"info", "info MAP", 1, 0, 0}, runInfo},
    {{"check", "check MAP [--tiles SHEET]", 1, kTilesOption, 0}, runCheck},
    {{"new", "new NAME WIDTH HEIGHT -o OUT", 3, kOutputOption, kOutputOption}, runNew},
    {{"rename", "rename MAP NAME [-o OUT]", 2, kOutputOption, 0}, runRename},
    {{"to-tmx", "to-tmx MAP -o OUT.tmx --tiles SHEET", 1, kOutputOption | kTilesOption,
      kOutputOption | kTilesOption},
     runToTmx},
    {{"from-tmx", "from-tmx IN.tmx -o OUT.map [--layer NAME] [--empty N] [--name NAME]", 1,
      kOutputOption | kLayerOption | kEmptyOption | kNameOption, kOutputOption},
     runFromTmx},
    {{"diff", "diff A.map B.map [--all]", 2, kAllOption, 0}, runDiff, kExitDiffTrouble},
    {{"from-png", "from-png PICTURE [--sheet SHEET] [--name NAME] [--unmatched TILE] -o OUT.map", 1,
      kOutputOption | kTilesOption | kSheetOption | kNameOption | kUnmatchedOption, kOutputOption},
     runFromPng},
    {{"resize", "resize MAP WIDTH HEIGHT [--anchor nw|n|ne|w|c|e|sw|s|se] [--fill TILE] [-o OUT]", 3,
      kOutputOption | kAnchorOption | kFillOption, 0},
     runResize},
};

// Returns nullptr for a word that names no command, including "--help" and "--version".
const Command* findCommand(const std::string& name)
{
    for (const Command& command : kCommands) {
        if (name == command.syntax.name) {
            return &command;
        }
    }
    return nullptr;
}

int runWords(const std::vector<std::string>& words, const Command* command)
{
    // Reached when argv held only the program name, or held nothing at all.
    if (words.empty()) {
        return usageError("no command given");
    }
    Arguments arguments;
    // Without a command, only a bare --help or --version is accepted as the first word, and any
    // later words are ignored. For example, "tessellor-cli --help export" prints the whole usage
    // text.
    if (command == nullptr) {
        arguments.help = words[0] == "--help";
        arguments.version = words[0] == "--version";
        if (!arguments.help && !arguments.version) {
            return usageError("unknown command " + inQuotes(words[0]));
        }
    } else if (!parseArguments(command->syntax, std::vector<std::string>(words.begin() + 1, words.end()),
                               arguments)) {
        // parseArguments has already reported the fault. It was given only the words after the
        // command word.
        return kExitUsage;
    }
    // If both options are given, help is printed and version is not.
    if (arguments.help) {
        std::fputs(kUsage, stdout);
        // The status of endStandardOutput is returned, so a failed flush of the help text does not
        // count as success.
        return endStandardOutput();
    }
    if (arguments.version) {
        std::fputs(kVersion, stdout);
        return endStandardOutput();
    }
    // command cannot be null here. With no command, the code above either returned an error or set
    // help or version, and both of those return before this point.
    return command->run(arguments);
}

}  // namespace

int runCli(int argc, char** argv)
{
    // std::min(argc, 1) skips the program name when argv holds one and still works when argc is 0,
    // in which case the range is empty.
    const std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
    const Command* command = words.empty() ? nullptr : findCommand(words[0]);
    // The status is chosen before the run starts, so the handler can return it even though the
    // failed command never finished.
    const int failed = command != nullptr ? command->failedStatus : kExitFailed;
    // Whatever a command writes to standard output it flushes and checks
    // itself: a full disk or a closed pipe is a failure, not a success.
    try {
        // Only std::bad_alloc is caught here; any other exception leaves runCli.
        return runWords(words, command);
    } catch (const std::bad_alloc&) {
        printError("not enough memory");
        return failed;
    }
}
