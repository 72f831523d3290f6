#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, all at once, and fails when one of
# them finds a crash, a sanitizer report or a broken invariant. Usage: fuzz.sh <build dir> <seconds>.
# New inputs collect in <build dir>/fuzz/corpus/<target>; the seeds in tests/fuzz/corpus stay as
# they are. A finding is kept as <build dir>/fuzz/artifacts/<target>/crash-... with its log beside it.
set -uo pipefail

build=${1:?build dir}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
list="$build/tests/fuzz/fuzz-targets.txt"
[ -s "$list" ] || { echo "no fuzz targets in $build (configure with -DTARVELO_FUZZ=ON)" >&2; exit 2; }

# The readers write their files with a sync to disk; in memory that costs nothing, so the
# fuzzers try far more inputs.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

names=()
pids=()
while read -r name max_len seeds; do
  [ -n "$name" ] || continue
  work="$build/fuzz/corpus/$name"
  artifacts="$build/fuzz/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  "$build/tests/fuzz/$name" "$work" "$seeds" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" > "$artifacts/fuzz.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done < "$list"

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  log="$build/fuzz/artifacts/$name/fuzz.log"
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    printf '%-22s ok    %s inputs in %s s\n' "$name" "${runs:-?}" "$seconds"
  else
    failed=1
    printf '%-22s FOUND %s\n' "$name" "$(ls "$build/fuzz/artifacts/$name" | grep -v fuzz.log | tr '\n' ' ')"
    grep -m1 -E 'ERROR: |invariant broken|runtime error|deadly signal' "$log" | sed 's/^/    /'
    echo "    log: $log"
  fi
done
exit $failed
