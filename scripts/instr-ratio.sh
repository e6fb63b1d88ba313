#!/usr/bin/env bash
# Instructions a member and frame for the sprite frame benchmarks, beside
# the direct quads of the same program, counted by callgrind. A shared
# machine moves the timed figures by twice within minutes; the count does
# not move, so it tells whether a change made the frame cheaper.
#
#   scripts/instr-ratio.sh [BUILD_DIR]   (default build-rel; a Release build)
#
# Each benchmark runs twice, for a short and a longer time; the difference
# of the two totals over the difference of their frames (calls of the
# camera front end's render, once a frame) leaves out the set-up and the
# first frames' growth of buffers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-rel}" && pwd)
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$build/bin"
for bench in BM_DirectQuads BM_SpriteFrame BM_AnimatedSprites; do
  for t in 0.01 0.5; do
    valgrind --tool=callgrind --callgrind-out-file="$tmp/$bench.$t" ./bench_pixie_sprite \
      --benchmark_filter="^$bench\$" --benchmark_min_time=$t >/dev/null 2>&1
  done
done
python3 - "$tmp" <<'PY'
import re, sys

def read(path):
    lines = open(path).read().split("\n")
    names = {}
    for l in lines:
        m = re.match(r"^c?fn=\((\d+)\) (.*)$", l)
        if m: names[m.group(1)] = m.group(2)
    render = {k for k, v in names.items() if v.startswith("CameraFrontEnd::render")}
    frames = 0
    for i, l in enumerate(lines[:-1]):
        m = re.match(r"^cfn=\((\d+)\)", l)
        if m and m.group(1) in render and lines[i + 1].startswith("calls="):
            frames += int(lines[i + 1].split()[0][6:])
    total = int(next(l for l in lines if l.startswith("summary:")).split()[1])
    return total, frames

folder = sys.argv[1]
per = {}
for bench in ("BM_DirectQuads", "BM_SpriteFrame", "BM_AnimatedSprites"):
    (t0, f0), (t1, f1) = read(f"{folder}/{bench}.0.01"), read(f"{folder}/{bench}.0.5")
    per[bench] = (t1 - t0) / max(f1 - f0, 1) / 10000
for bench, v in per.items():
    ratio = "" if bench == "BM_DirectQuads" else f"  {v / per['BM_DirectQuads']:.2f}x the direct quads"
    print(f"{bench:20s} {v:8.0f} instructions a sprite and frame{ratio}")
PY
