#!/usr/bin/env bash
# Installs what is missing, builds Tickwell and starts it. Options are passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWELL_TESTS=OFF >/dev/null
cmake --build build --target tickwell
exec build/tickwell "$@"
