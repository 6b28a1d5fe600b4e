#!/usr/bin/env bash
# Drives the real editor binary in a real window under Xvfb with a window
# manager: quits an empty editor with a window-manager close, then paints a
# map with real pointer events, exports it through the menu and checks the
# exported bytes; a question must survive Escape and its close box, and
# SIGTERM must end the editor with a recovery copy of the painted map.
# Usage: editor_e2e.sh EDITOR_BINARY DEMO_FOLDER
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

expect_exit_zero() { expect_exit 0 "$1"; }

close_window() {
  activate_window "$window"
  # Typed into the active window: keys sent to a window that goes away
  # before they are released would leave Alt held for the next steps.
  xdotool key alt+F4
}

# 1. An empty editor ends on a window-manager close with exit code 0.
start_editor
close_window
expect_exit_zero "close without a map"

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# 2. A 12 x 8 map of tile 5 is filled with tile 0 by a click on the map.
{
  printf 'e2e\r\n'
  printf '\x0c\x00\x00\x00\x08\x00\x00\x00'
  for _ in $(seq 96); do printf '\x05\x00\x00\x00'; done
} > map/e2e.map
cp map/e2e.map "$work/original.map"
expected_z80=$work/expected.z80
{
  printf 'e2e:\r\n\t.db 12,8\r\n'
  for _ in $(seq 8); do printf '\t.db 0,0,0,0,0,0,0,0,0,0,0,0\r\n'; done
} > "$expected_z80"
# The same map with every cell 0, as a recovery copy must hold it.
expected_copy=$work/expected_copy.map
{
  printf 'e2e\r\n'
  printf '\x0c\x00\x00\x00\x08\x00\x00\x00'
  head -c 384 /dev/zero
} > "$expected_copy"

# Starts the editor on map/e2e.map, fills the map with tile 0 and exports it
# through the menu; returns once the export shows the painted cells, so the
# map is Modified in the editor.
paint_and_export() {
  rm -f map/e2e.z80
  start_editor map/e2e.map
  # Tools menu: "f" chooses Fill.
  choose_from_menu 60 f
  point_at_map
  xdotool click 1
  # File menu: "e" chooses Export...
  choose_from_menu 15 e
  wait_until "$wait_limit" cmp -s "$expected_z80" map/e2e.z80
  [ -f map/e2e.z80 ] || fail "no export written"
  cmp -s "$expected_z80" map/e2e.z80 || { od -c map/e2e.z80 | head; fail "export differs"; }
}

# Ends the editor with SIGTERM and checks that it ended by that signal, that
# its recovery copy (named on standard error) holds the painted cells and is
# not an earlier copy, and that the map's own file is untouched; the copy is
# then moved to kept/.
terminate_and_check_copy() {
  kill -TERM "$editor_pid"
  expect_exit 143 "SIGTERM $1"
  local copy
  copy=$(sed -n 's/^tessellor: unsaved map written to the recovery copy //p' "$work/stderr")
  [ -n "$copy" ] || fail "no recovery copy named on standard error $1: $(cat "$work/stderr")"
  case "$copy" in map/e2e.recovered-*.map) ;; *) fail "recovery copy $copy $1" ;; esac
  cmp -s "$expected_copy" "$copy" || { od -c "$copy" | head; fail "recovery copy differs $1"; }
  for earlier in "${copies[@]}"; do
    [ "$earlier" != "$(basename "$copy")" ] || fail "recovery copy $copy written twice $1"
    cmp -s "$expected_copy" "kept/$earlier" || fail "earlier copy $earlier changed $1"
  done
  # Kept aside: the next start on the map would name it in a message box.
  mv "$copy" kept/
  copies+=("$(basename "$copy")")
  cmp -s "$work/original.map" map/e2e.map || fail "map file changed $1"
}
mkdir -p kept
copies=()

paint_and_export
# The map is Modified: closing asks to save. Neither Escape nor the question's
# close box answers the question: it stays, and the editor keeps running.
close_window
wait_for_windows 2 "no question before closing a modified map"
question_active() { [ "$(xdotool getwindowname "$(xdotool getactivewindow)")" = "Error" ]; }
wait_until "$wait_limit" question_active || fail "the question is not active"
xdotool key Escape
xdotool key alt+F4
wait_for_windows 2 "the question did not survive Escape and its close box"
kill -0 "$editor_pid" 2>/dev/null || fail "editor ended on Escape at the question"
# 3. A signal ends it at once, the question still open, with a recovery copy.
terminate_and_check_copy "with the question open"

# 4. The same without a question, twice in a row: each run gets its own copy.
paint_and_export
terminate_and_check_copy "without a question"

# 5. The new-map dialog publishes Motif hints that allow moving only, the
# window manager offers no maximise for it, and when it is iconified all the
# same (openbox keeps minimise for every dialog whatever the hints say) it
# comes back together with the main window.
start_editor
# File menu: "n" chooses New...
choose_from_menu 15 n find_window '^Nouvelle carte$'
dialog=$found_window
move_allowed() { xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MOVE; }
wait_until "$wait_limit" move_allowed
actions=$(xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS)
case "$actions" in *_NET_WM_ACTION_MOVE*) ;; *) fail "no allowed actions: $actions" ;; esac
case "$actions" in *MAXIMIZE*|*RESIZE*) fail "dialog may be maximised or resized: $actions" ;; esac
xprop -id "$dialog" _MOTIF_WM_HINTS | grep -q '= 0x3, 0x4, 0xa' \
  || fail "Motif hints: $(xprop -id "$dialog" _MOTIF_WM_HINTS)"
# The dialog's WM_STATE goes to Iconic, then back to Normal. xprop prints the
# state at first, then again on each change; it reads the state when told of
# the change, so a quick return can show Normal twice.
xprop -spy -id "$dialog" WM_STATE >"$work/wm_state" 2>/dev/null &
spy_pid=$!
states() { grep -o 'window state: [A-Za-z]*' "$work/wm_state" | cut -d ' ' -f 3 | tr '\n' ' '; }
spy_ready() { [ -n "$(states)" ]; }
iconified_then_back() { case "$(states)" in Normal\ ?*\ Normal\ ) return 0 ;; esac; return 1; }
wait_until "$wait_limit" spy_ready || fail "no WM_STATE on the dialog"
xdotool windowminimize "$dialog"
wait_until "$wait_limit" iconified_then_back || fail "the dialog went through the states $(states)"
kill "$spy_pid"
spy_pid=""
both_viewable() { viewable "$dialog" && viewable "$window"; }
wait_until "$wait_limit" both_viewable
viewable "$dialog" || fail "the iconified dialog did not come back"
viewable "$window" || fail "the main window stayed iconified"
# "Annuler" ends the dialog; the editor then closes as usual.
wait_for_window_settled "$dialog" centred "$dialog" "$window" || fail "the dialog keeps moving"
inside_origin "$dialog"
xdotool mousemove $((origin_x + 204 + 44)) $((origin_y + 26 + 12)) click 1
wait_for_windows 1 "new-map dialog did not close on Annuler"
close_window
expect_exit_zero "close after the new-map dialog"
echo "editor end-to-end: all checks passed"
