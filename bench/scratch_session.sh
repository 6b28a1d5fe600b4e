# Sourced by the measurement scripts (after setting `root`): a scratch working
# folder holding the demo tile sheet and an empty map folder, made the current
# folder and removed at exit together with every process listed in `pids`;
# start_display starts Xvfb with openbox on a free display and exports DISPLAY.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/tiles" "$work/map"
cp "$root/demo/tiles/tiles.bmp" "$work/tiles/"
cd "$work"

start_display() {
  local display=":$((500 + RANDOM % 400))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}
