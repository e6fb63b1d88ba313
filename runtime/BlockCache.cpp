#include "runtime/BlockCache.h"

#include <cstdint>
#include <cstdlib>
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
// How many requests ahead of its use a kept block is asked for.
constexpr std::uint32_t kAhead = 8;

// The blocks a class keeps, as a stack of addresses beside each other
// rather than a list linked through the blocks: a block freed long ago lies
// anywhere, and popping a linked list reads the block to find the next
// one, so a run of requests (a chart's rows) waited on memory one block
// after the other. Here a request reads only the stack, and the block is
// first reached by its new owner's writes. The stack grows as blocks come
// back (at most a pointer per kept block, 1.4 MB for all classes full).
struct ClassStack {
    void** slots = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;

    // Room for one more, up to limit; false when none can be had.
    bool roomForOne(std::uint32_t limit) noexcept {
        if (count < capacity) return true;
        if (capacity >= limit) return false;
        std::uint32_t grown = capacity ? capacity * 2 : 64;
        if (grown > limit) grown = limit;
        void* moved = std::realloc(slots, grown * sizeof(void*));
        if (!moved) return false;
        slots = static_cast<void**>(moved);
        capacity = grown;
        return true;
    }
};

struct ThreadCache {
    ClassStack stacks[kClasses];
    ~ThreadCache();
};

// Plain flag, alive for the whole thread: blocks freed after the cache is gone
// (by other thread-locals or statics going down) go back to the allocator.
thread_local bool tlCacheGone = false;
thread_local ThreadCache tlCache;

ThreadCache::~ThreadCache() {
    tlCacheGone = true;
    for (ClassStack& stack : stacks) {
        while (stack.count > 0) ::operator delete(stack.slots[--stack.count]);
        std::free(stack.slots);
        stack.slots = nullptr;
        stack.capacity = 0;
    }
}

// Every block of a class is allocated at the class's full size, so any
// block of the stack fits any request of that class.
std::size_t classOf(std::size_t size) noexcept { return size == 0 ? 0 : (size - 1) / kGranule; }
std::uint32_t keptOf(std::size_t c) noexcept { return static_cast<std::uint32_t>(kKeptBytes / ((c + 1) * kGranule)); }
} // namespace

void* cachedAlloc(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (!tlCacheGone) {
        ClassStack& stack = tlCache.stacks[c];
        if (stack.count > 0) {
            void* block = stack.slots[--stack.count];
            // A block a few requests on is asked for, to be written: a run
            // of requests (a chart's rows, each a list and its cells) then
            // finds its blocks near, where asking for the very next one
            // left it no time to arrive before its first write.
            if (stack.count >= kAhead) __builtin_prefetch(stack.slots[stack.count - kAhead], 1);
            return block;
        }
    }
    return ::operator new((c + 1) * kGranule);
}

void cachedFree(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = classOf(size);
    if (c < kClasses && !tlCacheGone) {
        ClassStack& stack = tlCache.stacks[c];
        if (stack.roomForOne(keptOf(c))) {
            stack.slots[stack.count++] = block;
            return;
        }
    }
    ::operator delete(block);
}

#endif

} // namespace rt::detail
