# Sourced after x_session.sh by the end-to-end scripts that drive the real
# editor's window in a session of start_x_session. The script defines fail
# MESSAGE, and sets `editor` (the binary) and `work` (a scratch folder, the
# editor's standard error goes to $work/stderr); start_editor sets editor_pid
# and window. Every step waits for the condition it needs, up to wait_limit.

# This folder, found before the test leaves the folder it was started in.
editor_window_support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Where a test keeps what it needs to show a failure: the folder that ctest
# names in TESSELLOR_TEST_ARTIFACTS, which outlives the test's scratch folder.
test_artifacts=${TESSELLOR_TEST_ARTIFACTS:-${TMPDIR:-/tmp}/tessellor-test-artifacts/$(basename "$0" .sh)}

# Opens the test: an empty artifacts folder, the scratch folder, the X session
# in it, and the editor's platform and a silent sound for every editor
# started. The windows' pixels go to the server without shared memory: under
# Xvfb on a loaded machine, making a shared segment fails now and then and
# breaks the editor's X connection.
begin_editor_end_to_end() {
  rm -rf "$test_artifacts"
  make_end_to_end_folder
  start_x_session "$work" || fail "Xvfb with openbox did not start"
  export QT_QPA_PLATFORM=xcb QT_XCB_NO_MITSHM=1 SDL_AUDIODRIVER=dummy
}

# Starts the editor with the given arguments and waits for its window; its
# standard error goes to $work/stderr.
start_editor() {
  "$editor" "$@" 2>"$work/stderr" &
  editor_pid=$!
  wait_until -p "$editor_pid" "$wait_limit" find_window '^Tessellor v0\.1$' ||
    fail_with_editor "editor window not found"
  window=$found_window
  # The editor centres its window once the window manager has framed it:
  # wait until the window is there.
  wait_for_window_settled "$window" centred "$window" || fail "the editor window keeps moving"
}

