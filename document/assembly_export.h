#pragma once
// Z80 assembly source of a map: a label line, the size line and one ".db" line
// per row, every line ending in CR LF.

#include <string>
#include <string_view>

#include "document/decimal_rows.h"
#include "document/map_document.h"

// The data directive of the editor's own export.
constexpr std::string_view kDefaultDirective = ".db";

// The export with `directive` ("db", "defb", ...) in place of ".db" on every
// data line; the default gives the editor's export byte for byte.
std::string assemblySource(const MapDocument& document, std::string_view directive = kDefaultDirective);

// assemblySource in pieces handed in order to `sink` (whole lines, pieces of
// at least kTextPieceBytes but the last), for writing the export without
// holding it whole; stops and returns false when the sink does.
bool writeAssemblySource(const MapDocument& document, std::string_view directive, const TextSink& sink);
