# Sourced by the end-to-end scripts that drive the real editor's window in a
# session of start_x_session. The script defines fail MESSAGE, and sets
# `editor` (the binary) and `work` (a scratch folder, the editor's standard
# error goes to $work/stderr); start_editor sets editor_pid and window.

# Starts the editor with the given arguments and waits for its window; its
# standard error goes to $work/stderr.
start_editor() {
  "$editor" "$@" 2>"$work/stderr" &
  editor_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tessellor v0\.1$' | head -n 1)
  [ -n "$window" ] || fail "editor window not found"
  # The editor centres its window once the window manager has framed it:
  # wait until the window stays where it is.
  local before="" now
  for _ in $(seq 50); do
    now=$(xwininfo -id "$window" | grep 'Absolute upper-left')
    [ -n "$before" ] && [ "$now" = "$before" ] && break
    before=$now
    sleep 0.2
  done
}

# Waits for the editor to end and checks its exit code.
expect_exit() {
  for _ in $(seq 100); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$editor_pid" 2>/dev/null && fail "editor still running: $2"
  wait "$editor_pid"
  local code=$?
  editor_pid=""
  [ "$code" -eq "$1" ] || fail "exit code $code instead of $1: $2"
}

# Menus and message boxes are windows of their own: each step waits for the
# editor's windows to come and go instead of guessing how long it takes.
wait_for_windows() {
  for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --class tessellor 2>/dev/null | wc -l)" -eq "$1" ] && return 0
    sleep 0.1
  done
  fail "$2"
}

# The inside of a window on the screen (xdotool's own geometry counts the
# frame twice under a reparenting window manager).
inside_origin() {
  origin_x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  origin_y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
}

# Types `letter` into an open menu until the editor's visible windows number
# `count`: a menu that has just been mapped may not hold the keyboard yet,
# and the letter is then lost.
type_into_menu() {
  local popup
  for _ in $(seq 10); do
    # The letter goes to the window with the input focus: give it to the
    # newest of the editor's windows (the menu), whatever the grab did.
    popup=$(xdotool search --onlyvisible --class tessellor 2>/dev/null | tail -n 1)
    [ -n "$popup" ] && xdotool windowfocus "$popup" >/dev/null 2>&1
    xdotool key "$1"
    for _ in $(seq 20); do
      [ "$(xdotool search --onlyvisible --class tessellor 2>/dev/null | wc -l)" -eq "$2" ] && return 0
      sleep 0.1
    done
  done
  fail "$3 (windows: $(for w in $(xdotool search --onlyvisible --class tessellor); do xdotool getwindowname "$w"; xwininfo -id "$w" | grep -E "Absolute|Width|Height"; done | tr '\n' ','))"
}

# Opens the menu whose title lies at `x` in the menu bar and types a letter.
choose_from_menu() {
  # Letters go to the focused window: a new window may not have the focus yet.
  xdotool windowactivate --sync "$window" >/dev/null 2>&1
  inside_origin "$window"
  xdotool mousemove $((origin_x + $1)) $((origin_y + 10)) click 1
  wait_for_windows 2 "menu did not open"
  type_into_menu "$2" 1 "menu did not close on $2"
}
