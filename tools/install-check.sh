#!/usr/bin/env bash
# Installs Tickwell into a temporary prefix and checks what lands there, then
# builds the Debian package, unpacks it and runs the unpacked program: it must
# find its manual, keep its data out of its bin folder and write a valid
# autostart entry.
#   tools/install-check.sh [BUILD_DIR]   (default build-test, which tools/test.sh makes)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
dir=${1:-build-test}
[ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" -G Ninja -DTICKWELL_WERROR=ON >/dev/null
cmake --build "$dir" --target tickwell platform_Test_HelpViewer

work=$(mktemp -d)
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "install-check: $*" >&2
  exit 1
}

installed="bin/tickwell
share/applications/tickwell.desktop
share/bash-completion/completions/tickwell
share/icons/hicolor/128x128/apps/tickwell.png
share/icons/hicolor/16x16/apps/tickwell.png
share/icons/hicolor/22x22/apps/tickwell.png
share/icons/hicolor/32x32/apps/tickwell.png
share/icons/hicolor/48x48/apps/tickwell.png
share/icons/hicolor/scalable/apps/tickwell.svg
share/man/man1/tickwell.1
share/metainfo/org.example.tickwell.metainfo.xml
share/tickwell/manual.chm
share/zsh/vendor-completions/_tickwell"

# Starts an installed program with its own private folders, ends it as a
# session does and checks where it put its data and its autostart entry.
run_installed() { # bin folder, scratch folder
  local bin=$1 home=$2
  mkdir -p -m 700 "$home/run"
  XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config \
    QT_QPA_PLATFORM=offscreen "$bin/tickwell" >"$home/out" 2>&1 &
  app=$!
  for _ in $(seq 100); do
    [ -S "$home/run/A85577AD-41CD-4254-9492-4CBF7329CF58" ] && break
    sleep 0.1
  done
  [ -S "$home/run/A85577AD-41CD-4254-9492-4CBF7329CF58" ] || fail "$bin/tickwell did not start: $(cat "$home/out")"
  kill -TERM "$app"
  wait "$app" || fail "$bin/tickwell ended with code $?: $(cat "$home/out")"
  app=
  [ -f "$home/data/Tickwell/$(id -un)/list.cfg" ] || fail "no data in \$XDG_DATA_HOME for $bin"
  [ "$(ls "$bin")" = tickwell ] || fail "$bin holds more than the program: $(ls "$bin")"
  local entry=$home/config/autostart/Tickwell.desktop
  desktop-file-validate "$entry"
  grep -qxF "Exec=\"$(realpath "$bin/tickwell")\"" "$entry" ||
    fail "the autostart entry does not start $bin/tickwell: $(grep ^Exec= "$entry")"
}

echo "== cmake --install into a temporary prefix"
prefix=$work/prefix
cmake --install "$dir" --prefix "$prefix" >/dev/null
diff -u <(echo "$installed") <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "the installed files differ from the list"
desktop-file-validate "$prefix/share/applications/tickwell.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.example.tickwell.metainfo.xml"
page=$prefix/share/man/man1/tickwell.1
warnings=$(LC_ALL=C.UTF-8 groff -ww -z -man "$page" 2>&1)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man -l warns: $warnings"
[[ $(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page") == *"tickwell - to-do list in a note on the desktop"* ]] ||
  fail "man -l does not render the page"
# The bash completion offers the commands, and after --add only its options.
complete_words() { # the words typed so far, the last one being completed
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tickwell
    printf "%s\n" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/tickwell" "$@"
}
[ "$(complete_words tickwell --t)" = --toggle ] || fail "bash completion: $(complete_words tickwell --t)"
[ "$(complete_words tickwell --add x --p)" = --priority ] || fail "bash completion after --add"
[ "$(complete_words tickwell --list --format j)" = json ] || fail "bash completion of --format"
zsh -n "$prefix/share/zsh/vendor-completions/_tickwell" || fail "the zsh completion does not parse"
run_installed "$prefix/bin" "$work/prefix-run"

echo "== the Debian package"
arch=$(dpkg --print-architecture)
deb=$dir/tickwell_2.00-1_$arch.deb
rm -f "$deb"
(cd "$dir" && cpack -G DEB >/dev/null)
[ -f "$deb" ] || fail "cpack made no $deb"
dpkg-deb -c "$deb"
diff -u <(echo "$installed" | sed 's|^|usr/|') \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort) ||
  fail "the package's files differ from the list"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "the package's section is not utils"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libchm1 libical3 zlib1g; do
  [[ $depends == *"$lib "* ]] || fail "the package does not depend on $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fail "the package has no description"
root=$work/root
dpkg -x "$deb" "$root"
[ "$("$root/usr/bin/tickwell" --version)" = "Tickwell 2.00" ] || fail "the unpacked program does not run"
# Run from outside the build folder, so only the unpacked manual can be found.
helptest=$(realpath "$dir/tests/platform_Test_HelpViewer")
out=$(cd "$work" && TICKWELL_INSTALLED_BIN=$root/usr/bin QT_QPA_PLATFORM=offscreen \
  "$helptest" AnInstalledProgramFindsItsManual 2>&1) ||
  fail "the unpacked program does not find its manual: $out"
grep -q "^PASS   : TestHelpViewer::AnInstalledProgramFindsItsManual()" <<<"$out" ||
  fail "the manual lookup was not checked: $out"
run_installed "$root/usr/bin" "$work/root-run"
echo "install-check: all passed"
