#!/usr/bin/env bash
# Peak memory of the editor with a 255 x 255 map open at x3, grid on.
# Makes a working folder with the demo tile sheet and a 255 x 255 map, then:
#  1. runs tessellor-memory-probe (the editor's start-up, the map opened from
#     the command line, Zoom*3 and Grid through the event queue) on Qt's
#     offscreen platform;
#  2. when Xvfb, openbox and xdotool are installed, runs the real tessellor
#     binary under Xvfb, chooses Tools > Zoom*3 with the keyboard and reads
#     VmHWM from /proc/PID/status.
# Usage: bench/measure_memory.sh [BUILD_DIR]   (default: build-bench)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build-bench}" && pwd)
probe=$build/bench/tessellor-memory-probe
editor=$build/app/tessellor
view_bytes=$((6120 * 6120 * 3))

source "$here/scratch_session.sh"
python3 - "$work/map/big.map" <<'PY'
import struct, sys
side = 255
cells = b"".join(struct.pack("<i", (x * 7 + y * 3) % 75) for y in range(side) for x in range(side))
with open(sys.argv[1], "wb") as f:
    f.write(b"big\r\n" + struct.pack("<ii", side, side) + cells)
PY

echo "== tessellor-memory-probe (offscreen)"
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$probe" map/big.map

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v openbox >/dev/null; then
  echo "== real editor under Xvfb: skipped (needs Xvfb, openbox and xdotool)"
  exit 0
fi
echo "== tessellor under Xvfb"
start_display
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$editor" map/big.map &
editor_pid=$!
pids+=("$editor_pid")
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tessellor v0\.1$' | head -n 1)
sleep 1
status_kb() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$editor_pid/status"; }
rss_x1=$(($(status_kb VmRSS) * 1024))
# Tools menu: the first menu, then Right. Up from the top (or from nothing
# chosen) reaches the last item, Screenshot; two more reach Zoom*3 past Grid
# and the separator.
origin_x=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
origin_y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
xdotool mousemove $((origin_x + 12)) $((origin_y + 10)) click 1
sleep 0.5
xdotool key Right; sleep 0.3
for _ in 1 2 3; do xdotool key Up; sleep 0.2; done
xdotool key Return
sleep 3
hwm=$(($(status_kb VmHWM) * 1024))
rss_x3=$(($(status_kb VmRSS) * 1024))
python3 - "$view_bytes" "$rss_x1" "$rss_x3" "$hwm" <<'PY'
import sys
view, rss_x1, rss_x3, hwm = (int(v) for v in sys.argv[1:])
for label, value in (("view", view), ("VmRSS at x1", rss_x1), ("VmRSS at x3", rss_x3),
                     ("VmHWM", hwm)):
    print("%-15s %12d bytes %8.1f MiB" % (label, value, value / 1048576))
print("%-15s %12.2f" % ("VmHWM / view", hwm / view))
PY
if [ "$rss_x3" -lt "$view_bytes" ]; then
  echo "the editor did not reach x3 (Zoom*3 not chosen?)" >&2
  exit 1
fi
