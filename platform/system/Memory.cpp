#include "platform/system/Memory.h"

#include <malloc.h>

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#endif

namespace platform {

int64_t totalMemory() {
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks) + int64_t(info.hblkhd);
}

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainAllocator = false; // the sanitizer's allocator keeps no brk heap
#else
constexpr bool kPlainAllocator = true;
#endif
} // namespace

void preferLargePages() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    static bool done = false;
    if (done || !kPlainAllocator) return;
    done = true;
    // Grow the heap once by what a game's objects need, so that one mapping
    // holds them (a later growth is a new mapping without the advice), and
    // keep it: trimming would hand the pages back and grow anew.
    constexpr size_t kBlock = size_t(30) << 20;
    constexpr int kBlocks = 8;
    if (!mallopt(M_TRIM_THRESHOLD, 1 << 30) || !mallopt(M_MMAP_THRESHOLD, 32 << 20)) return;
    // Volatile: a block nobody reads must still be taken.
    void* volatile blocks[kBlocks] = {};
    for (auto& block : blocks) block = std::malloc(kBlock);
    for (void* block : blocks) std::free(block);
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        if (!std::strstr(line, "[heap]")) continue;
        unsigned long start = 0, end = 0;
        if (std::sscanf(line, "%lx-%lx", &start, &end) == 2 && end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        break;
    }
    std::fclose(maps);
#endif
}

} // namespace platform
