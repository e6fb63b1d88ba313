#include "runtime/BlockCache.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define RT_BLOCK_CACHE_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RT_BLOCK_CACHE_OFF 1
#endif
#endif

namespace rt::detail {

#ifdef RT_BLOCK_CACHE_OFF

void* cachedAlloc(std::size_t size) { return ::operator new(size); }
void cachedFree(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 8;      // blocks up to 128 bytes
// A class keeps up to this many bytes of blocks per thread (8 MB in all at
// most): a chart's ten thousand rows are then served from the cache the next
// time one loads, while small classes keep more blocks than large ones.
constexpr std::size_t kKeptBytes = std::size_t(1) << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct ThreadCache {
    FreeBlock* head[kClasses] = {};
    std::uint32_t count[kClasses] = {};
    ~ThreadCache();
};

// Plain flag, alive for the whole thread: blocks freed after the cache is gone
// (by other thread-locals or statics going down) go back to the allocator.
thread_local bool tlCacheGone = false;
thread_local ThreadCache tlCache;

ThreadCache::~ThreadCache() {
    tlCacheGone = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
        while (FreeBlock* b = head[c]) {
            head[c] = b->next;
            ::operator delete(b);
        }
    }
}

// Every block of a class is allocated at the class's full size, so any
// block of the list fits any request of that class.
std::size_t classOf(std::size_t size) noexcept { return size == 0 ? 0 : (size - 1) / kGranule; }
} // namespace

void* cachedAlloc(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (!tlCacheGone) {
        ThreadCache& cache = tlCache;
        if (FreeBlock* b = cache.head[c]) {
            cache.head[c] = b->next;
            --cache.count[c];
            // The next block of the class was freed long ago and lies
            // anywhere: its link is asked for now, so the next request of
            // the class does not wait on memory to read it.
            if (b->next) __builtin_prefetch(b->next, 1);
            return b;
        }
    }
    return ::operator new((c + 1) * kGranule);
}

void cachedFree(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = classOf(size);
    if (c < kClasses && !tlCacheGone) {
        ThreadCache& cache = tlCache;
        if (cache.count[c] < kKeptBytes / ((c + 1) * kGranule)) {
            auto* b = static_cast<FreeBlock*>(block);
            b->next = cache.head[c];
            cache.head[c] = b;
            ++cache.count[c];
            return;
        }
    }
    ::operator delete(block);
}

#endif

} // namespace rt::detail
