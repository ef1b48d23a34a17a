#!/usr/bin/env bash
# Start-up timing under Xvfb: a minimal Qt window against Tickwell with 1,000
# and 10,000 items, taking turns, each run timed from exec until the window is
# mapped and until its first drawing.
#   tools/startup-bench.sh [RUNS]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
bash tools/deps.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWELL_BENCH=ON \
  -DTICKWELL_TESTS=OFF >/dev/null
cmake --build build-bench --target tickwell minimal_window startup_timer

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

Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=:77 XDG_RUNTIME_DIR="$work/rt" QT_QPA_PLATFORM=xcb
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# A session bus as on a desktop: without one, any Qt program that shows text
# first tries to start one for its accessibility bridge.
bus=()
command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
"${bus[@]}" bash -c '
build-bench/bench/startup_timer "$1" -- build-bench/bench/minimal_window \
  -- build-bench/tickwell --data-dir "$2/d1000" -- build-bench/tickwell --data-dir "$2/d10000"
' bench "$runs" "$work" 2>&1 | grep -v '^dbus-daemon'
