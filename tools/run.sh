#!/usr/bin/env bash
# Builds the editor and starts it in the demo working folder, on the village map
# unless another map is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target tessellor
cd "$root/demo"
exec "$root/build/app/tessellor" "${@:-map/village.map}"
