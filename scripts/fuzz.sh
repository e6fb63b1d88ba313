#!/usr/bin/env bash
# Builds the libFuzzer binaries with clang and fuzzes one target.
#   scripts/fuzz.sh <name> [seconds] [libFuzzer options...]
#   e.g. scripts/fuzz.sh sparrow 300 -jobs=2 -max_len=4096
# Each input gets 10 s and the run 2 GB of memory unless the options say
# otherwise (-timeout=, -rss_limit_mb=); leaks count as findings. New
# findings go to build-fuzz/findings/<name>/; the seed corpus is not
# modified (add a minimised crash to tests/fuzz/corpus/<name>/ by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 <name> [seconds] [libFuzzer options...]" >&2; exit 2; }
name=$1; seconds=${2:-120}
shift $(( $# >= 2 ? 2 : 1 ))
scripts/deps.sh
command -v clang++ >/dev/null || { echo "error: clang++ is needed for fuzzing" >&2; exit 1; }
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAMBLO_FUZZ=ON -DTAMBLO_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
fi
cmake --build build-fuzz --target "fuzz_$name"
mkdir -p "build-fuzz/findings/$name"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# Undefined behaviour stops the run and saves the input, like a crash.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan-fuzz.supp
# Leak detection stays on; only the system libraries' own leaks are waived.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
defaults=()
[[ " $* " == *" -timeout="* ]] || defaults+=(-timeout=10)
[[ " $* " == *" -rss_limit_mb="* ]] || defaults+=(-rss_limit_mb=2048)
cd build-fuzz
# Absolute folders: targets that run the game move into a game folder of
# their own before libFuzzer reads the corpus.
"bin/fuzz_$name" -max_total_time="$seconds" "${defaults[@]}" "$@" \
  -artifact_prefix="$PWD/findings/$name/" "$PWD/findings/$name" "$PWD/../tests/fuzz/corpus/$name"
