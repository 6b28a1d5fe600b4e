#pragma once
// Text made of a map's rows of cells in decimal, as the text exports write
// them: an opening, one line per row and a closing, handed out in pieces so
// that a large export is never held whole.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "document/map_document.h"

// Takes the next piece of the text; false when it could not.
using TextSink = std::function<bool(std::string_view piece)>;

// The text around the rows: `head` opens it, each row's line is `rowStart`,
// the row's cells in decimal separated by "," and `rowEnd` (`lastRowEnd` for
// the last row), and `tail` closes it.
struct RowTextLayout {
    std::string head;
    std::string rowStart;
    std::string rowEnd;
    std::string lastRowEnd;
    std::string tail;
};

// writeDecimalRows hands out whole lines in pieces at least this long, but
// for the last.
constexpr std::size_t kTextPieceBytes = 32 * 1024;

// Writes the text of `tiles` laid out by `layout` in pieces handed in order
// to `sink`; stops and returns false when the sink does.
bool writeDecimalRows(const TileGrid& tiles, const RowTextLayout& layout, const TextSink& sink);

// Signed decimal without leading zeros, plus sign or spaces, whatever the locale.
void appendDecimal(std::string& out, std::int32_t value);
