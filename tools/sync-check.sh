#!/usr/bin/env bash
# Two computers with a real sync tool between them, on one machine: two
# Syncthing instances (each with its own home) that talk only to each other
# over 127.0.0.1 (no discovery, relays, NAT traversal or usage reporting),
# sharing one folder each, and a Tickwell on each folder under Xvfb. Changes
# are made on both sides by input while both run (adds on both sides while
# the sync is paused, a progress click, a delete, a category added through
# the category manager on each side), and after each round both folders must
# hold the same items and categories, with nothing lost.
#   tools/sync-check.sh [PROGRAM]   (default build-test/tickwell)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build-test/tickwell}")
for tool in syncthing Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "sync-check: $tool is needed" >&2; exit 2; }
done
[ -x "$program" ] || { echo "sync-check: no program at $program" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${SYNC_CHECK_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "sync-check: $*" >&2
  for side in a b; do
    echo "--- $side: folder" >&2
    ls -a "$work/sync-$side" "$work/sync-$side/merged" >&2 2>/dev/null || true
    echo "--- $side: list.cfg" >&2
    cat "$work/sync-$side/list.cfg" >&2 2>/dev/null || true
    echo "--- $side: categories.cfg" >&2
    cat "$work/sync-$side/categories.cfg" >&2 2>/dev/null || true
    echo "--- $side: program" >&2
    tail -n 20 "$work/tickwell-$side.log" >&2 2>/dev/null || true
  done
  exit 1
}
start=$(date +%s)
# How long each part took, for the figures of a slow run.
lap=$start
took() {
  echo "sync-check: $1: $(($(date +%s) - lap)) s"
  lap=$(date +%s)
}

# Ports from the process id, so two runs on one machine do not meet.
base=$((20000 + ($$ % 400) * 10))
declare -A listen=([a]=$((base + 1)) [b]=$((base + 2)))
declare -A gui=([a]=$((base + 3)) [b]=$((base + 4)))
declare -A id
key=sync-check-$$
for side in a b; do
  syncthing generate --home="$work/st-$side" --no-default-folder --skip-port-probing >/dev/null
  id[$side]=$(syncthing serve --home="$work/st-$side" --device-id)
  mkdir -p "$work/sync-$side"
done

configure() { # side peer
  python3 - "$work/st-$1/config.xml" "${id[$1]}" "${id[$2]}" "$work/sync-$1" \
    "${listen[$1]}" "${listen[$2]}" "${gui[$1]}" "$key" <<'EOF'
import sys
import xml.etree.ElementTree as ET
path, me, peer, folder, listen, peer_listen, gui, key = sys.argv[1:]
tree = ET.parse(path)
root = tree.getroot()
options = root.find("options")
for name, value in {"listenAddress": f"tcp://127.0.0.1:{listen}",
                    "globalAnnounceEnabled": "false", "localAnnounceEnabled": "false",
                    "relaysEnabled": "false", "natEnabled": "false", "urAccepted": "-1",
                    "startBrowser": "false", "autoUpgradeIntervalH": "0",
                    "crashReportingEnabled": "false"}.items():
    for old in options.findall(name):
        options.remove(old)
    ET.SubElement(options, name).text = value
g = root.find("gui")
g.find("address").text = f"127.0.0.1:{gui}"
(g.find("apikey") if g.find("apikey") is not None else ET.SubElement(g, "apikey")).text = key
device = ET.SubElement(root, "device", id=peer, name="peer", compression="metadata",
                       introducer="false", skipIntroductionRemovals="false", introducedBy="")
ET.SubElement(device, "address").text = f"tcp://127.0.0.1:{peer_listen}"
shared = ET.SubElement(root, "folder", id="tickwell", label="Tickwell", path=folder,
                       type="sendreceive", rescanIntervalS="60", fsWatcherEnabled="true",
                       fsWatcherDelayS="1", ignorePerms="false", autoNormalize="true")
ET.SubElement(shared, "device", id=me)
ET.SubElement(shared, "device", id=peer)
tree.write(path)
EOF
}
configure a b
configure b a

rest() { # side method path
  python3 - "${gui[$1]}" "$key" "$2" "$3" <<'EOF'
import sys, urllib.request
port, key, method, path = sys.argv[1:]
request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", method=method,
                                 headers={"X-API-Key": key})
try:
    with urllib.request.urlopen(request, timeout=5) as answer:
        print(answer.read().decode())
except Exception:
    sys.exit(1)
EOF
}

for side in a b; do
  syncthing serve --home="$work/st-$side" --no-browser --no-restart --no-upgrade \
    --logfile="$work/syncthing-$side.log" >/dev/null 2>&1 &
  pids+=($!)
done

