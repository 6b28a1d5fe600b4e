#!/usr/bin/env bash
# Builds the editor and starts it on the village map, unless another map is
# given, in build/demo: a working copy of demo/ made the first time, so that
# painting and saving leave the repository's demo files as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target tessellor
work=$root/build/demo
if [ ! -d "$work" ]; then
  # Copied aside and renamed, so an interrupted copy is never taken for one.
  rm -rf "$work.partial"
  cp -R "$root/demo" "$work.partial"
  mv "$work.partial" "$work"
fi
cd "$work"
exec "$root/build/app/tessellor" "${@:-map/village.map}"
