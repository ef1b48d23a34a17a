#!/usr/bin/env bash
# Builds and runs the benchmarks. --smoke runs each one briefly (CI keeps them building).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWELL_BENCH=ON \
  -DTICKWELL_TESTS=OFF >/dev/null
cmake --build build-bench
args=()
[ "${1:-}" = --smoke ] && args=(--benchmark_min_time=0.01)
for b in build-bench/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$b" "${args[@]}"
done
