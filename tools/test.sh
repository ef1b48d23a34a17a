#!/usr/bin/env bash
# Installs what is missing, builds Tickwell and its tests, and runs every test.
#   tools/test.sh             the normal build, warnings as errors, with the
#                             benchmarks built too (tools/bench.sh runs them)
#   tools/test.sh --sanitize  the same tests under AddressSanitizer and UBSan
#   --build-only              builds the tree and runs nothing (CI builds the
#                             sanitizer tree while the first tree's tests run)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test

dir=build-test
flags=(-DTICKWELL_WERROR=ON -DTICKWELL_BENCH=ON -DCMAKE_BUILD_TYPE=Release)
build_only=0
for arg in "$@"; do
  case $arg in
    --sanitize)
      dir=build-asan
      flags=(-DTICKWELL_WERROR=ON -DTICKWELL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
      export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
      export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
      ;;
    --build-only) build_only=1 ;;
    *) echo "test.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
[ $build_only = 1 ] && exit 0
# The tests that start the program mostly wait for it: four at a time keep
# two cores busy.
ctest --test-dir "$dir" --output-on-failure -j4 --timeout 300