# Both sides idle with nothing left to pull from the other.
in_sync() {
  for side in a b; do
    local peer=b
    [ $side = b ] && peer=a
    rest $side GET "/rest/db/completion?folder=tickwell&device=${id[$peer]}" |
      python3 -c 'import json,sys; sys.exit(0 if json.load(sys.stdin)["completion"] == 100 else 1)' ||
      return 1
    rest $side GET "/rest/db/status?folder=tickwell" |
      python3 -c 'import json,sys; s=json.load(sys.stdin); sys.exit(0 if s["state"] == "idle" and s["needFiles"] == 0 else 1)' ||
      return 1
  done
}
wait_sync() {
  # A change reaches the other side after the file watcher's delay.
  sleep 3
  for _ in $(seq 120); do
    in_sync && return 0
    sleep 0.5
  done
  fail "the two folders did not get in sync"
}
connected() {
  rest a GET /rest/system/connections |
    python3 -c "import json,sys; sys.exit(0 if json.load(sys.stdin)['connections']['${id[b]}']['connected'] else 1)"
}
for _ in $(seq 120); do connected && break; sleep 0.5; done
connected || fail "the two sync instances did not connect"

cat >"$work/sync-a/settings.cfg" <<'EOF'
object TSettings
  Left = 0
  Top = 0
  FirstTimeRun = False
  AutoRun = False
end
EOF
printf '%s\r\n' '<id>0</id><Ttl>Start</Ttl><categ>-1</categ><prio>50</prio><prog>30</prog><crt>46000</crt><edt>46000</edt><hl>0</hl><deadl>0</deadl><hasdead>0</hasdead><expa>1</expa>' \
  >"$work/sync-a/list.cfg"
wait_sync

display=:$((90 + ($$ % 9)))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

declare -A app
run() { # side args...
  local side=$1
  shift
  mkdir -p "$work/run-$side"
  chmod 700 "$work/run-$side"
  XDG_RUNTIME_DIR="$work/run-$side" XDG_CONFIG_HOME="$work/run-$side/config" \
    XDG_DATA_HOME="$work/run-$side/share" QT_QPA_PLATFORM=xcb \
    "$program" --data-dir "$work/sync-$side" "$@"
}
for side in a b; do
  run $side >"$work/tickwell-$side.log" 2>&1 &
  app[$side]=$!
  pids+=($!)
done
window() { # side
  xdotool search --sync --onlyvisible --pid "${app[$1]}" --name '^My To-Do List$' 2>/dev/null | head -n 1
}
declare -A win
for side in a b; do
  for _ in $(seq 100); do
    win[$side]=$(window $side || true)
    [ -n "${win[$side]}" ] && break
    sleep 0.1
  done
  [ -n "${win[$side]}" ] || fail "the window on $side did not show"
done
xdotool windowmove "${win[b]}" 400 0

