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

source "$here/scratch_session.sh"
write_random_map "$work/map/big.map" big "$side"
start_display
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$probe" map/big.map
