#pragma once
// A map as C source for C compilers such as SDCC: a comment naming the map
// and its size, #defines for its width and height, and the cells as a const
// unsigned char array named after the map, one initialiser line per row,
// every line ending in CR LF.

#include <string>

#include "document/decimal_rows.h"
#include "document/map_document.h"

// Why a map name cannot name the array.
enum class CNameFault {
    None,
    NotAnIdentifier,  // not a letter or "_" first, then letters, digits and "_"
    Reserved,         // a C keyword, or a name the compilers keep for themselves ("__x", "_X")
};

CNameFault findCNameFault(const std::string& name);

// The C source of `document`, in pieces handed in order to `sink`; false when
// the sink refuses one. The name must be free of CNameFault and every cell fit
// in a byte (fitsInByte). A map without cells gives the comment and the
// #defines alone, since C has no array of no elements.
bool writeCSource(const MapDocument& document, const TextSink& sink);
