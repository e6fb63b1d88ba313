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
constexpr std::uint32_t kMaxKept = 4096; // blocks per class and thread (at most 2.3 MB in all)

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
        if (cache.count[c] < kMaxKept) {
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
