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

source "$root/tests/support/x_session.sh"
start_display() {
  start_x_session "$work" || { echo "Xvfb with openbox did not start" >&2; exit 1; }
  pids+=("$xvfb_pid" "$wm_pid")
}
