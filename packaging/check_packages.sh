#!/usr/bin/env bash
# Makes the Debian packages from a build and checks them as a distribution
# would: both file names, a lintian run without errors, warnings or hardening
# tags, every file in its place, valid AppStream metadata, a converter package
# without any desktop file or desktop library, working programs, manual pages
# without warnings, and a copyright and changelog that match the package.
# Usage: check_packages.sh BUILD_DIR (built and tested first)
set -uo pipefail
build=$1
source=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1; }
version=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Version)
architecture=$(dpkg --print-architecture)
declare -A debs=([tessellor]="$scratch/out/tessellor_${version}_${architecture}.deb"
                 [tessellor-cli]="$scratch/out/tessellor-cli_${version}_${architecture}.deb")
[ "$(find "$scratch/out" -maxdepth 1 -name '*.deb' | wc -l)" -eq 2 ] ||
  fail "cpack made $(cd "$scratch/out" && echo *.deb), not two packages"
for package in "${!debs[@]}"; do
  [ -f "${debs[$package]}" ] || { echo "FAIL: cpack made no $(basename "${debs[$package]}")"; exit 1; }
done

# Errors and warnings fail, and so does any hardening tag, informational ones
# included: an optimised build is hardened. Other informational tags are
# shown, not counted.
for package in tessellor tessellor-cli; do
  lintian --fail-on error,warning --display-info "${debs[$package]}" > "$scratch/lintian.log" 2>&1
  status=$?
  grep -v 'root privileges' "$scratch/lintian.log"
  [ "$status" -eq 0 ] || fail "lintian finds errors or warnings in $package"
  ! grep -q ' hardening-' "$scratch/lintian.log" || fail "lintian finds $package not hardened"
done

# The files each package must hold, and nothing else.
expectedFiles() {
  case $1 in
    tessellor)
      printf '%s\n' usr/bin/tessellor usr/bin/tessellor-launch \
        usr/share/applications/tessellor.desktop \
        usr/share/doc/tessellor/changelog.gz usr/share/doc/tessellor/copyright \
        usr/share/man/man1/tessellor.1.gz usr/share/man/man1/tessellor-launch.1.gz \
        usr/share/metainfo/org.example.tessellor.metainfo.xml \
        usr/share/mime/packages/tessellor.xml
      for size in 16 24 32 48; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/tessellor.png"
      done
      (cd "$source/demo" && find . -type f | sed 's|^\./|usr/share/tessellor/demo/|')
      ;;
    tessellor-cli)
      printf '%s\n' usr/bin/tessellor-cli \
        usr/share/doc/tessellor-cli/changelog.gz usr/share/doc/tessellor-cli/copyright \
        usr/share/man/man1/tessellor-cli.1.gz
      ;;
  esac
}

both=$scratch/root
for package in tessellor tessellor-cli; do
  deb=${debs[$package]}
  root=$scratch/$package
  dpkg-deb -x "$deb" "$root" && dpkg-deb -x "$deb" "$both" || { fail "dpkg-deb -x $package"; continue; }
  placement=$(diff <(expectedFiles "$package" | sort) <(cd "$root" && find . ! -type d | sed 's|^\./||' | sort))
  [ -z "$placement" ] || fail "$package holds other files than expected (< missing, > unexpected):"$'\n'"$placement"

  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$package is version $(dpkg-deb -f "$deb" Version), the changelog $version"
  for field in Section Priority Description Maintainer; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "$package has no $field"
  done
  [ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "$package names a homepage, and the project has none"

  doc=$root/usr/share/doc/$package
  head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$package: copyright is not in the machine-readable format"
  [ "$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version" ] ||
    fail "$package: the changelog's last entry is not version $version"

  # Every program has a manual page in its package, which man reads without
  # a warning.
  for program in "$root"/usr/bin/*; do
    page=$root/usr/share/man/man1/$(basename "$program").1.gz
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
    [ -f "$page" ] && [ -z "$warnings" ] || fail "$(basename "$program"): no clean manual page: $warnings"
  done
done

# The editor's AppStream metadata with the desktop entry it launches.
appstreamcli validate-tree --no-net "$scratch/tessellor" >/dev/null ||
  fail "appstreamcli validate-tree: $(appstreamcli validate-tree --no-net "$scratch/tessellor")"

# The converter's package serves build servers: no desktop file, and neither
# its Depends nor its program names Qt, SDL or X11.
gui='qt|sdl|x11|xcb|wayland|libgl|libegl'
depends=$(dpkg-deb -f "${debs[tessellor-cli]}" Depends)
grep -qiE "$gui" <<< "$depends" && fail "tessellor-cli depends on a desktop library: $depends"
libraries=$(objdump -p "$scratch/tessellor-cli/usr/bin/tessellor-cli" | awk '/NEEDED/ { print $2 }')
grep -qiE "$gui" <<< "$libraries" && fail "tessellor-cli links a desktop library:"$'\n'"$libraries"
grep -q 'libqt6widgets6' <<< "$(dpkg-deb -f "${debs[tessellor]}" Depends)" ||
  fail "tessellor does not depend on the Qt libraries dpkg-shlibdeps finds"
for recommended in fonts-wine tessellor-cli; do
  grep -qw "$recommended" <<< "$(dpkg-deb -f "${debs[tessellor]}" Recommends)" ||
    fail "tessellor does not recommend $recommended"
done

# The packaged converter runs and reads the packaged demo map.
[ "$("$both/usr/bin/tessellor-cli" --version)" = "tessellor-cli $version" ] ||
  fail "the packaged tessellor-cli is not version $version"
"$both/usr/bin/tessellor-cli" info "$both/usr/share/tessellor/demo/map/village.map" | grep -qx 'name: village' ||
  fail "the packaged tessellor-cli cannot read the packaged demo map"

[ "$failures" -eq 0 ] || exit 1
echo "packages: all checks passed"
