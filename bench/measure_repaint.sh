#!/usr/bin/env bash
# Gaps between the editor's repaints during a long screenshot: a 1024 x 1024
# map of random tiles of the demo sheet (a 8192 x 8192 picture), written by
# tessellor-repaint-probe under Xvfb with openbox.
# Usage: bench/measure_repaint.sh [BUILD_DIR] [SIDE]   (default: build-bench, 1024)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build-bench}" && pwd)
side=${2:-1024}
probe=$build/bench/tessellor-repaint-probe

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/tiles" "$work/map"
cp "$root/demo/tiles/tiles.bmp" "$work/tiles/"
python3 - "$work/map/big.map" "$side" <<'PY'
import random, struct, sys
side = int(sys.argv[2])
pick = random.Random(1)
cells = b"".join(struct.pack("<i", pick.randrange(75)) for _ in range(side * side))
with open(sys.argv[1], "wb") as f:
    f.write(b"big\r\n" + struct.pack("<ii", side, side) + cells)
PY
cd "$work"

if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
  echo "needs Xvfb and openbox" >&2
  exit 1
fi
display=":$((500 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$probe" map/big.map
