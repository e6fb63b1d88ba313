#pragma once
// Per-thread recycling of the small blocks that dynamic values are made of.
//
// A chart is thousands of three-number arrays that are built in one go and
// dropped in one go; the general allocator spends more time on them than the
// parser does. Each thread keeps a bounded list of freed blocks per size
// class and hands them out again. A block freed on another thread simply
// joins that thread's list. Sanitizer builds go straight to the allocator so
// that use-after-free and leaks stay visible.
#include <cstddef>

namespace rt::detail {

void* cachedAlloc(std::size_t size);
void cachedFree(void* block, std::size_t size) noexcept;

} // namespace rt::detail

// In the body of a final class: its instances come from the block cache.
#define RT_CACHED_ALLOCATION                                                                 \
    static void* operator new(std::size_t size) { return ::rt::detail::cachedAlloc(size); } \
    static void operator delete(void* block, std::size_t size) noexcept { ::rt::detail::cachedFree(block, size); }
