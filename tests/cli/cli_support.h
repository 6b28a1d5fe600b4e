#pragma once
// What the converter's tests share: running the real tessellor-cli, and map
// files written byte by byte.

#include <cstdint>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "tests/support/run_program.h"

extern const std::string kDemo;       // the demo working folder
extern const std::string kDemoSheet;  // its tile sheet, 75 tiles

// Runs tessellor-cli in the current folder with `arguments`; standard output
// goes to `stdoutPath` when given, otherwise it is captured.
ProgramRun runTool(std::vector<std::string> arguments, const char* stdoutPath = nullptr);

// Error output must be exactly one line.
void expectOneLine(const std::string& err);

// The map in a ".map" file, decoded as the editor decodes it.
MapDocument decodeFile(const std::string& path);

// A signed 32-bit little-endian integer as the ".map" file holds it.
std::string le32(std::int32_t value);

// The bytes of a ".map" file: the name line, the size and `cells` (which may
// be fewer or more than the size says).
std::string mapFileBytes(const std::string& name, int width, int height, const std::vector<std::int32_t>& cells);

// The bytes of a ".map" file whose cells are random tiles from 0 to 255.
std::string randomMapFileBytes(const std::string& name, int width, int height, unsigned seed);
