#!/usr/bin/env bash
# Regenerates the pictures of docs/images/ from the real editor: builds it when
# needed, runs it under Xvfb with openbox in a temporary copy of demo/, drives
# it with xdotool as a user would and captures its window with ImageMagick.
# The last picture is the demo village converted by tessellor-cli and opened
# in Tiled.
# Usage: tools/make_screenshots.sh [tiled]   (tiled: only the Tiled picture;
# TESSELLOR_BUILD_DIR picks the build folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/support/x_session.sh"
build=${TESSELLOR_BUILD_DIR:-$root/build}
images=$root/docs/images

for tool in Xvfb openbox xdotool xwininfo import cmake ninja tiled; do
  command -v "$tool" >/dev/null || {
    echo "make_screenshots: $tool is missing (Debian: xvfb openbox xdotool x11-utils imagemagick cmake ninja-build tiled)" >&2
    exit 1
  }
done

[ -f "$build/build.ninja" ] ||
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tessellor tessellor-cli
editor=$build/app/tessellor
cli=$build/cli/tessellor-cli

work=$(mktemp -d /tmp/tessellor-guide.XXXXXX)
cleanup() {
  [ -n "${editor_pid:-}" ] && kill "$editor_pid" 2>/dev/null
  [ -n "${tiled_pid:-}" ] && kill "$tiled_pid" 2>/dev/null
  stop_x_session
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "make_screenshots: $*" >&2; exit 1; }

# A display of our own.
start_x_session "$work" || fail "Xvfb with openbox did not start"

# The editor's working folder: a copy of demo/ under a plain name, since the
# file dialogs show its path.
mkdir "$work/my-maps" "$work/runtime"
chmod 700 "$work/runtime"
cp -r "$root/demo/." "$work/my-maps/"
cd "$work/my-maps"
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work/runtime
# Tiled starts with its default settings, not the ones of this machine's user.
export XDG_CONFIG_HOME=$work/config

# Waits for a visible window whose title is exactly $1, placed where it stays,
# and prints its id.
wait_window() {
  wait_for_window "^$1\$" || fail "window \"$1\" not found"
  wait_for_window_settled "$found_window" || fail "window \"$1\" keeps moving"
  echo "$found_window"
}
window_gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null; }

# What the screen shows, as a checksum (the pointer is not part of it).
screen_sum() { import -window root rgb:- 2>/dev/null | md5sum; }

# Whether the screen has shown nothing new for five looks in a row: a text
# cursor blinks, so a look that matches either of the last two different
# ones counts as the same. With `changed_from` set, counting starts once the
# screen differs from that checksum.
screen_still() {
  local now
  now=$(screen_sum)
  if [ -n "$changed_from" ]; then
    [ "$now" = "$changed_from" ] && return 1
    changed_from=""
  fi
  if [ "$now" != "$last_sum" ] && [ "$now" != "$earlier_sum" ]; then
    earlier_sum=$last_sum
    last_sum=$now
    still_looks=0
    return 1
  fi
  still_looks=$((still_looks + 1))
  [ "$still_looks" -ge 5 ]
}

# Waits until the editor has finished drawing: the screen shows nothing new.
settle() {
  changed_from="" last_sum="" earlier_sum="" still_looks=0
  wait_until "$wait_limit" screen_still || fail "the screen keeps changing"
}

# Runs ACTION... and waits until its effect is drawn: the screen changes, then
# stays the same.
act() {
  changed_from=$(screen_sum) last_sum="" earlier_sum="" still_looks=0
  "$@"
  wait_until "$wait_limit" screen_still || fail "nothing shown, or no end to it, after: $*"
}

# Saves the screen area of a window with its frame as docs/images/NAME.png. The
# area is cut from the whole screen because menus and tooltips are windows of
# their own that a capture of the editor's window alone leaves black.
capture() {
  local x y w h
  settle
  read -r x y w h < <(window_box "$1" frame)
  import -window root -crop "${w}x${h}+${x}+${y}" +repage -strip \
    -define png:compression-level=9 "$images/$2.png"
  echo "docs/images/$2.png"
}

# Positions on the main window are given in pixels of its client area, the part
# below the menu bar, whose height depends on the font: $inside_x, $inside_y
# locate the window's inside and $menu_height is measured once a map is shown.
at() { xdotool mousemove --sync $((inside_x + $1)) $((inside_y + menu_height + $2)); }

