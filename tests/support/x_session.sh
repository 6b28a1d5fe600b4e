# Sourced by the scripts that need a display of their own (the end-to-end
# tests, the guide's screenshots, the measurements): start_x_session and
# stop_x_session, wait_until for the conditions they wait for on the display,
# find_window, wait_for_window, wait_for_window_settled, window_box and
# read_window;
# make_end_to_end_folder for the end-to-end tests' scratch folder.

# wait_until [-p PID] SECONDS COMMAND...: runs COMMAND every tenth of a second
# until it succeeds. Returns 0 then, 1 once SECONDS have passed, and 2 as soon
# as the process PID, when given, has ended.
wait_until() {
  local pid=""
  if [ "$1" = -p ]; then
    pid=$2
    shift 2
  fi
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ -n "$pid" ] && process_ended "$pid" && return 2
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Whether the process PID has ended.
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# wait_for_window_settled ID [CONDITION...]: waits until the window ID, framed
# by the window manager, is where it stays: a program may move its window once
# it is framed. That is when CONDITION (where the program puts it) holds, or
# else once the window has stayed at the same place for ten looks in a row, a
# tenth of a second apart. Returns 1 when it keeps moving.
wait_for_window_settled() {
  x_session_place=""
  x_session_looks=0
  wait_until "$wait_limit" x_session_window_settled "$@"
}

