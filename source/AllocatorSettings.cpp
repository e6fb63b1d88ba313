// The C library allocator's settings for every program built on the game
// (the game itself, and the tests and benchmarks, which so measure what the
// game runs), set as the program starts.
//
// No "fast" free lists: by default the allocator keeps freed small blocks
// unmerged in them and sweeps them all together whenever a block of 1 KiB
// or more is asked for. A play frame frees hundreds of small blocks (hit
// notes, faded pop-ups, tweens), so the sweep landed, all at once, on
// whichever frame next asked for a large block (a pop-up sprite, a list
// growing) and made it the slowest of the song. Without the lists a freed
// block is merged as it is freed, which costs a little at every free and
// nothing at once; the per-size caches in front of them stay, so the
// common small blocks are still reused without a merge. Measured against
// the default on the dense play frame (its worst frame about a third
// shorter, its p99 a little lower), the chart turned into notes and the
// song start (neither slower).
#include <malloc.h>

namespace {

[[maybe_unused]] const bool noFastLists = [] { return mallopt(M_MXFAST, 0) == 1; }();

} // namespace