# Opens a menu of the menu bar (x offset of its title) and presses the given
# keys: a letter chooses the first item starting with it, Down moves to the next
# enabled item.
menu() {
  act xdotool mousemove --sync $((inside_x + $1)) $((inside_y + menu_height / 2)) click 1
  shift
  if [ $# -gt 0 ]; then act xdotool key "$@"; fi
}
# The keys that choose the Nth enabled item of an open menu.
nth() { local i; for ((i = 0; i < $1; i++)); do echo Down; done; echo Return; }
kFileMenu=20
kToolsMenu=60

# The current tile at start is 0, so the palette's selection box (black) starts
# at the top of the palette canvas, 29 pixels below the client area's top;
# fails until the editor has drawn it.
measure_menu_height() {
  local top
  top=$(import -window root -crop "1x120+$((inside_x + 3))+${inside_y}" +repage txt:- |
    awk -F'[,:]' '/#000000/ && top == "" { top = $2 } END { print top }')
  [ -n "$top" ] || return 1
  menu_height=$((top - 29))
}

# The map canvas of a W x H map at zoom Z is centred in the map area (46, 28)
# of 753 x 428 pixels (one pixel of border) when it is smaller, else at its
# top-left corner. Sets canvas_x, canvas_y, cell_size.
place_canvas() {
  local cw=$(($1 * 8 * $3)) ch=$(($2 * 8 * $3))
  cell_size=$((8 * $3))
  canvas_x=47
  canvas_y=29
  ((cw < 751)) && canvas_x=$((47 + (751 - cw) / 2))
  ((ch < 426)) && canvas_y=$((29 + (426 - ch) / 2))
  return 0
}
# Points at cell X Y of the map. The editor reads the pointer's moves before
# a later press of a button, however late it reads them.
cell() { at $((canvas_x + $1 * cell_size + cell_size / 2)) $((canvas_y + $2 * cell_size + cell_size / 2)); }

# Whether the editor shows its cursor box, drawn while a button is held, on
# cell X Y: a black line on the cell's edge, a white one inside it.
cursor_box_at() {
  local x=$((inside_x + canvas_x + $1 * cell_size)) y=$((inside_y + menu_height + canvas_y + $2 * cell_size))
  [ "$(import -window root -crop "2x1+$x+$((y + 1))" +repage -depth 8 rgb:- | od -A n -v -t x1 |
    tr -d ' \n')" = 000000ffffff ]
}

# Left-button stroke through the given cells (x y pairs), one cell at a time:
# the editor must show each before the pointer moves on, since it paints only
# the cells that it sees the pointer in.
stroke() {
  local x=$1 y=$2
  shift 2
  cell "$x" "$y"
  xdotool mousedown 1
  wait_until "$wait_limit" cursor_box_at "$x" "$y" || fail "no cursor box on cell $x, $y"
  local tx ty dx dy steps i cx cy
  while [ $# -ge 2 ]; do
    tx=$1 ty=$2
    shift 2
    dx=$((tx - x)) dy=$((ty - y))
    steps=$((${dx#-} > ${dy#-} ? ${dx#-} : ${dy#-}))
    for ((i = 1; i <= steps; i++)); do
      cx=$((x + dx * i / steps)) cy=$((y + dy * i / steps))
      cell "$cx" "$cy"
      wait_until "$wait_limit" cursor_box_at "$cx" "$cy" || fail "no cursor box on cell $cx, $cy"
    done
    x=$tx y=$ty
  done
}
release() { xdotool mouseup "${1:-1}"; settle; }

# Chooses tile N in the palette, whose tiles are 24 pixels high. A click in the
# scroll bar's trough below its thumb scrolls one page down when the tile lies
# below the visible part.
palette_tile() {
  while ((29 + $1 * 24 + 24 - palette_scroll > 28 + 427)); do
    at 37 420
    act xdotool click 1
    palette_scroll=$((palette_scroll + 426))
  done
  at 14 $((29 + $1 * 24 + 12 - palette_scroll))
  act xdotool click 1
}

# Starts the editor with the given arguments and waits for its window.
start_editor() {
  "$editor" "$@" &
  editor_pid=$!
  main=$(wait_window 'Tessellor v0\.1')
  read -r inside_x inside_y _ _ < <(window_box "$main")
}

# Quits through the File menu and waits for the editor to end.
quit_editor() {
  menu $kFileMenu
  xdotool key q
  wait_until "$wait_limit" process_ended "$editor_pid" || fail "the editor did not quit"
  wait "$editor_pid" || fail "the editor failed"
  editor_pid=""
}

away() { at 400 -100; }

# 9. The village as a TMX, opened in Tiled: the map enlarged, its layer and
# its "name" property.
tiled_picture() {
  "$cli" to-tmx map/village.map -o map/village.tmx --tiles tiles/tiles.bmp
  tiled map/village.tmx >/dev/null 2>&1 &
  tiled_pid=$!
  local window
  window=$(wait_window 'village\.tmx.*')
  xdotool windowsize --sync "$window" 1270 960
  settle
  act xdotool key --window "$window" ctrl+equal
  capture "$window" tiled_village
  kill "$tiled_pid"
  wait "$tiled_pid" 2>/dev/null || true
  tiled_pid=""
}

if [ "${1:-}" = tiled ]; then
  tiled_picture
  exit 0
fi

rm -f "$images"/*.png
mkdir -p "$images"

# 1. The village map at x1, as the editor opens it.
start_editor map/village.map
wait_until "$wait_limit" measure_menu_height || fail "palette not found"
away
capture "$main" editor

# 2. Right button on a road cell: its tile becomes the current tile, marked in
# the palette; the cursor box shows the cell while the button is held.
place_canvas 48 32 1
cell 20 20
act xdotool mousedown 3
capture "$main" pick
release 3

# 3. x3 with the grid.
menu $kToolsMenu $(nth 6)
menu $kToolsMenu g
away
capture "$main" zoom_grid
menu $kToolsMenu
capture "$main" tools_menu
act xdotool key Escape
# 3b. A stamp: Shift + right drag over the house at cells 3..7, 10..13, a pen
# click lays it at 9, 4, and its outline follows the pointer to 24, 6. Undone
# afterwards, so that quitting asks nothing.
place_canvas 48 32 3
cell 3 10
xdotool keydown shift mousedown 3
cell 7 13
act xdotool mouseup 3 keyup shift
cell 9 4
act xdotool click 1
act cell 24 6
capture "$main" stamp
act xdotool key ctrl+z Escape
quit_editor

# 4. A new map from the "Nouvelle carte" dialog, in an editor started without one.
start_editor
menu $kFileMenu n
wait_window 'Nouvelle carte' >/dev/null
xdotool type --delay 60 meadow
xdotool key Tab ctrl+a; xdotool type 40
xdotool key Tab ctrl+a; xdotool type 24
xdotool key Tab
capture "$main" new_map
xdotool key space
wait_until "$wait_limit" window_gone 'Nouvelle carte' || fail "the new-map dialog stays"
settle
palette_scroll=0

# 5. The three tools at x2: a road with the pen, a flowery corner with the fill,
# a pond with the square (caught while the button is held: the preview).
menu $kToolsMenu $(nth 5)
place_canvas 40 24 2
palette_tile 4
stroke 12 0 12 13 39 13
release
away
capture "$main" pen
palette_tile 2
menu $kToolsMenu f
cell 25 5
act xdotool click 1
away
capture "$main" fill
palette_tile 20
menu $kToolsMenu s
stroke 3 16 20 21
capture "$main" square
release
away

# 6. Save on a map that has no file yet asks for a name; ".map" is added.
menu $kFileMenu s
save=$(wait_window 'Save as\.\.\.')
xdotool type --delay 40 meadow
capture "$save" save_as
xdotool key Return
wait_until "$wait_limit" test -f map/meadow.map || fail "the map was not saved"
wait_until "$wait_limit" window_gone 'Save as\.\.\.' || fail "the save dialog stays"

# 7. The File menu open, then Export... writes map/meadow.z80.
menu $kFileMenu
capture "$main" file_menu
xdotool key e
wait_until "$wait_limit" test -f map/meadow.z80 || fail "the export was not written"

# 8. Screenshot: the 1:1 picture of the whole map, whatever the zoom and grid.
menu $kToolsMenu $(nth 8)
wait_window 'Save as\.\.\.' >/dev/null
xdotool type --delay 40 map/meadow
xdotool key Return
wait_until "$wait_limit" test -f map/meadow.png || fail "the screenshot was not written"
wait_until "$wait_limit" window_gone 'Save as\.\.\.' || fail "the save dialog stays"
cp map/meadow.png "$images/meadow_screenshot.png"
echo "docs/images/meadow_screenshot.png"
quit_editor

tiled_picture
