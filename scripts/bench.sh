#!/usr/bin/env bash
# Runs every benchmark that was built and prints median figures.
set -euo pipefail
build=${1:?usage: bench.sh BUILD_DIR}
found=0
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
[ $found -eq 1 ] || echo "no benchmarks built"
