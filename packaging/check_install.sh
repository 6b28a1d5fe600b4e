#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a desktop needs:
# the programs, a valid .desktop entry whose Exec and Icon resolve, the icon at
# each hicolor size with matching pixel dimensions, and the starting folder.
# Usage: check_install.sh BUILD_DIR
set -uo pipefail
build=$1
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
      'Categories=Graphics;Development;'; do
    grep -qxF "$line" "$desktop" || fail "desktop entry lacks \"$line\""
  done
  grep -q '^Comment=.' "$desktop" || fail "desktop entry has no comment"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$prefix/bin/$exec_program" ] || fail "desktop entry runs $exec_program, which is not installed"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" | grep -v ': hint: ' | grep . && fail "desktop-file-validate"
  fi
else
  fail "share/applications/tessellor.desktop not installed"
fi

# PNG: width and height are the big-endian words at bytes 16 and 20.
for size in 16 24 32 48; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tessellor.png
  if [ -f "$icon" ]; then
    read -r width height < <(od -A n -t u1 -j 16 -N 8 "$icon" |
      awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$(head -c 8 "$icon" | od -A n -t x1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
    [ "$width x $height" = "$size x $size" ] || fail "${size}x${size} icon is $width x $height"
  else
    fail "icon ${size}x${size} not installed"
  fi
done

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
rm -rf "$home"

[ "$failures" -eq 0 ] || exit 1
echo "installation: all checks passed"
