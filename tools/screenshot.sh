#!/usr/bin/env bash
# Starts Tickwell under Xvfb on a sample data folder and saves PNGs of the
# window (full, with the buttons hidden, rolled up), then of each dialog under
# a window manager, as a desktop shows them.
#   tools/screenshot.sh [OUTPUT_DIR]   (default: screenshots/)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshots}")
mkdir -p "$out"
bash tools/deps.sh test
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target tickwell show_dialog

work=$(mktemp -d)
cleanup() { [ -n "${app:-}" ] && kill "$app" 2>/dev/null; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# Dates are days since 30 December 1899; deadlines relative to today.
today=$(( $(date +%s) / 86400 + 25569 ))
data="$work/data"
mkdir -p "$data"
item() { # id title category priority progress deadline-offset has-deadline highlight expanded
  printf '<id>%s</id><Ttl>%s</Ttl><categ>%s</categ><prio>%s</prio><prog>%s</prog><crt>%s.4</crt><edt>%s.6</edt><hl>%s</hl><deadl>%s.75</deadl><hasdead>%s</hasdead><expa>%s</expa>\r\n' \
    "$1" "$2" "$3" "$4" "$5" $((today - 9)) $((today - 2)) "$8" $((today + $6)) "$7" "$9"
}
{
  item 0 "Renew the car insurance" 0 85 30 1 1 0 1
  item 1 "Book a table for Anna's birthday dinner" 1 60 0 4 1 0 1
  item 2 "Water the plants" 1 20 100 -1 1 0 0
  item 3 "Draft the quarterly report for the team meeting" 0 70 55 9 1 1 1
  item 4 "Read the new novel" -1 10 15 0 0 0 1
} > "$data/list.cfg"
printf '<fd>Work</fd><parid>-1</parid><id>0</id><shw>1</shw>\r\n<fd>Home</fd><parid>-1</parid><id>1</id><shw>1</shw>\r\n' > "$data/categories.cfg"
printf "object TSettings\r\n  Left = 40\r\n  Top = 40\r\n  FirstTimeRun = False\r\n  AutoRun = False\r\n  CurListIDs.Strings = (\r\n    '3'\r\n    '0'\r\n    '1'\r\n    '2'\r\n    '4')\r\nend\r\n" > "$data/settings.cfg"

Xvfb :78 -screen 0 1024x700x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=:78 XDG_RUNTIME_DIR="$work/rt" QT_QPA_PLATFORM=xcb
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# A plain desktop colour behind the note.
xsetroot -solid '#5a7d9a' 2>/dev/null || true
build/tickwell --data-dir "$data" &
app=$!
win=$(xdotool search --sync --name "^My To-Do List$" | head -n 1)
sleep 1
shot() { import -window root -crop 330x430+0+0 "$out/$1"; echo "saved $out/$1"; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.5; }
shot tickwell-full.png
click 191 16   # the show/hide-buttons glyph
xdotool mousemove 400 500; sleep 0.3
shot tickwell-buttons-hidden.png
click 191 16
click 213 16   # the roll glyph
xdotool mousemove 400 500; sleep 0.3
shot tickwell-rolled-up.png

# The window in each colour theme, side by side.
kill "$app"; wait "$app" 2>/dev/null || true; app=
themes=()
for theme in "Blue_wave 16720418 16768991 14643200" "Greenery 32768 13041606 44544" \
             "Golden_autumn 700149 10485759 221" "Metallic 6316128 15461355 255" \
             "Warm_embrace 128 14277119 255"; do
  read -r name border back highlight <<<"$theme"
  printf "object TSettings\r\n  BorderColor = %s\r\n  BackColor = %s\r\n  HighlightColor = %s\r\n  Left = 40\r\n  Top = 40\r\n  FirstTimeRun = False\r\n  AutoRun = False\r\n  CurListIDs.Strings = (\r\n    '3'\r\n    '0'\r\n    '1'\r\n    '2'\r\n    '4')\r\nend\r\n" \
    "$border" "$back" "$highlight" > "$data/settings.cfg"
  build/tickwell --data-dir "$data" &
  app=$!
  xdotool search --sync --name "^My To-Do List$" >/dev/null
  sleep 1
  import -window root -crop 270x370+30+30 "$work/theme-$name.png"
  themes+=("$work/theme-$name.png")
  kill "$app"; wait "$app" 2>/dev/null || true; app=
done
convert "${themes[@]}" +append "$out/tickwell-themes.png"
echo "saved $out/tickwell-themes.png"

# The dialogs, with window frames drawn by a window manager.
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
dialog() { # name file [title: the window to take, when the program shows more than one]
  build/tests/show_dialog "$1" &
  local pid=$! id pick
  pick=(--pid "$pid")
  [ -n "${3:-}" ] && pick+=(--all --name "^$3\$")
  id=$(xdotool search --sync --onlyvisible "${pick[@]}" | tail -n 1)
  sleep 0.7
  import -frame -window "$(xdotool search --onlyvisible "${pick[@]}" | tail -n 1)" "$out/$2" 2>/dev/null ||
    import -window "$id" "$out/$2"
  echo "saved $out/$2"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
dialog msg-info dialog-msg-info.png
dialog msg-check dialog-msg-check.png
dialog msg-error dialog-msg-error.png
dialog msg-confirm dialog-msg-confirm.png
dialog msg-not-a-list dialog-msg-not-a-list.png
dialog save-list dialog-save-list.png
dialog export-text dialog-export-text.png
dialog input dialog-input.png
dialog due-by dialog-due-by.png
dialog category dialog-category.png
dialog item-add dialog-item-add.png
dialog item-edit dialog-item-edit.png
for page in 1 2 3 4 5; do dialog "tour$page" "dialog-tour-$page.png" "Getting Started Tour"; done
dialog about dialog-about.png
dialog settings-cosmetics dialog-settings-cosmetics.png
dialog settings-fields dialog-settings-fields.png
dialog settings-misc dialog-settings-misc.png
dialog color dialog-color.png
dialog font dialog-font.png
kill "$wm" 2>/dev/null || true
