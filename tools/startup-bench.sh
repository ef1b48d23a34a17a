#!/usr/bin/env bash
# Start-up timing under Xvfb: a minimal Qt window against Tickwell with 1,000,
# 10,000 and 100,000 items, taking turns, each run timed from exec until the
# window is mapped and until its first drawing, with its memory then and its
# peak. OTHER, when given, is another tickwell binary (an older build) run in
# the same turns for a before and after.
#   tools/startup-bench.sh [RUNS] [OTHER]   (default 20 runs)
# BUILD=<tree> takes the programs from a tree already built (optimised)
# instead of building build-bench; DISPLAY_NUMBER picks the Xvfb display (77).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
other=${2:-}
build=${BUILD:-build-bench}
if [ -z "${BUILD:-}" ]; then
  bash tools/deps.sh test
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWELL_BENCH=ON \
    -DTICKWELL_TESTS=OFF >/dev/null
  cmake --build build-bench --target tickwell minimal_window startup_timer
fi
display=${DISPLAY_NUMBER:-77}

work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
make_data() { # folder, number of items
  mkdir -p "$1"
  awk -v n="$2" 'BEGIN {
    for (i = 0; i < n; i++)
      printf "<id>%d</id><Ttl>Item number %d with a title that wraps onto a second line</Ttl><categ>-1</categ><prio>%d</prio><prog>%d</prog><crt>45000.5</crt><edt>45001.25</edt><hl>0</hl><deadl>%d.75</deadl><hasdead>1</hasdead><expa>1</expa>\r\n", i, i, i % 101, (i * 7) % 101, 46000 + i % 40
  }' > "$1/list.cfg"
  { printf 'object TSettings\r\n  FirstTimeRun = False\r\n  AutoRun = False\r\n  CurListIDs.Strings = (\r\n'
    awk -v n="$2" 'BEGIN { for (i = 0; i < n; i++) printf "    %c%d%c%s\r\n", 39, i, 39, (i == n - 1 ? ")" : "") }'
    printf 'end\r\n'; } > "$1/settings.cfg"
}
make_data "$work/d1000" 1000
make_data "$work/d10000" 10000
make_data "$work/d100000" 100000

Xvfb :$display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=:$display XDG_RUNTIME_DIR="$work/rt" QT_QPA_PLATFORM=xcb
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# A session bus as on a desktop: without one, any Qt program that shows text
# first tries to start one for its accessibility bridge.
bus=()
command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
programs=("$build/tickwell")
[ -n "$other" ] && programs+=("$(realpath "$other")")
commands=(-- "$build/bench/minimal_window")
for n in 1000 10000 100000; do
  for program in "${programs[@]}"; do
    # A copy per program: each may write its folder at the end.
    mkdir -p "$work/$n-${#commands[@]}"
    cp "$work/d$n"/* "$work/$n-${#commands[@]}/"
    commands+=(-- "$program" --data-dir "$work/$n-${#commands[@]}")
  done
done
"${bus[@]}" "$build/bench/startup_timer" "$runs" "${commands[@]}" 2>&1 | grep -v '^dbus-daemon'
