#!/usr/bin/env bash
# Opens a map the way a file manager does, under Xvfb with a window manager:
# the installed editor, its desktop entry and map type registered in a scratch
# data folder, and "gio open" on a map of a project folder whose tile sheet is
# a single magenta tile. The editor must show the map with that tile sheet,
# running in the project folder.
# Usage: open_map_e2e.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/../support/x_session.sh"
build=$1
make_end_to_end_folder
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --component editor >/dev/null || fail "cmake --install"
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database"
mkdir -p "$work/home" "$work/config" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
export XDG_DATA_DIRS=$prefix/share:/usr/share PATH=$prefix/bin:$PATH
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy

# The project: an 8 x 8 tile sheet of one magenta tile (24-bit BMP, rows of
# blue, green, red), and a 12 x 8 map of that tile.
project=$HOME/projects/meadow
mkdir -p "$project/tiles" "$project/map"
{
  printf 'BM\366\0\0\0\0\0\0\0\066\0\0\0'
  printf '\050\0\0\0\010\0\0\0\010\0\0\0\001\0\030\0\0\0\0\0\300\0\0\0\023\013\0\0\023\013\0\0\0\0\0\0\0\0\0\0'
  for _ in $(seq 64); do printf '\377\0\377'; done
} > "$project/tiles/tiles.bmp"
{ printf 'meadow\r\n\014\0\0\0\010\0\0\0'; head -c $((4 * 12 * 8)) /dev/zero; } > "$project/map/meadow.map"

start_x_session "$work" || fail "Xvfb with openbox did not start"

gio open "$project/map/meadow.map" || fail "gio open found no program for the map"
wait_for_window '^Tessellor v0\.1$' || fail "no editor window"
window=$found_window
editor_pid=$(xdotool getwindowpid "$window")
[ "$(readlink "/proc/$editor_pid/cwd")" = "$project" ] ||
  fail "the editor runs in $(readlink "/proc/$editor_pid/cwd"), not in the map's project folder"
[ -e "$HOME/Tessellor" ] && fail "the launcher made ~/Tessellor for a map of a project"

# The window shows the 12 x 8 map at x1, 96 x 64 magenta pixels, once it has
# painted it.
magentaPixels() {
  read_window "$window" rgb:- | od -A n -v -t x1 -w3 | grep -c '^ ff 00 ff$'
}
map_drawn() { magenta=$(magentaPixels); [ "$magenta" -ge $((96 * 64)) ]; }
wait_until "$wait_limit" map_drawn ||
  fail "the window shows $magenta magenta pixels: the map is not drawn with its project's tile sheet"
echo "open map: all checks passed"
