#!/usr/bin/env bash
# Runs the real editor binary where it needs no window: --help and --version,
# also to a full disk, and a start without a display, which must end with one line on standard
# error naming the display and exit code 1.
# Usage: editor_without_display.sh EDITOR_BINARY
set -uo pipefail
editor=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the editor with the given environment settings and arguments; leaves
# the exit code in $code and the outputs in $work/out and $work/err.
run() {
  local settings=()
  while [ "$1" != "--" ]; do settings+=("$1"); shift; done
  shift
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "${settings[@]}" timeout 60 "$editor" "$@" \
    >"$work/out" 2>"$work/err")
  code=$?
}

# option | expected exit | standard output must match
while IFS='|' read -r option expected pattern; do
  run QT_QPA_PLATFORM=xcb -- "$option"
  [ "$code" -eq "$expected" ] || fail "$option: exit code $code"
  grep -Eq "$pattern" "$work/out" || fail "$option: output $(cat "$work/out")"
  [ -s "$work/err" ] && fail "$option: wrote to standard error: $(cat "$work/err")"
done <<'CASES'
--help|0|^Usage: tessellor \[MAP\]
--help|0|^  Ctrl\+Z +undo
--help|0|^  Ctrl\+Shift\+Z, Ctrl\+Y +redo
--help|0|^  Ctrl\+wheel on the map +zoom
--version|0|^tessellor [0-9]+\.[0-9]+$
CASES

# An answer that cannot be written (a full disk) fails with its reason.
for option in --help --version; do
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$editor" "$option" >/dev/full 2>"$work/err")
  code=$?
  [ "$code" -eq 1 ] || fail "$option to a full disk: exit code $code"
  grep -Fxq "tessellor: standard output: cannot write: No space left on device" "$work/err" ||
    fail "$option to a full disk: standard error $(cat "$work/err")"
done

# DISPLAY setting | the display named in the message
while IFS='|' read -r setting named; do
  run QT_QPA_PLATFORM=xcb $setting -- map/none.map
  [ "$code" -eq 1 ] || fail "$setting: exit code $code"
  lines=$(wc -l <"$work/err")
  [ "$lines" -eq 1 ] || fail "$setting: $lines lines on standard error: $(cat "$work/err")"
  grep -Fq "cannot open display $named" "$work/err" || fail "$setting: message $(cat "$work/err")"
done <<'CASES'
QT_QPA_PLATFORM=xcb|(DISPLAY is not set)
DISPLAY=:987|":987"
CASES

[ "$failures" -eq 0 ] || exit 1
echo "editor without a display: all checks passed"
