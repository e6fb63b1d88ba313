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

rows, context, found = [], None, {}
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
        found.setdefault(b["name"], b)
        counters = ", ".join(f"{k} {number(v)}" for k, v in b.items() if k not in standard)
        unit = b.get("time_unit", "ns")
        rows.append((file[:-5], b["name"], f"{number(b['cpu_time'])} {unit}", f"{number(b['real_time'])} {unit}",
                     counters))

# The figures a player and a mod maker feel, each beside its goal. A row
# whose benchmarks did not run (or were skipped) says so.
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
def ms(name):
    b = found[name]
    return b["cpu_time"] * scale[b.get("time_unit", "ns")]
def counter(name, key):
    return found[name][key]
def ratio(name, baseline):
    return ms(name) / ms(baseline)
fade_and_frame = 600 + 1000 / 60
goals = [
    ("10,000-note chart read and turned into notes, ms", lambda: ms("BM_ChartToNotes"), "< 10", lambda v: v < 10),
    ("dense chart frame at 333 hits/s, p99 CPU ms", lambda: counter("BM_DenseFrame/333/iterations:1", "p99_ms"),
     "< 1", lambda v: v < 1),
    ("dense chart draw items a frame, 333 hits/s (33 hits/s)",
     lambda: (counter("BM_DenseFrame/333/iterations:1", "draw_items"), counter("BM_DenseFrame/33/iterations:1", "draw_items")),
     "as at 33", None),
    ("10,000 animated sprites against direct quads", lambda: ratio("BM_AnimatedSprites", "BM_DirectQuads"), "<= 3x",
     lambda v: v <= 3),
    ("idle sprite members against a vector walk",
     lambda: ratio("BM_GroupUpdateDrawSprites/10000", "BM_VectorUpdateDrawSpritesBaseline/10000"), "<= 1.5x",
     lambda v: v <= 1.5),
    ("getProperty on a path against a raw C function",
     lambda: ratio("BM_GetPropertyX1000", "BM_PlainPathCFunction1000"), "<= 3x", lambda v: v <= 3),
    ("setProperty on a path against a raw C function",
     lambda: ratio("BM_SetPropertyX1000", "BM_PlainSetCFunction1000"), "<= 3x", lambda v: v <= 3),
    ("Enter in free play to the first play frame, ms",
     lambda: counter("BM_EnterToFirstPlayFrame/1/iterations:5", "enter_to_first_play_ms"),
     f"<= {fade_and_frame:.1f} (fade + 1 frame)", lambda v: v <= fade_and_frame + 0.01),
    ("longest frame while a song starts, ms",
     lambda: counter("BM_EnterToFirstPlayFrame/1/iterations:5", "longest_frame_ms"), "<= 17", lambda v: v <= 17),
]
for rate in (60, 144, 240):
    name = f"BM_LoopPacing/{rate}/iterations:1"
    goals.append((f"pacing at {rate} fps, p99 over budget ms (bare loop in the same turns)",
                  lambda name=name: (counter(name, "p99_over_budget_ms"), counter(name, "bare_p99_over_budget_ms")),
                  "<= 0.5", lambda v: v <= 0.5))

def shown(v):
    return f"{number(v[0])} ({number(v[1])})" if isinstance(v, tuple) else number(v)

goal_rows = []
for label, read, goal, met in goals:
    try:
        value = read()
    except (KeyError, ZeroDivisionError):
        goal_rows.append((label, "not run", goal, ""))
        continue
    judged = value[0] if isinstance(value, tuple) else value
    unit = "x" if goal.endswith("x") else ""
    goal_rows.append((label, shown(value) + unit, goal, "" if met is None else ("met" if met(judged) else "missed")))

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
    f.write("## Goals\n\nTimes move with the host: a run on a busy machine misses what a quiet one meets, so read "
            "each figure beside its baseline's row below, and the pacing beside the bare loop's.\n\n")
    f.write("| Figure | This run | Goal | |\n|---|---|---|---|\n")
    for r in goal_rows:
        f.write("| " + " | ".join(r) + " |\n")
    f.write("\n## Every benchmark\n\n")
    f.write("| Program | Benchmark | CPU | Wall | Counters |\n|---|---|---|---|---|\n")
    for r in rows:
        f.write("| " + " | ".join(x.replace("|", "\\|") for x in r) + " |\n")
PY
echo "wrote $out" >&2
