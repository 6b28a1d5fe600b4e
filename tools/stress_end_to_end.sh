#!/usr/bin/env bash
# Runs the end-to-end tests (ctest label end_to_end) of a build RUNS times in a
# row with `ctest -j3` while two CPU hogs run, as on a loaded machine, and
# prints how many runs failed, how often a display took a second attempt to
# start and how long each test took. With COMPILE_DIR, a configured build
# folder, a full compile of it runs beside the tests the whole time, again and
# again, at the lowest priority and without a compiler cache: the load of a
# build machine, which hogs alone do not give. Not part of CI: a check that
# the display tests fail only for real faults.
# Usage: tools/stress_end_to_end.sh BUILD_DIR [RUNS [COMPILE_DIR]]
#   (RUNS: 30 by default)
# The output of each failed run stays in BUILD_DIR/stress/run-N.log, with the
# pictures its tests kept in BUILD_DIR/stress/artifacts-N; what
# start_x_session said of each second attempt in BUILD_DIR/stress/retries.log.
set -uo pipefail
build=$(cd "$1" && pwd)
runs=${2:-30}
compile=${3:-}
logs=$build/stress
mkdir -p "$logs"
rm -rf "$logs"/run-*.log "$logs"/artifacts-* "$logs/times" "$logs/retries.log" "$logs/compiles"

hogs=()
compile_group=""
cleanup() {
  local pid
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$compile_group" ] && kill -- -"$compile_group" 2>/dev/null
}
trap cleanup EXIT
for _ in 1 2; do
  (while :; do :; done) &
  hogs+=($!)
done
compiles=0
if [ -n "$compile" ]; then
  compile=$(cd "$compile" && pwd)
  # In a process group of its own, so that the clean-up ends the compilers too.
  setsid bash -c 'while :; do
      cmake --build "$1" --target clean >/dev/null 2>&1
      CCACHE_DISABLE=1 nice -n 19 cmake --build "$1" >/dev/null 2>&1
      echo built >>"$2"
    done' compile "$compile" "$logs/compiles" &
  compile_group=$!
fi

failed=0
retried=0
start=$SECONDS
for ((run = 1; run <= runs; run++)); do
  log=$logs/run-$run.log
  began=$SECONDS
  if ctest --test-dir "$build" -L end_to_end -j3 --output-on-failure >"$log" 2>&1; then
    outcome=passed
  else
    outcome=FAILED
    failed=$((failed + 1))
  fi
  # "  1/3 Test #230: editor_end_to_end ................   Passed   21.04 sec"
  sed -nE 's/.*Test +#[0-9]+: ([a-z_]+) \.+.* ([0-9.]+) sec$/\1 \2/p' "$log" >>"$logs/times"
  # The output of every test, passed ones included, is in ctest's own log.
  retries=$(grep -c '^x_session: trying again' "$build/Testing/Temporary/LastTest.log")
  if [ "$retries" -gt 0 ]; then
    retried=$((retried + retries))
    grep '^x_session: ' "$build/Testing/Temporary/LastTest.log" | sed "s/^/run $run: /" >>"$logs/retries.log"
  fi
  echo "run $run/$runs: $outcome in $((SECONDS - began)) s, $retries second attempts at a display"
  if [ "$outcome" = passed ]; then
    rm -f "$log"
  elif [ -d "$build/test-artifacts" ]; then
    cp -r "$build/test-artifacts" "$logs/artifacts-$run"
  fi
done

[ -n "$compile" ] && compiles=$(wc -l 2>/dev/null <"$logs/compiles" || echo 0)
echo "$((runs - failed)) of $runs runs passed, $failed failed, in $((SECONDS - start)) s" \
  "with two CPU hogs on $(nproc) cores${compile:+ and a compile beside them ($compiles full builds finished)};" \
  "$retried second attempts at a display"
echo "seconds per test: fewest, median, most"
sort -k1,1 -k2,2n "$logs/times" | awk '
  { name[NR] = $1; secs[NR] = $2 }
  END {
    for (i = 1; i <= NR; i = j) {
      for (j = i; j <= NR && name[j] == name[i]; j++) {}
      n = j - i
      printf "  %-24s %7.1f %7.1f %7.1f  (%d runs)\n", name[i], secs[i], secs[i + int((n - 1) / 2)], secs[j - 1], n
    }
  }'
[ "$failed" = 0 ]
