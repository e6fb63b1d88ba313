// The per-thread cache of small blocks: what is freed comes back, newest
// first and only to requests of its own size class, and blocks handed out
// again never overlap one still in use.
#include "runtime/BlockCache.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace blockcachetest {

using rt::detail::cachedAlloc;
using rt::detail::cachedFree;

// Sanitizer builds go straight to the allocator, which promises no reuse.
bool caching() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#endif
#endif
    return true;
}

struct Held {
    unsigned char* at;
    std::size_t size;
    unsigned char mark;
};

void fill(const Held& h) { std::memset(h.at, h.mark, h.size); }
bool intact(const Held& h) {
    for (std::size_t i = 0; i < h.size; ++i)
        if (h.at[i] != h.mark) return false;
    return true;
}

TEST(BlockCache, AFreedBlockComesBackNewestFirstWithinItsClass) {
    if (!caching()) GTEST_SKIP() << "sanitizer build: blocks go to the allocator";
    void* a = cachedAlloc(24);
    void* b = cachedAlloc(24);
    cachedFree(a, 24);
    cachedFree(b, 24);
    void* larger = cachedAlloc(40); // another class: neither block fits it
    EXPECT_NE(larger, a);
    EXPECT_NE(larger, b);
    void* first = cachedAlloc(20); // same class as 24 (17 to 32 bytes)
    void* second = cachedAlloc(32);
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, a);
    for (void* p : {first, second}) cachedFree(p, 24);
    cachedFree(larger, 40);
}

// Many blocks of several classes, freed in part and taken again past the
// point where the cache must grow its room: every block in use keeps what
// its owner wrote, none is handed out twice, and a class's freed blocks are
// the ones it hands out again.
TEST(BlockCache, BlocksTakenAgainNeverOverlapOnesInUse) {
    const std::size_t sizes[] = {8, 16, 24, 40, 64, 100, 128, 200};
    std::vector<Held> held;
    unsigned char mark = 1;
    for (int round = 0; round < 300; ++round)
        for (std::size_t size : sizes) {
            Held h{static_cast<unsigned char*>(cachedAlloc(size)), size, mark++};
            if (mark == 0) mark = 1;
            fill(h);
            held.push_back(h);
        }
    // Every other block freed: the cache now holds a few hundred a class.
    std::vector<Held> kept;
    std::multiset<void*> freed;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (i % 2) {
            freed.insert(held[i].at);
            cachedFree(held[i].at, held[i].size);
        } else {
            kept.push_back(held[i]);
        }
    }
    std::set<void*> live;
    for (const Held& h : kept) live.insert(h.at);
    const std::size_t toTake = held.size() - kept.size();
    std::size_t small = 0, reused = 0;
    for (std::size_t i = 0; i < toTake; ++i) {
        const std::size_t size = sizes[(2 * i + 1) % std::size(sizes)];
        Held h{static_cast<unsigned char*>(cachedAlloc(size)), size, mark++};
        if (mark == 0) mark = 1;
        EXPECT_TRUE(live.insert(h.at).second) << "block handed out twice";
        // Blocks over 128 bytes are the allocator's to reuse or not.
        if (size <= 128) {
            ++small;
            if (freed.count(h.at)) ++reused;
        }
        fill(h);
        kept.push_back(h);
    }
    for (const Held& h : kept) EXPECT_TRUE(intact(h)) << "size " << h.size;
    // The same classes asked again in the same numbers: the kept ones all
    // come from what was freed.
    if (caching()) {
        EXPECT_EQ(reused, small);
    }
    for (const Held& h : kept) cachedFree(h.at, h.size);
}

} // namespace blockcachetest
