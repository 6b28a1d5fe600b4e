#!/usr/bin/env bash
# Peak memory of the editor with a 255 x 255 map and with a 1024 x 1024 map
# open at x3, grid on for the probe, beside Tiled's peak on the same 255 x 255
# map. Makes a working folder with the demo tile sheet and the maps
# (bench/write_maps.py), then:
#  1. runs tessellor-memory-probe (the editor's start-up, the map opened from
#     the command line, Zoom*3 and Grid through the event queue) on Qt's
#     offscreen platform, for both maps;
#  2. when Xvfb, openbox and xdotool are installed, starts one display and on
#     it runs the real tessellor binary on each map, chooses Tools > Zoom*3
#     with the keyboard, and runs Tiled on the same 255 x 255 map (as TMX)
#     zoomed in to 300 %; VmHWM is read from /proc/PID/status of each.
# Usage: bench/measure_memory.sh [BUILD_DIR]   (default: build-bench)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build-bench}" && pwd)
probe=$build/bench/tessellor-memory-probe
editor=$build/app/tessellor
cli=$build/cli/tessellor-cli

source "$here/scratch_session.sh"
"$here/write_maps.py" "$work" "$cli"

for map in big huge; do
  echo "== tessellor-memory-probe map/$map.map (offscreen)"
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$probe" "map/$map.map"
done

for tool in Xvfb xdotool openbox tiled import; do
  if ! command -v "$tool" >/dev/null; then
    echo "== real editor and Tiled under Xvfb: skipped (needs Xvfb, openbox, xdotool, tiled, import)"
    exit 0
  fi
done
start_display
mkdir -p "$work/config"
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb

status_kb() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }
window_shot() { import -window "$1" -depth 8 rgb:- 2>/dev/null | md5sum; }
# Waits until process $1 holds at least $2 bytes, for at most a minute.
wait_for_rss() {
  for _ in $(seq 600); do
    [ "$(($(status_kb "$1" VmRSS) * 1024))" -ge "$2" ] && return 0
    sleep 0.1
  done
  echo "process $1 never held $2 bytes" >&2
  return 1
}

# Process $1, whose window is $2, zoomed by the command that follows: prints
# "VmRSS-before VmHWM VmRSS-after" once it has settled, and ends the process;
# fails when the window did not change.
measure_zoom() {
  local pid=$1 window=$2 rss before
  shift 2
  rss=$(($(status_kb "$pid" VmRSS) * 1024))
  before=$(window_shot "$window")
  "$@"
  sleep 3
  if [ "$(window_shot "$window")" = "$before" ]; then
    echo "the window of $pid did not change: not zoomed?" >&2
    exit 1
  fi
  echo "$rss $(($(status_kb "$pid" VmHWM) * 1024)) $(($(status_kb "$pid" VmRSS) * 1024))"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# Tools menu: the first menu, then Right; from nothing chosen, the sixth Down
# reaches Zoom*3 past Pen, Square, Fill, Zoom*1 and Zoom*2.
choose_zoom3() {
  local origin_x origin_y
  origin_x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  origin_y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  xdotool mousemove $((origin_x + 12)) $((origin_y + 10)) click 1
  sleep 0.5
  xdotool key Right; sleep 0.3
  for _ in 1 2 3 4 5 6; do xdotool key Down; sleep 0.2; done
  xdotool key Return
  xdotool mousemove $((origin_x + 400)) $((origin_y + 490))
}

# Tiled's zoom goes from 100 % to 150, 200 and 300 %.
zoom_tiled_in() {
  for _ in 1 2 3; do xdotool key --window "$1" ctrl+equal; sleep 0.5; done
}

# The editor on map/$1.map, once it holds the map image of its $2 x $2 cells,
# zoomed to x3.
measure_editor() {
  "$editor" "map/$1.map" &
  local pid=$! window
  pids+=("$pid")
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tessellor v0\.1$' | head -n 1)
  wait_for_rss "$pid" $(($2 * 8 * $2 * 8 * 3))
  sleep 2
  measure_zoom "$pid" "$window" choose_zoom3 "$window"
}

# Tiled on map/big.tmx, zoomed to 300 %.
measure_tiled() {
  tiled map/big.tmx >/dev/null 2>&1 &
  local pid=$! window
  pids+=("$pid")
  window=$(timeout 60 xdotool search --sync --onlyvisible --name 'big\.tmx' | head -n 1)
  sleep 3
  measure_zoom "$pid" "$window" zoom_tiled_in "$window"
}

echo "== tessellor and Tiled under Xvfb, one display"
measure_editor big 255 >"$work/big.out"
measure_editor huge 1024 >"$work/huge.out"
measure_tiled >"$work/tiled.out"
# shellcheck disable=SC2046
python3 - $(cat "$work/big.out" "$work/huge.out" "$work/tiled.out") <<'PY'
import sys
v = [int(a) / 1048576 for a in sys.argv[1:]]
rows = (("tessellor 255 x 255", v[0:3]), ("tessellor 1024 x 1024", v[3:6]),
        ("Tiled 255 x 255", v[6:9]))
print("%-22s %14s %10s %14s" % ("", "VmRSS x1/100%", "VmHWM", "VmRSS x3/300%"))
for label, (x1, hwm, x3) in rows:
    print("%-22s %10.1f MiB %6.1f MiB %10.1f MiB" % (label, x1, hwm, x3))
map_image = 8192 * 8192 * 3 / 1048576
print("255 x 255 peak / Tiled's peak        %.2f" % (v[1] / v[7]))
print("1024 x 1024 peak - its mapImage      %.1f MiB (mapImage %.1f MiB)" % (v[4] - map_image, map_image))
PY
