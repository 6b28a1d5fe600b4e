#!/usr/bin/env bash
# The recovery copy of the real editor under Xvfb with a window manager: a
# map painted and left alone for a moment has a copy; `kill -9` right after
# the next edit leaves the copy of the map as it was at that pause, and the
# map's own file untouched; started again on the map, the editor names the
# copy in a message box titled "Tessellor" and on standard error. Last, Xvfb
# is killed while the editor holds changes that no copy has yet: the editor
# writes them to the copy on its way out.
# Usage: recovery_e2e.sh EDITOR_BINARY DEMO_FOLDER
set -uo pipefail
source "$(dirname "$0")/../support/x_session.sh"
source "$(dirname "$0")/../support/editor_window.sh"
editor=$1
demo=$2
fail() { echo "FAIL: $*"; exit 1; }
begin_editor_end_to_end
mkdir -p "$work/tiles" "$work/map"
cp "$demo/tiles/tiles.bmp" "$work/tiles/"
cd "$work"

# A 12 x 8 map named NAME of tile 5 but cell (0, 0), which holds CORNER.
# Usage: write_map NAME CORNER [FILL]; cells other than (0, 0) hold FILL
# (default 5).
write_map() {
  printf '%s\r\n' "$1"
  printf '\x0c\x00\x00\x00\x08\x00\x00\x00'
  printf "\\x$(printf %02x "$2")\\x00\\x00\\x00"
  for _ in $(seq 95); do printf "\\x$(printf %02x "${3:-5}")\\x00\\x00\\x00"; done
}
write_map r 4 > map/r.map
cp map/r.map original.map
# After the first fill (tile 0 over every cell of tile 5), and after the
# second (over the corner too).
write_map r 4 0 > after_first_fill.map
write_map r 0 0 > after_second_fill.map

copies() { ls map/ | grep '^r\.recovered-.*\.map$'; }
# The one recovery copy of map/r.map holds what FILE holds.
copy_holds() {
  [ "$(copies | wc -l)" -eq 1 ] && cmp -s "$1" "map/$(copies)"
}

# Sets canvas_x and canvas_y to where the map's canvas lies in the window:
# the part of the map area that differs from its background.
find_canvas() {
  local box width height
  read_window "$window" "$work/shot.png" || return 1
  box=$(convert "$work/shot.png" -crop 700x380+60+70 +repage -trim -format '%X %Y %w %h' info:) || return 1
  read -r canvas_x canvas_y width height <<<"${box//+/}"
  canvas_x=$((canvas_x + 60))
  canvas_y=$((canvas_y + 70))
  [ "$width" -eq 96 ] && [ "$height" -eq 64 ]
}

# Clicks at the centre of the map's cell (X, Y).
click_cell() {
  wait_until "$wait_limit" find_canvas || fail_with_editor "the map's canvas is not on the screen"
  inside_origin "$window"
  xdotool mousemove --sync $((origin_x + canvas_x + 8 * $1 + 2)) $((origin_y + canvas_y + 8 * $2 + 2))
  xdotool mousemove --sync $((origin_x + canvas_x + 8 * $1 + 4)) $((origin_y + canvas_y + 8 * $2 + 4)) click 1
}

# 1. The map filled with tile 0; once editing pauses, the copy holds it.
start_editor map/r.map
# Tools menu: "f" chooses Fill.
choose_from_menu 60 f
click_cell 6 4
wait_until "$wait_limit" copy_holds after_first_fill.map ||
  fail_with_editor "no recovery copy of the first fill: $(copies)"
cmp -s original.map map/r.map || fail "the map's file was written"

# 2. The corner filled too, and the editor killed at once: the copy holds the
# map as it was at the pause, and the map's file is untouched.
click_cell 0 0
kill -KILL "$editor_pid"
expect_exit 137 "kill -9"
copy_holds after_first_fill.map || fail "the copy after kill -9 is not the first fill: $(copies)"
cmp -s original.map map/r.map || fail "the map's file was written"
copy=map/$(copies)

# 3. Started again on the map: a message box titled "Tessellor" names the
# copy, and so does standard error. OK closes it; the map is the file's.
touch -d '1 minute ago' map/r.map
start_editor map/r.map
wait_for_window '^Tessellor$' || fail_with_editor "no message box about the recovery copy"
notice=$found_window
grep -qF "tessellor: The recovery copy $copy holds changes newer than map/r.map." "$work/stderr" ||
  fail_with_editor "standard error does not name the copy $copy"
activate_window "$notice"
xdotool key Return
notice_gone() { ! xdotool search --onlyvisible --name '^Tessellor$' >/dev/null 2>&1; }
wait_until "$wait_limit" notice_gone || fail_with_editor "the message box did not close"
[ -f "$copy" ] || fail "the editor deleted a copy it did not write"

# 4. The first fill again, then the corner, and Xvfb killed before the pause
# is over: the display's loss ends the editor, which writes the map as it is
# to its copy (this run's, beside the one of the killed run) on its way out.
choose_from_menu 60 f
click_cell 6 4
run_copy() { copies | grep -vxF "$(basename "$copy")"; }
run_copy_holds() { [ -n "$(run_copy)" ] && cmp -s "$1" "map/$(run_copy)"; }
wait_until "$wait_limit" run_copy_holds after_first_fill.map ||
  fail_with_editor "no recovery copy of this run's first fill: $(copies)"
# The centre pixel of cell (0, 0) changes colour once the editor has filled it.
corner_pixel() {
  read_window "$window" -crop 2x2+$((canvas_x + 3))+$((canvas_y + 3)) rgb:- |
    od -A n -t x1 | tr -d ' \n'
}
corner_before=$(corner_pixel)
[ -n "$corner_before" ] || fail_with_editor "the window cannot be read"
corner_changed() { [ "$(corner_pixel)" != "$corner_before" ]; }
click_cell 0 0
wait_until "$wait_limit" corner_changed || fail_with_editor "the corner was not filled"
kill "$xvfb_pid"
xvfb_pid=""
wait_until "$wait_limit" process_ended "$editor_pid" || fail "the editor still runs without its display"
wait "$editor_pid"
status=$?
editor_pid=""
[ "$status" -ne 0 ] || fail "the editor ended with status 0 without its display"
grep -q "^tessellor: unsaved map written to the recovery copy map/$(run_copy)\$" "$work/stderr" ||
  fail "the final copy is not named on standard error: $(cat "$work/stderr")"
run_copy_holds after_second_fill.map || fail "the copy does not hold the changes the editor had: $(copies)"
cmp -s original.map map/r.map || fail "the map's file was written"
echo "recovery end-to-end: all checks passed"
