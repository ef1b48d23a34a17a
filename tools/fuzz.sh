#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given seconds
# (default 60); --build-only builds them and runs nothing.
# Each starts from its corpus in fuzz/corpus/<target>/ (kept small, in the
# repository); what it finds on the way stays in build-fuzz/. Crash inputs land
# in fuzz/crashes/; copy them into tests as regression cases, and add an input
# to the corpus only when it reaches code the corpus does not.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTICKWELL_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz
[ "$seconds" = --build-only ] && exit 0
mkdir -p fuzz/crashes
# Two at a time: each fuzzer uses one core.
run() {
  local target=$1 name
  name=$(basename "$target")
  local found=build-fuzz/corpus-$name
  mkdir -p "$found"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  # libFuzzer writes new inputs into the first folder only.
  local status=0
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=fuzz/crashes/"$name"- "$found" "${seeds[@]}" >"build-fuzz/$name.log" 2>&1 ||
    status=$?
  echo "== $name for ${seconds}s"
  tail -n 3 "build-fuzz/$name.log"
  return $status
}
failed=0
running=()
for target in build-fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  run "$target" &
  running+=($!)
  if [ ${#running[@]} -ge 2 ]; then
    wait "${running[0]}" || failed=1
    running=("${running[@]:1}")
  fi
done
for pid in "${running[@]}"; do
  wait "$pid" || failed=1
done
exit $failed
