#!/usr/bin/env bash
# Runs every benchmark program and prints its times and peak memory.
set -euo pipefail
build_dir=${1:-build-bench}
for b in "$build_dir"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  /usr/bin/time -f "   pico de memória: %M KiB, tempo total: %e s" "$b"
done