# Whether the frame of window ID is centred on the screen, or on the frame of
# window OWNER, as the editor places its windows.
# Usage: centred ID [OWNER]
centred() {
  local x y w h ox=0 oy=0 ow=1280 oh=1024
  read -r x y w h < <(window_box "$1" frame)
  [ $# -gt 1 ] && read -r ox oy ow oh < <(window_box "$2" frame)
  [ "$x" -eq $((ox + (ow - w) / 2)) ] && [ "$y" -eq $((oy + (oh - h) / 2)) ]
}

# Fails with MESSAGE and what the editor shows and says: whether it runs, the
# names of the visible windows, its standard error.
fail_with_editor() {
  local state="the editor runs"
  if process_ended "$editor_pid"; then
    wait "$editor_pid"
    state="the editor ended with exit status $?"
    editor_pid=""
  fi
  local names
  names=$(for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    printf '"%s" ' "$(xdotool getwindowname "$w" 2>/dev/null)"
  done)
  fail "$1: $state; visible windows: $names; its standard error: $(cat "$work/stderr")"
}

# Waits for the editor to end and checks its exit code.
# Usage: expect_exit CODE WHAT
expect_exit() {
  wait_until "$wait_limit" process_ended "$editor_pid" || fail "editor still running: $2"
  wait "$editor_pid"
  local code=$?
  editor_pid=""
  [ "$code" -eq "$1" ] || fail "exit code $code instead of $1: $2"
}

# Makes the window the active one, as a click on it would.
activate_window() { timeout "$wait_limit" xdotool windowactivate --sync "$1" >/dev/null 2>&1; }

# Menus and message boxes are windows of their own: each step waits for the
# editor's windows to come and go instead of guessing how long it takes.
# Usage: wait_for_windows COUNT MESSAGE
wait_for_windows() {
  wait_until "$wait_limit" windows_shown "$1" || fail "$2"
}
windows_shown() { [ "$(xdotool search --onlyvisible --class tessellor 2>/dev/null | wc -l)" -eq "$1" ]; }

# The inside of a window on the screen (xdotool's own geometry counts the
# frame twice under a reparenting window manager).
inside_origin() {
  origin_x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  origin_y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
}

# Types LETTER into an open menu until CONDITION holds: a menu that has just
# been mapped may not hold the keyboard yet, and the letter is then lost. The
# letter is typed again when nothing has happened for a while, until the
# usual limit has passed.
# Usage: type_into_menu LETTER CONDITION...
type_into_menu() {
  local letter=$1 popup deadline=$((SECONDS + wait_limit))
  shift
  while ((SECONDS < deadline)); do
    # The letter goes to the window with the input focus: give it to the
    # newest of the editor's windows (the menu), whatever the grab did.
    popup=$(xdotool search --onlyvisible --class tessellor 2>/dev/null | tail -n 1)
    [ -n "$popup" ] && xdotool windowfocus "$popup" >/dev/null 2>&1
    xdotool key "$letter"
    wait_until 5 "$@" && return 0
  done
  fail "typing $letter into the menu did not make \"$*\" true (windows: $(for w in $(xdotool search --onlyvisible --class tessellor); do xdotool getwindowname "$w"; xwininfo -id "$w" | grep -E "Absolute|Width|Height"; done | tr '\n' ','))"
}

# Opens the menu whose title lies at X in the menu bar and types LETTER until
# CONDITION holds (by default, until the menu has closed).
# Usage: choose_from_menu X LETTER [CONDITION...]
choose_from_menu() {
  local x=$1 letter=$2
  shift 2
  [ $# -gt 0 ] || set -- windows_shown 1
  # Letters go to the focused window: a new window may not have the focus yet.
  activate_window "$window"
  inside_origin "$window"
  xdotool mousemove $((origin_x + x)) $((origin_y + 10)) click 1
  wait_for_windows 2 "menu did not open"
  type_into_menu "$letter" "$@"
}

# Whether the window captures EXPECTED and ACTUAL (raw RGB of the editor's
# window) agree in PARTS, a comma-separated list of toolbar (with the menu
# bar), palette, map and status (the status bar). With "explain" as a fourth
# argument, says where they differ and keeps both pictures as PNG in
# test_artifacts.
# Usage: window_parts_equal EXPECTED ACTUAL PARTS [explain]
window_parts_equal() {
  local keep=()
  window_size
  [ "${4:-}" = explain ] && keep=("$test_artifacts")
  python3 "$editor_window_support/compare_window.py" "$1" "$2" "$window_width" "$window_height" "$3" "${keep[@]}"
}

# The inside size of the window, in window_width and window_height.
window_size() {
  window_width=$(xwininfo -id "$window" | sed -n 's/.*Width: *//p')
  window_height=$(xwininfo -id "$window" | sed -n 's/.*Height: *//p')
}

# The map area's pixels, right of the palette, below the toolbar and above the
# status bar, into FILE as raw RGB ("-": standard output); its width and
# height in map_area_size.
capture_map_area() {
  window_size
  map_area_size="$((window_width - 46)) $((window_height - 90))"
  read_window "$window" -crop "$((window_width - 46))x$((window_height - 90))+46+60" rgb:"$1"
}

# How many pixels of the map area have COLOUR, in hex ("ff 00 ff").
count_map_colour() {
  capture_map_area - | od -A n -v -t x1 -w3 | grep -c "^ $1\$"
}

# Moves the pointer onto the map canvas, to the cell at the middle of the map
# area (on the centred canvas of a 12 x 8 map whatever the menu bar's height),
# in two steps: the first enters the canvas, the second moves on it. When the
# editor reads them late, the two can reach it as one entry, which writes no
# status text: what a test captures after this must not depend on the status
# bar.
point_at_map() {
  inside_origin "$window"
  xdotool mousemove --sync $((origin_x + 46 + 376)) $((origin_y + 24 + 28 + 214))
  xdotool mousemove --sync $((origin_x + 46 + 378)) $((origin_y + 24 + 28 + 216))
}
