#!/usr/bin/env bash
# A tile sheet changed while the real editor shows a map, under Xvfb with a
# window manager, read back from the screen: ImageMagick rewrites
# tiles/tiles.bmp in place, then writes a new one that is renamed over it,
# and each time the map area shows the new tiles without a command; nothing
# is reported on standard error. The time from the end of each write to the
# new pixels on screen is printed (it includes the half second the editor
# waits for the file to settle and this script's own polling).
# Usage: tile_sheet_e2e.sh EDITOR_BINARY
set -uo pipefail
source "$(dirname "$0")/../support/x_session.sh"
source "$(dirname "$0")/../support/editor_window.sh"
editor=$1
fail() { echo "FAIL: $*"; exit 1; }
command -v convert >/dev/null || fail "ImageMagick's convert is needed"
begin_editor_end_to_end
cd "$work"
mkdir -p tiles map

# The tile sheet: tile 0 magenta, tile 1 cyan. The map: 12 x 8 cells of tile 1.
convert -size 8x8 xc:magenta -size 8x8 xc:cyan -append -type TrueColor BMP3:tiles/tiles.bmp ||
  fail "convert could not write the first sheet"
{ printf 'u\r\n\014\0\0\0\010\0\0\0'; for _ in $(seq 96); do printf '\001\0\0\0'; done; } > map/u.map
cyan='00 ff ff'
yellow='ff ff 00'
green='00 ff 00'

colour_shown() { seen=$(count_map_colour "$1"); [ "$seen" -eq "$2" ]; }
# Waits until the whole map shows COLOUR and prints how long that took since
# the write ended at WRITTEN (seconds since the epoch, with nanoseconds).
# Usage: wait_for_tiles COLOUR WRITTEN MESSAGE
wait_for_tiles() {
  wait_until "$wait_limit" colour_shown "$1" $((96 * 64)) ||
    fail_with_editor "$3: the map area shows $seen pixels of $1 instead of $((96 * 64))"
  echo "$3: shown $(awk -v now="$(date +%s.%N)" -v then="$2" 'BEGIN { printf "%.2f", now - then }') s after the write"
}

start_editor map/u.map
wait_until "$wait_limit" colour_shown "$cyan" $((96 * 64)) || fail_with_editor "the map is not shown"

# 1. Rewritten in place: tile 1 becomes yellow.
convert -size 8x8 xc:blue -size 8x8 xc:yellow -append -type TrueColor BMP3:tiles/tiles.bmp ||
  fail "convert could not rewrite the sheet"
wait_for_tiles "$yellow" "$(date +%s.%N)" "sheet rewritten in place"

# 2. Written to a new file renamed over it, as many image editors save: tile 1
# becomes green.
convert -size 8x8 xc:blue -size 8x8 xc:lime -append -type TrueColor BMP3:tiles/new.bmp ||
  fail "convert could not write the new sheet"
mv tiles/new.bmp tiles/tiles.bmp
wait_for_tiles "$green" "$(date +%s.%N)" "sheet renamed over the old one"

process_ended "$editor_pid" && fail_with_editor "the editor ended"
[ -s "$work/stderr" ] && grep -q '^tessellor: tiles/tiles.bmp' "$work/stderr" &&
  fail "the editor reported the sheet: $(cat "$work/stderr")"
echo "tile sheet end-to-end: all checks passed"
