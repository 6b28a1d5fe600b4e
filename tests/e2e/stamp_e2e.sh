#!/usr/bin/env bash
# Stamps and replace-all in the real editor under Xvfb with a window manager,
# read back from the map area of the screen: a Shift + right drag over a 3 x 2
# block outlines it and takes it, a plain click elsewhere lays it, Escape
# leaves it, a Ctrl + click with Fill replaces a tile everywhere, and Ctrl+Z
# takes back the replace and then the stamp.
# Usage: stamp_e2e.sh EDITOR_BINARY
set -uo pipefail
source "$(dirname "$0")/../support/x_session.sh"
source "$(dirname "$0")/../support/editor_window.sh"
editor=$1
fail() { echo "FAIL: $*"; exit 1; }
begin_editor_end_to_end
cd "$work"
mkdir -p tiles map shots

# Tiles 0 to 3 are solid magenta, cyan, yellow and blue. The 12 x 8 map is
# tile 1 but for a 3 x 2 block at (1, 1) and tile 0 on four cells apart.
python3 - <<'PY'
import struct
colours = [(255, 0, 255), (0, 255, 255), (255, 255, 0), (0, 0, 255)]
rows = b"".join(bytes((b, g, r)) * 8 for r, g, b in reversed(colours) for _ in range(8))
header = b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, 8, 32, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
open("tiles/tiles.bmp", "wb").write(header + info + rows)
cells = [[1] * 12 for _ in range(8)]
cells[1][1:4] = [2, 3, 0]
cells[2][1:4] = [3, 2, 3]
for x, y in ((6, 1), (9, 3), (2, 6), (10, 6)):
    cells[y][x] = 0
open("start.txt", "w").write("\n".join(" ".join(map(str, row)) for row in cells) + "\n")
data = b"s\r\n" + struct.pack("<ii", 12, 8) + b"".join(struct.pack("<i", t) for row in cells for t in row)
open("map/s.map", "wb").write(data)
PY

# Reads the map area: the map canvas is where the tile colours are; prints its
# place in the area, then the tile of every cell (the colour at the middle of
# the cell, "?" for any other colour), a row per line, and the colour of
# canvas pixels given as x,y arguments.
read_map() {
  capture_map_area shots/area.rgb || return 1
  python3 - $map_area_size "$@" <<'PY'
import sys
width, height = int(sys.argv[1]), int(sys.argv[2])
data = open("shots/area.rgb", "rb").read()
if len(data) != width * height * 3:
    sys.exit(1)
tiles = {(255, 0, 255): "0", (0, 255, 255): "1", (255, 255, 0): "2", (0, 0, 255): "3"}
pixel = lambda x, y: tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3])
found = [(x, y) for y in range(0, height, 2) for x in range(0, width, 2) if pixel(x, y) in tiles]
if not found:
    sys.exit(1)
left = min(x for x, _ in found) // 2 * 2
top = min(y for _, y in found) // 2 * 2
while left > 0 and pixel(left - 1, top + 20) in tiles:
    left -= 1
while top > 0 and pixel(left + 20, top - 1) in tiles:
    top -= 1
print("canvas", left, top)
for row in range(8):
    print(" ".join(tiles.get(pixel(left + 8 * column + 4, top + 8 * row + 4), "?") for column in range(12)))
for point in sys.argv[3:]:
    x, y = map(int, point.split(","))
    print(point, "%02x%02x%02x" % pixel(left + x, top + y))
PY
}
# Whether the map area shows the cells of FILE (rows of tiles).
cells_shown() { read_map > shots/seen.txt && tail -n 8 shots/seen.txt | cmp -s - "$1"; }
# Waits until the map area shows the cells of FILE.
wait_for_cells() {
  wait_until "$wait_limit" cells_shown "$1" ||
    fail "$2: the map area shows
$(cat shots/seen.txt)
instead of
$(cat "$1")"
}
# The cell X Y of the map on the screen; read_map must have found the canvas.
point_at_cell() {
  inside_origin "$window"
  read -r _ canvas_x canvas_y < <(head -n 1 shots/seen.txt)
  xdotool mousemove --sync $((origin_x + 46 + canvas_x + 8 * $1 + 4)) $((origin_y + 60 + canvas_y + 8 * $2 + 4))
}
# Off the map, over the map area's background: the outline goes.
point_off_map() {
  inside_origin "$window"
  xdotool mousemove --sync $((origin_x + 46 + 20)) $((origin_y + 60 + 20))
}
press() {
  activate_window "$window"
  xdotool key --clearmodifiers "$1"
}
# Whether the outline of the take from (1, 1) to (3, 2) shows: black on the
# outer corners of the rectangle (canvas pixels 8 to 32 across, 8 to 24 down),
# white one pixel inside, and the tiles in the middle.
take_outlined() {
  read_map 8,8 32,24 9,9 31,23 16,16 > shots/outline.txt || return 1
  grep -q '^8,8 000000$' shots/outline.txt && grep -q '^32,24 000000$' shots/outline.txt &&
    grep -q '^9,9 ffffff$' shots/outline.txt && grep -q '^31,23 ffffff$' shots/outline.txt &&
    grep -q '^16,16 ffff00$' shots/outline.txt
}

start_editor map/s.map
wait_for_cells start.txt "the map is not shown"

# 1. Shift + right drag from (1, 1) to (3, 2), with the Pen: the rectangle is
# outlined while the button is held, and taken at the release.
point_off_map
point_at_cell 1 1
xdotool keydown shift mousedown 3
point_at_cell 3 2
wait_until "$wait_limit" take_outlined || fail "the take is not outlined: $(cat shots/outline.txt)"
xdotool mouseup 3 keyup shift

# 2. A plain click at (7, 4) lays the stamp there.
point_at_cell 7 4
xdotool click 1
point_off_map
python3 - <<'PY'
rows = [line.split() for line in open("start.txt")]
block = [["2", "3", "0"], ["3", "2", "3"]]
for y in range(2):
    rows[4 + y][7:10] = block[y]
open("laid.txt", "w").write("\n".join(" ".join(row) for row in rows) + "\n")
PY
wait_for_cells laid.txt "the click did not lay the stamp"

# 3. Escape leaves the stamp, whose top-left tile 2 is the current tile; a
# Ctrl + click with Fill on a cell of tile 0 makes every tile 0 of the map,
# connected or not, tile 2.
press Escape
choose_from_menu 60 f
point_at_cell 5 5
point_at_cell 6 1
xdotool keydown ctrl click 1 keyup ctrl
point_off_map
sed 's/0/2/g' laid.txt > replaced.txt
wait_for_cells replaced.txt "Ctrl + click with Fill did not replace tile 0 everywhere"

# 4. Ctrl+Z takes back the replace, then the stamp.
press ctrl+z
wait_for_cells laid.txt "Ctrl+Z did not take back the replace"
press ctrl+z
wait_for_cells start.txt "Ctrl+Z did not take back the stamp"
echo "stamp end-to-end: all checks passed"
