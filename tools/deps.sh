#!/usr/bin/env bash
# Installs the Debian 12 packages Tickwell needs that are not installed yet.
#   tools/deps.sh run    what building and running needs
#   tools/deps.sh test   also what the tests, fuzzers, benchmarks and the
#                        installation check need
set -euo pipefail

run_pkgs=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev
          libchm-dev fp-utils fonts-dejavu-core libical-dev zlib1g-dev)
test_pkgs=(googletest libgtest-dev libbenchmark-dev libxcb-damage0-dev clang clang-format tzdata libglib2.0-bin dbus-daemon xvfb xdotool openbox
           imagemagick x11-utils x11-xserver-utils python3-icalendar
           at-spi2-core python3-pyatspi
           desktop-file-utils appstream groff-base man-db dpkg-dev file zsh lld syncthing)

pkgs=("${run_pkgs[@]}")
[ "${1:-run}" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
