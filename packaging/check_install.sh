#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a desktop needs:
# the programs, a valid .desktop entry whose Exec and Icon resolve, the icon at
# each hicolor size with matching pixel dimensions, valid AppStream metadata
# showing the guide's pictures, the starting folder, the launcher's choice of
# working folder, and the map type a file manager sees.
# Usage: check_install.sh BUILD_DIR
set -uo pipefail
build=$1
source=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

programs=(tessellor tessellor-launch)
[ -d "$build/cli" ] && programs+=(tessellor-cli)
for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
done

desktop=$prefix/share/applications/tessellor.desktop
if [ -f "$desktop" ]; then
  for line in 'Type=Application' 'Name=Tessellor' 'Exec=tessellor-launch %f' 'Icon=tessellor' \
      'Categories=Graphics;Development;' 'MimeType=application/x-tessellor-map;'; do
    grep -qxF "$line" "$desktop" || fail "desktop entry lacks \"$line\""
  done
  grep -q '^Comment=.' "$desktop" || fail "desktop entry has no comment"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$prefix/bin/$exec_program" ] || fail "desktop entry runs $exec_program, which is not installed"
  desktop-file-validate "$desktop" | grep -v ': hint: ' | grep . && fail "desktop-file-validate"
else
  fail "share/applications/tessellor.desktop not installed"
fi

# Prints "WIDTH x HEIGHT" of a PNG file, the big-endian words at bytes 16 and
# 20; fails when the file is not a PNG.
pngSize() {
  [ "$(head -c 8 "$1" | od -A n -t x1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
  od -A n -t u1 -j 16 -N 8 "$1" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, "x", $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

for size in 16 24 32 48; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tessellor.png
  if [ -f "$icon" ]; then
    actual=$(pngSize "$icon") || fail "$icon is not a PNG"
    [ "$actual" = "$size x $size" ] || fail "${size}x${size} icon is $actual"
  else
    fail "icon ${size}x${size} not installed"
  fi
done

metainfo=$prefix/share/metainfo/org.example.tessellor.metainfo.xml
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli validate: $(appstreamcli validate --no-net "$metainfo")"
  launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
  [ -f "$prefix/share/applications/$launchable" ] || fail "metainfo launches \"$launchable\", which is not installed"
  grep -qF '<release version="0.1"' "$metainfo" || fail "metainfo has no release 0.1"
  # Every screenshot is one of the guide's pictures, at its real size.
  screenshots=0
  while read -r width height name; do
    screenshots=$((screenshots + 1))
    actual=$(pngSize "$source/docs/images/$name") || { fail "screenshot $name is not a picture of the guide"; continue; }
    [ "$actual" = "$width x $height" ] || fail "screenshot $name is $actual, the metainfo says $width x $height"
  done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/]*\)</image>.*|\1 \2 \3|p' "$metainfo")
  [ "$screenshots" -gt 0 ] || fail "metainfo shows no screenshot"
else
  fail "share/metainfo/org.example.tessellor.metainfo.xml not installed"
fi

for file in tiles/tiles.bmp ding.wav map/village.map; do
  [ -f "$prefix/share/tessellor/demo/$file" ] || fail "share/tessellor/demo/$file not installed"
done

# The launcher makes the user's working folder from the demo folder once and
# keeps what the user changed there.
home=$(mktemp -d)
mkdir -p "$home/bin"
printf '#!/bin/sh\npwd > "%s/ran-in"\n' "$home" > "$home/bin/tessellor"
chmod +x "$home/bin/tessellor"
cp "$prefix/bin/tessellor-launch" "$home/bin/"
mkdir -p "$home/share"
ln -s "$prefix/share/tessellor" "$home/share/tessellor"
HOME=$home "$home/bin/tessellor-launch" || fail "tessellor-launch failed"
[ "$(cat "$home/ran-in" 2>/dev/null)" = "$home/Tessellor" ] || fail "launcher did not run the editor in ~/Tessellor"
[ -f "$home/Tessellor/tiles/tiles.bmp" ] || fail "launcher did not copy the demo folder"
echo changed > "$home/Tessellor/map/village.map"
HOME=$home "$home/bin/tessellor-launch" || fail "tessellor-launch failed the second time"
[ "$(cat "$home/Tessellor/map/village.map")" = changed ] || fail "launcher overwrote the user's map"

# Given a map, the launcher runs the editor, on that map, in the nearest folder
# above it that holds a tile sheet, and in ~/Tessellor when none does. Each
# case: the map to start with, relative to $home where the launcher starts,
# then the folder the editor must run in.
printf '#!/bin/sh\npwd > "%s/ran-in"\nprintf "%%s\\n" "$@" > "%s/ran-with"\n' "$home" "$home" > "$home/bin/tessellor"
mkdir -p "$home/projects/dusk/tiles" "$home/projects/dusk/map/caves" "$home/projects/dusk/extra/tiles" \
  "$home/loose" "$home/projects/dusk/map/notes"
