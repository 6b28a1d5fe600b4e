#pragma once
// The converter's file access: maps read through the editor's decoder from a
// mapped file (a file cut short meanwhile fails the command instead of
// crashing it), tile sheets, and outputs written whole or not at all. A
// failure is reported with the reason of the file function or the reader:
// "tessellor-cli: map/x.map: cannot read the file: Permission denied".

#include <cstdint>
#include <functional>
#include <string>

#include "document/map_document.h"
#include "document/map_file.h"
#include "platform/files.h"
#include "platform/image.h"

// The output name that stands for standard output.
constexpr const char* kStandardStreamName = "-";

// Maps a ".map" file to read it without copying; an empty file is refused,
// as the editor's Open refuses it. releaseMapFile ends the reading. Reports
// its own failure.
bool mapMapFile(const std::string& path, MappedFile& file);
void releaseMapFile(MappedFile& file);

// Reads and decodes a ".map" file the way the editor opens one, without the
// editor's scratch grids. Reports its own failure.
bool readMap(const std::string& path, MapDocument& document, MapReadInfo& info);

// Reads a BMP or PNG image; `what` ("the picture") names it in the reason of
// a file that is no such image. Reports its own failure.
bool readImage(const std::string& path, const std::string& what, Image& image);

// Reads a BMP or PNG tile sheet. Reports its own failure.
bool readTileSheet(const std::string& path, Image& sheet);

// Reads a map that has cells (`noCellsCause` says why one without cells is
// refused), and the tile sheet to draw it with. Reports its own failure.
bool readMapAndSheet(const std::string& mapPath, const std::string& sheetPath, const std::string& noCellsCause,
                     MapDocument& document, Image& sheet);

// Writes the result, which `produce` hands piece by piece to the sink it is
// given, to OUT through replaceFileWith, so that a failed write leaves no file
// (and an earlier OUT untouched), or to standard output for "-", flushed before
// it returns. Returns the exit status (kExitFailed for any failure), after
// reporting a failure.
int writeOutputWith(const std::string& out, const std::function<bool(const ByteSink&)>& produce);
int writeOutput(const std::string& out, const std::uint8_t* bytes, std::size_t size);
int writeOutput(const std::string& out, const std::string& text);

// Ends what a command printed to standard output: flushes it and checks that
// every write reached it. Returns the exit status, after reporting a failure.
int endStandardOutput();
