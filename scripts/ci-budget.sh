#!/usr/bin/env bash
# Times what CI runs (.ci/run: ./test, then ./test --sanitize) on two cores,
# in a fresh clone of the current commit, as a small CI machine would.
#   scripts/ci-budget.sh          with the compiler cache as it is (warm)
#   scripts/ci-budget.sh --cold   with the compiler cache turned off
# Keep other work off cores 0 and 1 while it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--cold" ]; then export CCACHE_DISABLE=1; fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/tamblo-ci-budget.XXXXXX")
trap 'rm -rf "$dir"' EXIT
git clone -q . "$dir/tamblo"
cd "$dir/tamblo"
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
start=$(date +%s)
# A failing run is still timed; its end is shown and the exit status kept.
status=0
taskset -c 0,1 ./test > "$dir/test.log" 2>&1 || { status=$?; tail -40 "$dir/test.log"; }
middle=$(date +%s)
taskset -c 0,1 ./test --sanitize > "$dir/sanitize.log" 2>&1 || { status=$?; tail -40 "$dir/sanitize.log"; }
end=$(date +%s)
echo "./test             $(minutes $((middle - start)))"
echo "./test --sanitize  $(minutes $((end - middle)))"
echo "together           $(minutes $((end - start)))"
exit $status
