# Sourced by the scripts that need a display of their own (the end-to-end
# tests, the guide's screenshots, the measurements). start_x_session FOLDER
# starts Xvfb on a free display (it writes the number into FOLDER/display once
# it is ready) and openbox on it, exports DISPLAY, sets xvfb_pid and wm_pid for
# the caller's clean-up, and returns once the window manager runs; it returns 1
# when either does not come up within a minute (a loaded machine can take
# more than ten seconds).
start_x_session() {
  local folder=$1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 600); do [ -s "$folder/display" ] && break; sleep 0.1; done
  [ -s "$folder/display" ] || return 1
  export DISPLAY=":$(head -n 1 "$folder/display")"
  xdpyinfo >/dev/null 2>&1 || return 1
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  # openbox announces itself on the root window once it manages the screen.
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  return 1
}

# Ends what start_x_session started, as much of it as came up.
stop_x_session() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  return 0  # a caller's clean-up under set -e goes on
}
