#pragma once
// Z80 assembly source of a map: a label line, the size line and one ".db" line
// per row, every line ending in CR LF.

#include <string>
#include <string_view>

#include "document/map_document.h"

// The data directive of the editor's own export.
constexpr std::string_view kDefaultDirective = ".db";

// The export with `directive` ("db", "defb", ...) in place of ".db" on every
// data line; the default gives the editor's export byte for byte.
std::string assemblySource(const MapDocument& document, std::string_view directive = kDefaultDirective);

// Writes gDocument's export to `path`; shows its own failure; plays the
// completion sound on success.
void exportAssembly(const std::string& path);
void exportCurrentMap();
void exportMapAs();
