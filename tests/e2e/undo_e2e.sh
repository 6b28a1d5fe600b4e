#!/usr/bin/env bash
# Undo, redo and Ctrl+wheel in the real editor under Xvfb with a window
# manager, read back from the screen: a fill of the map is taken back by
# Ctrl+Z and brought back by Ctrl+Shift+Z; Ctrl+wheel over the map zooms in
# and out with the zoom buttons following; SIGTERM after an undo writes the
# recovery copy of the map as the undo left it.
# Usage: undo_e2e.sh EDITOR_BINARY
set -uo pipefail
source "$(dirname "$0")/../support/x_session.sh"
source "$(dirname "$0")/../support/editor_window.sh"
editor=$1
fail() { echo "FAIL: $*"; exit 1; }
begin_editor_end_to_end
cd "$work"
mkdir -p tiles map shots

# The tile sheet: tile 0 magenta, tile 1 cyan (a 24-bit BMP 8 x 16, rows
# bottom-up, each pixel blue, green, red). The map: 12 x 8 cells of tile 1.
{
  printf 'BM\266\001\0\0\0\0\0\0\066\0\0\0'
  printf '\050\0\0\0\010\0\0\0\020\0\0\0\001\0\030\0\0\0\0\0\200\001\0\0\023\013\0\0\023\013\0\0\0\0\0\0\0\0\0\0'
  for _ in $(seq 64); do printf '\377\377\0'; done
  for _ in $(seq 64); do printf '\377\0\377'; done
} > tiles/tiles.bmp
{ printf 'u\r\n\014\0\0\0\010\0\0\0'; for _ in $(seq 96); do printf '\001\0\0\0'; done; } > map/u.map
# The recovery copy expected at the end: every cell tile 0.
{ printf 'u\r\n\014\0\0\0\010\0\0\0'; head -c 384 /dev/zero; } > expected_copy.map
magenta='ff 00 ff'
cyan='00 ff ff'

# The window's pixels as raw RGB into FILE.
capture() { read_window "$window" rgb:"$1"; }
# Waits until the map area shows COUNT pixels of COLOUR.
# Usage: wait_for_colour COLOUR COUNT MESSAGE
wait_for_colour() {
  wait_until "$wait_limit" colour_shown "$1" "$2" ||
    fail "$3: the map area shows $seen pixels of $1 instead of $2"
}
colour_shown() { seen=$(count_map_colour "$1"); [ "$seen" -eq "$2" ]; }
# What an edit, an undo or a zoom changes: the map area and the toolbar's
# buttons (Save enabled or not, the zoom pressed). The status bar is left out:
# it shows the last cell that a move or a click reached, which no undo takes
# back, and a move can reach the editor merged with the next.
step_parts=toolbar,palette,map
# Waits until the window shows what FILE holds in those parts.
# Usage: wait_for_picture FILE MESSAGE
wait_for_picture() {
  wait_until "$wait_limit" picture_shown "$1" ||
    fail "$2: $(window_parts_equal "$1" shots/now.rgb "$step_parts" explain)"
}
picture_shown() { capture shots/now.rgb && window_parts_equal "$1" shots/now.rgb "$step_parts"; }
# Captures into FILE once two captures in a row agree: the window has settled.
capture_settled() {
  capture "$1"
  wait_until "$wait_limit" capture_again "$1" || fail "the window never settled"
}
capture_again() {
  capture shots/again.rgb
  cmp -s "$1" shots/again.rgb && return 0
  cp shots/again.rgb "$1"
  return 1
}
press() {
  activate_window "$window"
  xdotool key --clearmodifiers "$1"
}

start_editor map/u.map
wait_for_colour "$cyan" $((96 * 64)) "the map is not shown"

# 1. A fill of the whole map with tile 0, then Ctrl+Z and Ctrl+Shift+Z, with
# the pointer brought onto the map in each of the ways the editor can see it:
# one move, which enters the canvas and writes no status text, and two moves,
# which the editor may get as an entry and a move or, merged, as one entry.
# In the first way the fill is then taken back once more, for the second.
point_once() {
  inside_origin "$window"
  xdotool mousemove --sync $((origin_x + 46 + 378)) $((origin_y + 24 + 28 + 216))
}
choose_from_menu 60 f
for pointing in point_once point_at_map; do
  "$pointing"
  capture_settled shots/before.rgb
  xdotool click 1
  wait_for_colour "$magenta" $((96 * 64)) "the fill did not paint the map ($pointing)"
  capture_settled shots/filled.rgb
  press ctrl+z
  wait_for_picture shots/before.rgb "Ctrl+Z did not bring back the map as it was before the fill ($pointing)"
  press ctrl+shift+z
  wait_for_picture shots/filled.rgb "Ctrl+Shift+Z did not bring back the fill ($pointing)"
  [ "$pointing" = point_once ] || break
  press ctrl+z
  wait_for_picture shots/before.rgb "Ctrl+Z did not take back the fill again"
  # Off the map canvas, onto the toolbar's empty end, so that the next way
  # enters the canvas anew.
  inside_origin "$window"
  xdotool mousemove --sync $((origin_x + 600)) $((origin_y + 24 + 14))
done

# 2. Ctrl+wheel up over the map shows it at x2, with the x2 button pressed
# instead of x1; down brings back the window as it was.
point_at_map
xdotool keydown ctrl click 4 keyup ctrl
wait_for_colour "$magenta" $((4 * 96 * 64)) "Ctrl+wheel up did not show the map at x2"
capture_settled shots/zoomed.rgb
width=$(xwininfo -id "$window" | sed -n 's/.*Width: *//p')
toolbar_bytes=$((width * 3 * (24 + 28)))
cmp -s -n "$toolbar_bytes" shots/filled.rgb shots/zoomed.rgb && fail "the zoom buttons did not move"
xdotool keydown ctrl click 5 keyup ctrl
wait_for_picture shots/filled.rgb "Ctrl+wheel down did not bring back x1"

# 3. A second fill with tile 1 from the palette, undone: the map holds the
# first fill again and is Modified, so SIGTERM writes a recovery copy of it.
inside_origin "$window"
xdotool mousemove --sync $((origin_x + 10)) $((origin_y + 24 + 28 + 30))
xdotool mousemove --sync $((origin_x + 12)) $((origin_y + 24 + 28 + 36)) click 1
point_at_map
xdotool click 1
wait_for_colour "$cyan" $((96 * 64)) "the second fill did not paint the map"
press ctrl+z
wait_for_colour "$magenta" $((96 * 64)) "Ctrl+Z did not take back the second fill"
kill -TERM "$editor_pid"
expect_exit 143 "SIGTERM after the undo"
copy=$(sed -n 's/^tessellor: unsaved map written to the recovery copy //p' "$work/stderr")
[ -n "$copy" ] || fail "no recovery copy named on standard error: $(cat "$work/stderr")"
cmp -s expected_copy.map "$copy" || { od -c "$copy" | head; fail "the recovery copy does not hold the map after the undo"; }
echo "undo end-to-end: all checks passed"