titles() { # side: the titles in its list.cfg, sorted
  python3 - "$work/sync-$1/list.cfg" <<'EOF'
import re, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # grep -q stops reading early
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
print("\n".join(sorted(re.findall(r"<Ttl>(.*?)</Ttl>", text))))
EOF
}
# Waits until the list on `side` holds `title` (or, with "!", no longer does).
expect() { # side [!] title
  local side=$1 absent=0 title
  [ "$2" = "!" ] && { absent=1; shift; }
  title=$2
  for _ in $(seq 60); do
    if titles "$side" | grep -qxF "$title"; then
      [ $absent = 0 ] && return 0
    else
      [ $absent = 1 ] && return 0
    fi
    sleep 0.25
  done
  fail "$side: '$title' $([ $absent = 1 ] && echo "is still there" || echo "is missing")"
}
# Answers Yes to a question on the screen (No is the default: Yes is one step back).
answer_yes() {
  local box=
  for _ in $(seq 40); do
    box=$(xdotool search --onlyvisible --name '^Confirmation$' 2>/dev/null | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.25
  done
  [ -n "$box" ] || return 1
  xdotool windowfocus --sync "$box" key --delay 100 shift+Tab space
}
same_on_both() {
  [ "$(titles a)" = "$(titles b)" ] || fail "the folders differ: $(titles a | tr '\n' ',') / $(titles b | tr '\n' ',')"
}

took "setup"

# Round 1: an add on each side while the sync is paused, then the sync goes on.
rest a POST "/rest/system/pause?device=${id[b]}" >/dev/null
run a --add "Added on A" >/dev/null 2>&1
run b --add "Added on B" >/dev/null 2>&1
expect a "Added on A"
expect b "Added on B"
rest a POST "/rest/system/resume?device=${id[b]}" >/dev/null
# The sync tool keeps one version and leaves the other as a conflict copy,
# which each side offers to merge.
# Looked for at once, not waited for: there may be none.
for _ in $(seq 120); do
  box=$(xdotool search --onlyvisible --name '^Confirmation$' 2>/dev/null | head -n 1 || true)
  [ -z "$box" ] || xdotool windowfocus --sync "$box" key --delay 100 shift+Tab space || true
  in_sync && [ "$(titles a)" = "$(titles b)" ] && titles a | grep -qxF "Added on A" &&
    titles a | grep -qxF "Added on B" && break
  sleep 0.5
done
wait_sync
expect a "Added on A"
expect a "Added on B"
expect b "Added on A"
expect b "Added on B"
same_on_both

took "round 1, adds on both sides while paused"

# Round 2: a progress click on A (the first item's bar), seen on B.
before=$(grep -o '<prog>[0-9]*</prog>' "$work/sync-a/list.cfg" | tr '\n' ' ')
xdotool windowraise "${win[a]}"
for y in $(seq 48 3 100); do
  xdotool mousemove --window "${win[a]}" 26 "$y" click 1
done
for _ in $(seq 40); do
  [ "$(grep -o '<prog>[0-9]*</prog>' "$work/sync-a/list.cfg" | tr '\n' ' ')" != "$before" ] && break
  sleep 0.25
done
wait_sync
[ "$(grep -o '<prog>[0-9]*</prog>' "$work/sync-b/list.cfg" | sort | tr '\n' ' ')" = \
  "$(grep -o '<prog>[0-9]*</prog>' "$work/sync-a/list.cfg" | sort | tr '\n' ' ')" ] ||
  fail "the progress set on A did not reach B"
[ "$(grep -o '<prog>[0-9]*</prog>' "$work/sync-a/list.cfg" | tr '\n' ' ')" != "$before" ] ||
  fail "the click on A changed nothing"

took "round 2, a progress click"

# Round 3: B deletes its first item by its delete glyph; A loses it too.
before=$(titles b)
xdotool windowraise "${win[b]}"
asked=0
for y in $(seq 48 3 100); do
  xdotool mousemove --window "${win[b]}" 156 "$y" click 1
  sleep 0.1
  if xdotool search --onlyvisible --name '^Confirmation$' >/dev/null 2>&1; then
    asked=1
    break
  fi
done
[ $asked = 1 ] || fail "no delete question on B"
answer_yes || fail "cannot answer the delete question"
gone=
for _ in $(seq 60); do
  gone=$(comm -23 <(echo "$before") <(titles b))
  [ -n "$gone" ] && break
  sleep 0.25
done
[ -n "$gone" ] || fail "the delete on B changed nothing"
wait_sync
expect a ! "$gone"
same_on_both

took "round 3, a delete"

# Round 4: a category added through the category manager on A, then another
# on B; both folders end with both, and with the same items as before.
categories() { # side: the category names in its categories.cfg, sorted
  python3 - "$work/sync-$1/categories.cfg" <<'EOF'
import os, re, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
path = sys.argv[1]
text = open(path, encoding="utf-8", errors="replace").read() if os.path.exists(path) else ""
print("\n".join(sorted(re.findall(r"<fd>(.*?)</fd>", text))))
EOF
}
# Waits for a window named `name` (a pattern) to show, or with "!" to go.
dialog() { # [!] name
  local gone=0 found
  [ "$1" = "!" ] && { gone=1; shift; }
  for _ in $(seq 60); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    if [ $gone = 0 ] && [ -n "$found" ]; then echo "$found"; return 0; fi
    if [ $gone = 1 ] && [ -z "$found" ]; then return 0; fi
    sleep 0.25
  done
  return 1
}
add_category() { # side name
  local manager input HEIGHT
  xdotool windowraise "${win[$1]}"
  # The folder button, second of the tool buttons, 31 px above the bottom.
  eval "$(xdotool getwindowgeometry --shell "${win[$1]}" | grep '^HEIGHT=')"
  xdotool mousemove --window "${win[$1]}" 45 $((HEIGHT - 19)) click 1
  manager=$(dialog '^Manage categories$') || fail "$1: the category manager did not open"
  # The tree has the focus; "Add a category" is next.
  xdotool windowfocus --sync "$manager" key --delay 100 Tab space
  input=$(dialog '^Add a category$') || fail "$1: no name asked for the new category"
  xdotool windowfocus --sync "$input" type --delay 50 "$2"
  xdotool key Return
  dialog ! '^Add a category$' || fail "$1: the name box did not close"
  xdotool windowfocus --sync "$manager" key Return
  dialog ! '^Manage categories$' || fail "$1: the category manager did not close"
}
expect_category() { # side name
  for _ in $(seq 60); do
    categories "$1" | grep -qxF "$2" && return 0
    sleep 0.25
  done
  fail "$1: category '$2' is missing from categories.cfg"
}
items=$(titles a)
add_category a "Garden"
expect_category a "Garden"
expect_category b "Garden"
add_category b "Kitchen"
expect_category b "Kitchen"
expect_category a "Kitchen"
wait_sync
for side in a b; do
  expect_category $side "Garden"
  expect_category $side "Kitchen"
  [ "$(titles $side)" = "$items" ] || fail "$side: the items changed with the categories"
done
[ "$(categories a)" = "$(categories b)" ] || fail "the categories differ"
took "round 4, a category on each side"

[ ! -s "$work/sync-a/list.conflicts.cfg" ] && [ ! -s "$work/sync-b/list.conflicts.cfg" ] ||
  fail "changes that did not collide were taken for conflicts"

echo "sync-check: passed in $(($(date +%s) - start)) s; both folders hold: $(titles a | tr '\n' ','); categories: $(categories a | tr '\n' ',')"
