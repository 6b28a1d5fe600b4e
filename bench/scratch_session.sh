# Sourced by the measurement scripts (after setting `root`): a scratch working
# folder holding the demo tile sheet and an empty map folder, made the current
# folder and removed at exit together with every process listed in `pids`;
# start_display starts Xvfb with openbox on a free display and exports DISPLAY;
# write_random_map writes a map of random demo tiles.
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
  if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
    echo "needs Xvfb and openbox" >&2
    exit 1
  fi
  start_x_session "$work" || { echo "Xvfb with openbox did not start" >&2; exit 1; }
  pids+=("$xvfb_pid" "$wm_pid")
}

# write_random_map FILE NAME SIDE: a SIDE x SIDE map named NAME whose cells are
# demo tiles picked at random, the same ones at every run.
write_random_map() {
  python3 - "$1" "$2" "$3" <<'PY'
import random, struct, sys
side = int(sys.argv[3])
pick = random.Random(1)
cells = b"".join(struct.pack("<i", pick.randrange(75)) for _ in range(side * side))
with open(sys.argv[1], "wb") as f:
    f.write(sys.argv[2].encode() + b"\r\n" + struct.pack("<ii", side, side) + cells)
PY
}
