#!/usr/bin/env bash
# Runs every benchmark under build/bench and prints one table: figure, target, measured, result and,
# where a benchmark runs a peer side by side, the peer's figure and our ratio to it.
set -uo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

lines=()
for exe in "$build"/bench/bench_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue  # not the build folders beside them
  echo "running $(basename "$exe") ..." >&2
  while IFS= read -r line; do
    case "$line" in BENCH\|*) lines+=("$line") ;; esac
  done < <("$exe" 2>/dev/null)
done

echo
echo "Benchmarks of $(date -u +%Y-%m-%d) on $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo
echo "| figure | target | measured | result | peer | ratio to peer |"
echo "|---|---|---|---|---|---|"
for line in "${lines[@]}"; do
  IFS='|' read -r _ figure target measured result peer ratio <<< "$line"
  echo "| $figure | $target | $measured | $result | ${peer:-} | ${ratio:-} |"
done
