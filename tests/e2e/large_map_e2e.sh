#!/usr/bin/env bash
# Drives the real editor under Xvfb with a window manager on a 1024 x 1024
# map: two notches of Ctrl+wheel to x3, the mouse wheel down and (with Shift)
# sideways to the bottom-right corner. The map area must then show exactly
# the corner of the map's 1:1 picture (from tessellor-cli png) enlarged three
# times; a click there paints the last cell, and Save writes it, every other
# cell as it was.
# Usage: large_map_e2e.sh EDITOR_BINARY CLI_BINARY DEMO_FOLDER
set -uo pipefail
source "$(dirname "$0")/../support/x_session.sh"
source "$(dirname "$0")/../support/editor_window.sh"
editor=$1
cli=$2
demo=$3
fail() { echo "FAIL: $*"; exit 1; }
begin_editor_end_to_end
mkdir -p "$work/tiles" "$work/map"
cp "$demo/tiles/tiles.bmp" "$work/tiles/"
cd "$work"

# Cells hold pseudo-random tiles, so that no part of the view repeats
# elsewhere, never tile 0, the tile the pen paints with at start. corner.map
# holds the last 40 x 24 cells of the same map, whose 1:1 picture is that of
# the big map's corner.
python3 - <<'PY'
import struct
def write(path, name, left, top, width, height):
    with open(path, "wb") as out:
        out.write(name + b"\r\n" + struct.pack("<ii", width, height))
        for y in range(top, top + height):
            out.write(b"".join(struct.pack("<i", (x * 73856093 ^ y * 19349663) % 74 + 1)
                               for x in range(left, left + width)))
write("map/huge.map", b"huge", 0, 0, 1024, 1024)
write("corner.map", b"corner", 1024 - 40, 1024 - 24, 40, 24)
PY
cp map/huge.map original.map
# The map's last 260 x 150 pixels at 1:1: enough for the whole map area at x3.
"$cli" png corner.map -o corner.png --tiles tiles/tiles.bmp || fail "tessellor-cli png"
convert corner.png -crop 260x150+60+42 +repage -depth 8 rgb:corner.rgb || fail "convert"

start_editor map/huge.map
inside_origin "$window"
width=$(xwininfo -id "$window" | sed -n 's/.*Width: *//p')
height=$(xwininfo -id "$window" | sed -n 's/.*Height: *//p')

# Two notches of Ctrl+wheel over the map zoom from x1 to x3. Then the wheel
# scrolls three cells, 72 pixels at x3, per notch: 400 notches go past the
# end of both 24,576-pixel scroll ranges. Sideways first: the last steps
# downwards each bring a strip of new cells into view. The editor reads the
# notches in the order they come.
activate_window "$window"
point_at_map
xdotool keydown ctrl click 4 click 4 keyup ctrl
xdotool keydown shift
xdotool click --repeat 400 --delay 2 5
xdotool keyup shift
xdotool click --repeat 400 --delay 2 5

# Finds the corner of the x3 view in the window and compares the whole map
# area with it; prints "X Y" of the area's bottom-right corner (exclusive) in
# the window when every pixel is right, or the reason on standard error.
check_corner() {
  read_window "$window" rgb:shot.rgb || return 1
  python3 - "$width" "$height" <<'PY'
import sys
width, height = int(sys.argv[1]), int(sys.argv[2])
shot = open("shot.rgb", "rb").read()
corner = open("corner.rgb", "rb").read()
cw, ch = 260, 150
# The x3 view of the corner: every map pixel a 3 x 3 block.
rows = []
for y in range(ch):
    line = corner[y * cw * 3:(y + 1) * cw * 3]
    wide = b"".join(line[x * 3:x * 3 + 3] * 3 for x in range(cw))
    rows += [wide] * 3
vw_max, vh_max = cw * 3, ch * 3
# The last 120 x 60 pixels of the view, looked for in the window.
bw, bh = 120, 60
block = [r[(vw_max - bw) * 3:] for r in rows[vh_max - bh:]]
found = None
for y in range(height - bh + 1):
    row = shot[y * width * 3:(y + 1) * width * 3]
    start = row.find(block[0])
    while start >= 0 and found is None:
        if start % 3 == 0:
            x = start // 3
            if all(shot[(y + k) * width * 3 + x * 3:(y + k) * width * 3 + (x + bw) * 3] == block[k]
                   for k in range(bh)):
                found = (x + bw, y + bh)
        start = row.find(block[0], start + 1)
    if found:
        break
if not found:
    sys.exit("the window does not show the corner of the map at x3")
right, bottom = found
# The map area's viewport starts 47 pixels from the window's left edge and is
# 751 x 426 pixels less the scroll bars' thickness.
bar = 751 - (right - 47)
if not 8 <= bar <= 30:
    sys.exit("the map area's right edge lies at %d" % right)
vw, vh = 751 - bar, 426 - bar
bad = 0
for k in range(vh):
    y = bottom - vh + k
    shown = shot[y * width * 3 + (right - vw) * 3:y * width * 3 + right * 3]
    if shown != rows[vh_max - vh + k][(vw_max - vw) * 3:]:
        bad += 1
if bad:
    sys.exit("%d of the map area's %d rows differ from the view" % (bad, vh))
print(right, bottom)
PY
}

# Under load (the sanitizer build on a busy machine) some of a fast run of
# notches can be lost before the editor reads them: while the corner
# is not shown, more notches go the same ways (past the end they do nothing).
corner_shown() {
  corner=$(check_corner 2>"$work/why") && return 0
  xdotool keydown ctrl click 4 keyup ctrl
  xdotool keydown shift click --repeat 40 --delay 2 5 keyup shift
  xdotool click --repeat 40 --delay 2 5
  return 1
}
if ! wait_until -p "$editor_pid" "$wait_limit" corner_shown; then
  mkdir -p "$test_artifacts"
  convert -size "${width}x$height" -depth 8 rgb:shot.rgb "$test_artifacts/window.png"
  fail_with_editor "$(cat "$work/why") (the window as last read: $test_artifacts/window.png)"
fi
read -r right bottom <<<"$corner"

# The pen paints the last cell, whose 24 x 24 pixels end at the corner.
xdotool mousemove --sync $((origin_x + right - 40)) $((origin_y + bottom - 40))
xdotool mousemove --sync $((origin_x + right - 12)) $((origin_y + bottom - 12))
xdotool click 1
# File menu: "s" chooses Save.
choose_from_menu 15 s
map_written() { ! cmp -s original.map map/huge.map; }
wait_until "$wait_limit" map_written || fail "Save did not write the map"
python3 - <<'PY' || fail "the saved map is not the map with its last cell painted"
import struct, sys
before = open("original.map", "rb").read()
after = open("map/huge.map", "rb").read()
last = len(before) - 4
if len(after) != len(before) or after[:last] != before[:last]:
    sys.exit("cells other than the last one changed")
if struct.unpack("<i", after[last:])[0] != 0:
    sys.exit("the last cell holds %d" % struct.unpack("<i", after[last:])[0])
PY
activate_window "$window"
# Typed into the active window, so that no Alt stays held.
xdotool key alt+F4
expect_exit 0 "close after the save"
echo "large map end-to-end: all checks passed"
