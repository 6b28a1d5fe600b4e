#!/usr/bin/env bash
# Installs the Debian 12 packages the editor, its tests and its tools need,
# when any is missing. Needs root (or sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  qt6-base-dev libqt6test6 qt6-qpa-plugins libxcb1-dev
  libpng-dev zlib1g-dev libsdl2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool openbox x11-utils
  fonts-wine
  libpugixml-dev libzstd-dev
  tiled sdcc z80asm pasmo imagemagick git
  dpkg-dev file lintian appstream desktop-file-utils man-db
  shared-mime-info xdg-utils libglib2.0-bin
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
