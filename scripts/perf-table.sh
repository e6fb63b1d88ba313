#!/usr/bin/env bash
# Runs every benchmark program of a build and writes docs/PERFORMANCE.md: one
# table made from Google Benchmark's JSON output, with the machine's load
# before and after the run. Each benchmark's goal and its same-program
# baseline are in the header of its bench/ file; read a row beside its
# baseline row, not against another machine's figures.
#
#   scripts/perf-table.sh [BUILD_DIR [OUT]]   (defaults: build, docs/PERFORMANCE.md)
#   MIN_TIME=0.5 scripts/perf-table.sh        (seconds per benchmark; default 0.2)
#   FILTER=quads scripts/perf-table.sh        (only programs whose name holds it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs/PERFORMANCE.md}
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
before=$(uptime)
cd "$build/bin"
for program in ./bench_*; do
  name=$(basename "$program")
  [[ -n "${FILTER:-}" && "$name" != *"$FILTER"* ]] && continue
  # The JSON goes to its own file: the game's trace lines go to stdout.
  if ! "$program" --benchmark_out="$tmp/$name.json" --benchmark_out_format=json \
       --benchmark_min_time="${MIN_TIME:-0.2}" >"$tmp/$name.out" 2>"$tmp/$name.err"; then
    echo "$name failed; its rows are left out (see its output)" >&2
    tail -5 "$tmp/$name.err" >&2
  fi
done
after=$(uptime)
# Which build the programs came from: the figures mean most on Release.
kind=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
python3 - "$tmp" "$out" "$before" "$after" "${MIN_TIME:-0.2}" "${kind:-unknown}" <<'PY'
import json, os, sys

folder, out, before, after, min_time, kind = sys.argv[1:7]
standard = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label",
            "aggregate_name", "aggregate_unit", "error_occurred", "error_message"}

def number(v):
    if isinstance(v, float):
        if v == 0 or abs(v) >= 100: return f"{v:,.0f}"
        return f"{v:.3g}"
    return f"{v:,}" if isinstance(v, int) else str(v)

rows, context = [], None
for file in sorted(os.listdir(folder)):
    if not file.endswith(".json"): continue
    try:
        data = json.load(open(os.path.join(folder, file)))
    except ValueError:
        continue
    context = context or data.get("context")
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate": continue
        if b.get("error_occurred"):
            rows.append((file[:-5], b["name"], "skipped: " + b.get("error_message", ""), "", ""))
            continue
        counters = ", ".join(f"{k} {number(v)}" for k, v in b.items() if k not in standard)
        unit = b.get("time_unit", "ns")
        rows.append((file[:-5], b["name"], f"{number(b['cpu_time'])} {unit}", f"{number(b['real_time'])} {unit}",
                     counters))

with open(out, "w") as f:
    f.write("# Performance figures\n\n")
    f.write("Written by `scripts/perf-table.sh` from the benchmarks' own output (Google Benchmark JSON); do not "
            "edit by hand, run the script again. Each benchmark's goal and its same-program baseline (the raw "
            "call or direct loop it is measured against) are in the header of its `bench/` file: read a row "
            "beside its baseline row from the same run, as a loaded machine moves every figure together.\n\n")
    if context:
        f.write(f"Run of {context.get('date', '?')} on {context.get('num_cpus', '?')} CPUs, "
                f"{kind} build ({context.get('library_build_type', '?')} benchmark library), "
                f"{min_time} s a benchmark.\n\n")
    f.write(f"- Load before: `{before.strip()}`\n- Load after: `{after.strip()}`\n\n")
    f.write("| Program | Benchmark | CPU | Wall | Counters |\n|---|---|---|---|---|\n")
    for r in rows:
        f.write("| " + " | ".join(x.replace("|", "\\|") for x in r) + " |\n")
PY
echo "wrote $out" >&2
