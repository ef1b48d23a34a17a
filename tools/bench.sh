#!/usr/bin/env bash
# Builds the benchmarks in the test build (build-test, as tools/test.sh
# configures it) and runs them. --smoke runs each one briefly (CI keeps them
# building and running).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
cmake -S . -B build-test -G Ninja -DTICKWELL_WERROR=ON -DTICKWELL_BENCH=ON >/dev/null
cmake --build build-test --target benchmarks
args=()
[ "${1:-}" = --smoke ] && args=(--benchmark_min_time=0.01)
for b in build-test/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$b" "${args[@]}"
done
