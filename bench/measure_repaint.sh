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

if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
  echo "needs Xvfb and openbox" >&2
  exit 1
fi
source "$here/scratch_session.sh"
python3 - "$work/map/big.map" "$side" <<'PY'
import random, struct, sys
side = int(sys.argv[2])
pick = random.Random(1)
cells = b"".join(struct.pack("<i", pick.randrange(75)) for _ in range(side * side))
with open(sys.argv[1], "wb") as f:
    f.write(b"big\r\n" + struct.pack("<ii", side, side) + cells)
PY
start_display
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$probe" map/big.map
