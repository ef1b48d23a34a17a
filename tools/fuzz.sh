#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given seconds (default 60).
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
mkdir -p fuzz/crashes
for target in build-fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  found=build-fuzz/corpus-$name
  mkdir -p "$found"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  echo "== $name for ${seconds}s"
  # libFuzzer writes new inputs into the first folder only.
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=fuzz/crashes/"$name"- "$found" "${seeds[@]}" 2>&1 | tail -n 3
done