x_session_window_settled() {
  local id=$1 now
  shift
  xprop -id "$id" _NET_FRAME_EXTENTS | grep -q '=' || return 1
  [ $# -gt 0 ] && "$@" && return 0
  now=$(xwininfo -id "$id" | grep 'Absolute upper-left')
  if [ "$now" != "$x_session_place" ]; then
    x_session_place=$now
    x_session_looks=0
    return 1
  fi
  x_session_looks=$((x_session_looks + 1))
  [ "$x_session_looks" -ge 10 ]
}

# find_window PATTERN: whether the name of a visible window matches the regular
# expression PATTERN; sets found_window to its id. A search that meets a window
# going away fails at times, so callers look again: wait_for_window PATTERN
# does until one comes, and returns 1 when none does.
wait_for_window() { wait_until "$wait_limit" find_window "$1"; }

find_window() {
  found_window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  [ -n "$found_window" ]
}

# Prints "X Y WIDTH HEIGHT" of a window on the screen; with "frame", of the
# window manager's frame around it.
window_box() {
  local id=$1 info parent rootId
  if [ "${2:-}" = frame ]; then
    while :; do
      info=$(xwininfo -tree -id "$id")
      parent=$(sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
      rootId=$(sed -n 's/.*Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
      [ "$parent" = "$rootId" ] && break
      id=$parent
    done
  fi
  xwininfo -id "$id" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# How long a script waits for any one condition on its display, each step of
# start_x_session included: a loaded machine running a sanitizer build can
# take tens of seconds where an idle one takes a tenth.
wait_limit=60

# start_x_session FOLDER starts Xvfb (a 1280 x 1024 screen) on a free display
# and openbox on it, exports DISPLAY, sets xvfb_pid and wm_pid for the
# caller's clean-up, and returns 0 once the window manager runs. FOLDER
# receives the display number (FOLDER/display) and what each program wrote on
# standard error (FOLDER/xvfb-N.stderr, FOLDER/xdpyinfo-N.stderr,
# FOLDER/openbox-N.stderr for attempt N). When a step fails, it says on
# standard error which one and why, with the last lines of those files, and
# tries once more with a new Xvfb on a new display; it returns 1 when that
# fails too.
start_x_session() {
  local folder=$1 attempt held=""
  for attempt in 1 2; do
    if x_session_attempt "$folder" "$attempt" "$held"; then
      return 0
    fi
    x_session_report "$attempt"
    x_session_end "$wm_pid"
    # The failed server keeps its display until the next one has taken
    # another, which is then a new one.
    held=$xvfb_pid
    wm_pid=""
    xvfb_pid=""
    [ "$attempt" = 1 ] && echo "x_session: trying again with a new Xvfb on a new display" >&2
  done
  x_session_end "$held"
  return 1
}

# read_window ID [IMPORT_OPTION...] OUT: writes the pixels of window ID, 8 bits
# a channel, to OUT (an ImageMagick output such as rgb:-). A display that stops
# answering fails it after a while instead of holding the test until ctest
# ends it.
read_window() {
  local window=$1
  shift
  timeout 20 import -window "$window" -depth 8 "$@" 2>/dev/null
}

# Makes the scratch folder of an end-to-end test, `work`. At exit the editor
# (editor_pid) and the process spy_pid, when set, are stopped, the X session
# ended and the folder removed.
make_end_to_end_folder() {
  work=$(mktemp -d)
  trap remove_end_to_end_folder EXIT
}

remove_end_to_end_folder() {
  [ -n "${editor_pid:-}" ] && kill "$editor_pid" 2>/dev/null
  [ -n "${spy_pid:-}" ] && kill "$spy_pid" 2>/dev/null
  stop_x_session
  rm -rf "$work"
}

# Ends what start_x_session started, as much of it as came up.
stop_x_session() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  return 0  # a caller's clean-up under set -e goes on
}

# One start of Xvfb and openbox. The server of a failed attempt, HELD, is
# ended once the new one has taken a display or failed to. On failure, sets
# x_session_failure to the step that failed and why.
x_session_attempt() {
  local folder=$1 attempt=$2 held=$3 status=0
  local xvfb_log=$folder/xvfb-$attempt.stderr wm_log=$folder/openbox-$attempt.stderr
  wm_pid=""
  : >"$folder/display"
  # -displayfd: the server takes the first free display and writes its number
  # once it takes connections. -noreset: without it the server resets when its
  # first client (xdpyinfo below) leaves, and drops a window manager that
  # connects meanwhile.
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp \
    3>"$folder/display" >/dev/null 2>"$xvfb_log" &
  xvfb_pid=$!
  wait_until -p "$xvfb_pid" "$wait_limit" test -s "$folder/display" || status=$?
  x_session_end "$held"
  if [ "$status" != 0 ]; then
    x_session_fail "Xvfb did not start" "$status" "$xvfb_pid" "it took no display"
    x_session_logs=("$xvfb_log")
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$folder/display")"
  wait_until -p "$xvfb_pid" "$wait_limit" xdpyinfo >/dev/null 2>"$folder/xdpyinfo-$attempt.stderr" ||
    status=$?
  if [ "$status" != 0 ]; then
    x_session_fail "Xvfb on display $DISPLAY did not answer xdpyinfo" "$status" "$xvfb_pid" "no answer"
    x_session_logs=("$xvfb_log" "$folder/xdpyinfo-$attempt.stderr")
    return 1
  fi
  openbox >/dev/null 2>"$wm_log" &
  wm_pid=$!
  # openbox announces itself on the root window once it manages the screen.
  wait_until -p "$wm_pid" "$wait_limit" x_session_wm_announced || status=$?
  if [ "$status" != 0 ]; then
    x_session_fail "openbox did not start on display $DISPLAY" "$status" "$wm_pid" \
      "it did not announce itself"
    x_session_logs=("$wm_log" "$xvfb_log")
    return 1
  fi
}

x_session_wm_announced() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Sets x_session_failure to STEP and why a wait_until on the work of process
# PID failed: its exit status when it ended (STATUS 2), else SILENCE (what did
# not happen) and for how long. Not in a subshell: only this shell can wait
# for PID.
x_session_fail() {
  local step=$1 status=$2 pid=$3 silence=$4 code=0
  if [ "$status" = 2 ]; then
    wait "$pid" || code=$?
    x_session_failure="$step: it ended with exit status $code"
  else
    x_session_failure="$step: $silence within $wait_limit seconds"
  fi
}

# Says on standard error what failed in attempt ATTEMPT, with the last lines
# of the files of x_session_logs.
x_session_report() {
  local attempt=$1 log
  echo "x_session: attempt $attempt of 2: $x_session_failure" >&2
  for log in "${x_session_logs[@]}"; do
    if [ -s "$log" ]; then
      echo "x_session: the last lines of $log:" >&2
      tail -n 10 "$log" | sed 's/^/  /' >&2
    else
      echo "x_session: $log is empty" >&2
    fi
  done
}

# Ends the process PID of a failed attempt, if any, and waits until it has
# gone.
x_session_end() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null
  wait_until 10 process_ended "$1" || kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  return 0
}
