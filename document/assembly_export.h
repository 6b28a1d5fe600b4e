#pragma once
// Z80 assembly source of a map: a label line, the size line and one ".db" line
// per row, every line ending in CR LF.

#include <string>

#include "document/map_document.h"

std::string assemblySource(const MapDocument& document);
