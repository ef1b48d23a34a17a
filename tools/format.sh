#!/usr/bin/env bash
# Formats every C++ source of the repository with its .clang-format.
#   tools/format.sh          rewrites the files that differ
#   tools/format.sh --check  changes nothing; lists the differences and fails
# The style is clang-format 14's (Debian 12); other versions format a few
# constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
  "$format" --dry-run --Werror "${files[@]}"
else
  "$format" -i "${files[@]}"
fi
