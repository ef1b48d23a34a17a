#!/usr/bin/env bash
# Builds the benchmarks in the test build (build-test, as tools/test.sh
# configures it) and runs them. --smoke runs each one briefly (CI keeps them
# building and running).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
cmake -S . -B build-test -G Ninja -DTICKWELL_WERROR=ON -DTICKWELL_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-test --target benchmarks
args=()
[ "${1:-}" = --smoke ] && args=(--benchmark_min_time=0.01)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
if [ "${1:-}" != --smoke ]; then
  for b in build-test/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b"
  done
  exit 0
fi
# A smoke run only keeps them building and running: two at a time, each
# one's output shown whole once it is done.
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
failed=0
running=()
names=()
finish() {
  local status=0
  wait "${running[0]}" || status=$?
  echo "== ${names[0]}"
  cat "$log/${names[0]}"
  [ $status -eq 0 ] || failed=1
  running=("${running[@]:1}")
  names=("${names[@]:1}")
}
for b in build-test/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  name=$(basename "$b")
  "$b" "${args[@]}" >"$log/$name" 2>&1 &
  running+=($!)
  names+=("$name")
  [ ${#running[@]} -ge 2 ] && finish
done
while [ ${#running[@]} -gt 0 ]; do finish; done
exit $failed
