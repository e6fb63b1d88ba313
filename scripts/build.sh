#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh <dir> [cmake options...]
# With TAMBLO_TARGETS set (names separated by spaces) only those targets and
# what they need are built; otherwise everything is.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "$@"
elif [ $# -gt 0 ]; then
  # An existing tree takes the options too, so a changed one is not ignored.
  cmake -S . -B "$dir" "$@" >/dev/null
fi
if [ -n "${TAMBLO_TARGETS:-}" ]; then
  read -r -a targets <<< "$TAMBLO_TARGETS"
  cmake --build "$dir" --target "${targets[@]}"
else
  cmake --build "$dir"
fi
