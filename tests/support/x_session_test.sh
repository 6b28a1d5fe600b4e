#!/usr/bin/env bash
# Checks start_x_session against an Xvfb or an openbox that fails: each case
# puts a stand-in for one of them first on PATH (the other is the real one,
# run through a stand-in that only notes its process) and checks what the
# start returns, what it says on standard error, the logs it keeps and that
# no process of a failed attempt is left running.
# Usage: x_session_test.sh
set -uo pipefail
source "$(dirname "$0")/x_session.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $case: $*"; failures=$((failures + 1)); }

# Writes the stand-in $folder/bin/NAME: it notes its process in
# $folder/NAME.pids, then behaves as KIND says.
stand_in() {
  local name=$1 kind=$2 real body
  real=$(command -v "$name")
  case $kind in
    real) body="exec $real \"\$@\"" ;;
    exits) body="echo 'stand-in $name: cannot start' >&2; exit 1" ;;
    hangs) body="echo 'stand-in $name: hangs' >&2; exec sleep 600" ;;
    # Fails on its first run only, then runs the real program.
    once) body="[ -e $folder/ran ] || { : >$folder/ran; echo 'stand-in $name: first run fails' >&2; exit 1; }
exec $real \"\$@\"" ;;
  esac
  printf '#!/bin/sh\necho $$ >>%s/%s.pids\n%s\n' "$folder" "$name" "$body" >"$folder/bin/$name"
  chmod +x "$folder/bin/$name"
}

# How many lines of FILE match the extended regular expression PATTERN.
count() { grep -cE -- "$2" "$1"; }

# Every process that a stand-in noted has ended.
expect_all_ended() {
  local pid
  for pid in $(cat "$folder"/*.pids); do
    wait_until "$wait_limit" process_ended "$pid" || fail "process $pid still runs"
  done
}

# Xvfb | openbox | step limit (s) | result | the reason given for each failed attempt | the stand-in's line
# The limit of a case with a program that hangs applies to the real program's
# steps too: it leaves a busy machine (a build beside the tests) time to start
# a real Xvfb.
cases=(
  "exits|real|60|1|Xvfb did not start: it ended with exit status 1|stand-in Xvfb: cannot start"
  "hangs|real|10|1|Xvfb did not start: it took no display within 10 seconds|stand-in Xvfb: hangs"
  "real|exits|60|1|openbox did not start on display :[0-9]+: it ended with exit status 1|stand-in openbox: cannot start"
  "real|hangs|10|1|openbox did not start on display :[0-9]+: it did not announce itself within 10 seconds|stand-in openbox: hangs"
  "once|real|60|0|Xvfb did not start: it ended with exit status 1|stand-in Xvfb: first run fails"
)
for row in "${cases[@]}"; do
  IFS='|' read -r xvfb wm limit result reason line <<<"$row"
  case="Xvfb $xvfb, openbox $wm"
  failed_before=$failures
  folder=$work/$xvfb-$wm
  mkdir -p "$folder/bin"
  : >"$folder/Xvfb.pids"
  : >"$folder/openbox.pids"
  stand_in Xvfb "$xvfb"
  stand_in openbox "$wm"
  (
    PATH=$folder/bin:$PATH
    wait_limit=$limit
    start_x_session "$folder"
    code=$?
    echo "$code" >"$folder/result"
    # A session that came up is usable, then ended by its owner.
    if [ "$code" = 0 ]; then
      xdpyinfo >/dev/null 2>&1 && : >"$folder/usable"
      stop_x_session
    fi
  ) 2>"$folder/stderr"
  err=$folder/stderr

  [ "$(cat "$folder/result")" = "$result" ] || fail "returned $(cat "$folder/result") instead of $result"
  [ "$(count "$err" "^x_session: attempt 1 of 2: $reason\$")" = 1 ] || fail "no reason for attempt 1"
  [ "$(count "$err" "^x_session: trying again with a new Xvfb on a new display\$")" = 1 ] ||
    fail "did not say once that it tried again"
  [ "$(count "$err" "^  $line\$")" = $((1 + result)) ] || fail "the stand-in's standard error is not shown"
  if [ "$result" = 1 ]; then
    [ "$(count "$err" "^x_session: attempt 2 of 2: $reason\$")" = 1 ] || fail "no reason for attempt 2"
    # The second attempt took another display than the first.
    case $reason in *"on display"*)
      displays=$(sed -nE 's/^x_session: attempt . of 2: .* display (:[0-9]+): .*/\1/p' "$err" | sort -u | wc -l)
      [ "$displays" = 2 ] || fail "both attempts on the same display" ;;
    esac
  else
    [ "$(count "$err" "attempt 2")" = 0 ] || fail "a second attempt failed"
    [ -e "$folder/usable" ] || fail "the display does not answer"
  fi
  # The logs stay in the folder.
  [ "$(grep -l -x -- "$line" "$folder"/*-1.stderr)" != "" ] || fail "no log of attempt 1 holds the stand-in's line"
  expect_all_ended
  [ "$failures" = "$failed_before" ] || { echo "--- standard error of the start:"; cat "$err"; }
done
[ "$failures" = 0 ] || exit 1
echo "x_session: all checks passed"