for folder in dusk dusk/extra; do
  cp "$prefix/share/tessellor/demo/tiles/tiles.bmp" "$home/projects/$folder/tiles/"
done
# A folder named like the tile sheet is no tile sheet.
mkdir -p "$home/projects/dusk/map/notes/tiles/tiles.bmp"
launchCases=(
  "projects/dusk/map/village.map        projects/dusk"
  "projects/dusk/map/caves/deep.map     projects/dusk"
  "projects/dusk/extra/tiles/odd.map    projects/dusk/extra"
  "projects/dusk/map/notes/n.map        projects/dusk"
  "projects/dusk/map/../map/village.map projects/dusk"
  "loose/alone.map                      Tessellor"
)
for launchCase in "${launchCases[@]}"; do
  read -r map expected <<< "$launchCase"
  mkdir -p "$(dirname "$home/$map")"
  cp "$prefix/share/tessellor/demo/map/small.map" "$home/$map"
  rm -f "$home/ran-in" "$home/ran-with"
  (cd "$home" && HOME=$home "$home/bin/tessellor-launch" "$map") ||
    fail "tessellor-launch $map failed"
  [ "$(cat "$home/ran-in" 2>/dev/null)" = "$home/$expected" ] ||
    fail "launcher ran the editor for $map in $(cat "$home/ran-in" 2>/dev/null), not in ~/$expected"
  [ "$(cat "$home/ran-with" 2>/dev/null)" = "$(realpath -s "$home/$map")" ] ||
    fail "launcher gave the editor \"$(cat "$home/ran-with" 2>/dev/null)\" for $map"
done
rm -rf "$home"

# The map type: a file manager recognises the editor's maps and offers the
# editor for them, while every other file named .map keeps the type it had
# without the editor, also when another program claims the .map name.
xdg=$(mktemp -d)
mkdir -p "$xdg/home" "$xdg/config" "$xdg/other/mime/packages" "$xdg/files"
cp -R "$prefix/share/mime" "$prefix/share/applications" "$xdg/"
update-mime-database "$xdg/mime" >/dev/null 2>&1 || fail "update-mime-database"
update-desktop-database "$xdg/applications" || fail "update-desktop-database"
cat > "$xdg/other/mime/packages/other.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-other-map"><glob pattern="*.map"/></mime-type>
</mime-info>
XML
update-mime-database "$xdg/other/mime" >/dev/null 2>&1 || fail "update-mime-database"
fileType() {  # DATA_DIRS FILE
  XDG_DATA_HOME=$xdg/home XDG_CONFIG_HOME=$xdg/config XDG_DATA_DIRS=$1 XDG_CURRENT_DESKTOP=GNOME \
    xdg-mime query filetype "$2"
}
demo=$prefix/share/tessellor/demo
cp "$demo/map/village.map" "$xdg/files/village.map"
# Maps at the edges of what the type recognises: no name, the largest size,
# the longest name.
{ printf '\r\n\377\0\0\0\377\0\0\0'; head -c $((4 * 255 * 255)) /dev/zero; } > "$xdg/files/unnamed.map"
{ printf "%0255d\r\n\014\0\0\0\010\0\0\0" 0; head -c $((4 * 12 * 8)) /dev/zero; } > "$xdg/files/long-name.map"
# A picture whose pixels happen to hold a map's line end and size.
cp "$demo/tiles/tiles.bmp" "$xdg/files/picture.map"
printf 'x\r\n\020\0\0\0\014\0\0\0' | dd of="$xdg/files/picture.map" bs=1 seek=100 conv=notrunc status=none
cp "$demo/ding.wav" "$xdg/files/sound.map"
printf 'Memory Configuration\n\nName Origin Length\n*default* 0x0 0xffffffff\n' > "$xdg/files/linker.map"
: > "$xdg/files/empty.map"
for file in village.map unnamed.map long-name.map; do
  type=$(fileType "$xdg:/usr/share" "$xdg/files/$file")
  [ "$type" = application/x-tessellor-map ] || fail "the map $file is of type $type"
done
for file in picture.map sound.map linker.map empty.map; do
  for others in /usr/share "$xdg/other:/usr/share"; do
    before=$(fileType "$others" "$xdg/files/$file")
    after=$(fileType "$xdg:$others" "$xdg/files/$file")
    [ "$before" = "$after" ] || fail "$file is $after with the editor installed, $before without ($others)"
  done
done
[ "$(fileType "$xdg:$xdg/other:/usr/share" "$xdg/files/village.map")" = application/x-other-map ] ||
  fail "the editor's type takes .map files from another program that claims them"
default=$(XDG_DATA_HOME=$xdg/home XDG_CONFIG_HOME=$xdg/config XDG_DATA_DIRS="$xdg:/usr/share" xdg-mime query default application/x-tessellor-map)
[ "$default" = tessellor.desktop ] || fail "maps open with \"$default\", not tessellor.desktop"
rm -rf "$xdg"

[ "$failures" -eq 0 ] || exit 1
echo "installation: all checks passed"
