#!/usr/bin/env bash
# The time from the end of a write of tiles/tiles.bmp to the new tiles on
# screen, for a 255 x 255 map of random tiles of the demo sheet, measured by
# tessellor-reload-probe under Xvfb with openbox.
# Usage: bench/measure_reload.sh [BUILD_DIR] [SIDE] [ROUNDS]   (default: build-bench, 255, 21)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build-bench}" && pwd)
side=${2:-255}
rounds=${3:-21}
probe=$build/bench/tessellor-reload-probe

source "$here/scratch_session.sh"
write_random_map "$work/map/random.map" random "$side"
start_display
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$probe" map/random.map "$rounds"
