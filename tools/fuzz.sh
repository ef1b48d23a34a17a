#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given seconds (default 60).
# Crash inputs land in fuzz/crashes/; copy them into tests as regression cases.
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
  corpus=build-fuzz/corpus-$name
  mkdir -p "$corpus"
  [ -d "fuzz/seeds/$name" ] && cp -n fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null || true
  echo "== $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=fuzz/crashes/"$name"- "$corpus" 2>&1 | tail -n 3
done
