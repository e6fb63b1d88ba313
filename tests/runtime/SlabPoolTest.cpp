#include "runtime/SlabPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace SlabPoolTest {

constexpr std::size_t kSize = 40;

std::uintptr_t addressOf(void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Blocks fill with a pattern each: one handed out twice, or overlapping
// another, shows as a broken pattern.
void fill(void* block, int tag) { std::memset(block, tag & 0xFF, kSize); }
bool holds(void* block, int tag) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < kSize; ++i)
        if (bytes[i] != static_cast<unsigned char>(tag & 0xFF)) return false;
    return true;
}

} // namespace SlabPoolTest

using namespace SlabPoolTest;

TEST(SlabPool, BlocksMadeInARowLieInARowAndStartOverOnceAllAreFreed) {
    if (!rt::SlabPool::pooling()) GTEST_SKIP() << "blocks come from the allocator in sanitizer builds";
    rt::SlabPool pool(kSize, 8);
    pool.keepAtMost(0); // emptied slabs go back at once
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) blocks.push_back(pool.allocate(kSize));
    const std::uintptr_t stride = addressOf(blocks[1]) - addressOf(blocks[0]);
    EXPECT_GE(stride, kSize);
    for (size_t i = 1; i < blocks.size(); ++i) EXPECT_EQ(addressOf(blocks[i]) - addressOf(blocks[i - 1]), stride);
    EXPECT_EQ(addressOf(blocks[0]) % 16, 0u);
    EXPECT_EQ(pool.slabs(), 1u);

    // The ninth needs a second slab; freeing everything gives back all but
    // the slab blocks come from, which starts over from its first block.
    void* ninth = pool.allocate(kSize);
    EXPECT_EQ(pool.slabs(), 2u);
    for (void* b : blocks) rt::SlabPool::deallocate(b);
    EXPECT_EQ(pool.slabs(), 1u);
    rt::SlabPool::deallocate(ninth);
    EXPECT_EQ(pool.live(), 0u);
    void* again = pool.allocate(kSize);
    EXPECT_EQ(again, ninth);
    rt::SlabPool::deallocate(again);
}

TEST(SlabPool, FreedBlocksAreReusedAndLiveOnesKeepTheirContents) {
    rt::SlabPool pool(kSize, 4);
    pool.keepAtMost(0);
    const bool pooling = rt::SlabPool::pooling();
    std::vector<void*> blocks;
    for (int i = 0; i < 12; ++i) {
        blocks.push_back(pool.allocate(kSize));
        fill(blocks.back(), i);
    }
    EXPECT_EQ(pool.slabs(), pooling ? 3u : 0u);
    // Every other block freed: the slabs stay, and new blocks come from
    // their room before any new slab is taken.
    for (size_t i = 0; i < blocks.size(); i += 2) rt::SlabPool::deallocate(blocks[i]);
    for (size_t i = 0; i < blocks.size(); i += 2) {
        blocks[i] = pool.allocate(kSize);
        fill(blocks[i], 100 + static_cast<int>(i));
    }
    EXPECT_EQ(pool.slabs(), pooling ? 3u : 0u);
    EXPECT_EQ(pool.live(), pooling ? 12u : 0u);
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_TRUE(holds(blocks[i], i % 2 == 0 ? 100 + static_cast<int>(i) : static_cast<int>(i))) << i;
    for (void* b : blocks) rt::SlabPool::deallocate(b);
    EXPECT_EQ(pool.live(), 0u);
    EXPECT_LE(pool.slabs(), 1u);
}

// Emptied slabs wait for the next run of blocks, up to the pool's bound,
// and that run takes them again, the last emptied first, before any new
// slab; lowering the bound gives back what is over it.
TEST(SlabPool, EmptiedSlabsAreKeptForTheNextRunUpToTheBound) {
    if (!rt::SlabPool::pooling()) GTEST_SKIP() << "blocks come from the allocator in sanitizer builds";
    constexpr std::uint32_t kPerSlab = 4;
    rt::SlabPool pool(kSize, kPerSlab);
    auto run = [&](int tag) {
        std::vector<void*> blocks;
        for (std::uint32_t i = 0; i < 4 * kPerSlab; ++i) {
            blocks.push_back(pool.allocate(kSize));
            fill(blocks.back(), tag + static_cast<int>(i));
        }
        for (size_t i = 0; i < blocks.size(); ++i) EXPECT_TRUE(holds(blocks[i], tag + static_cast<int>(i))) << i;
        return blocks;
    };
    std::vector<void*> first = run(0);
    EXPECT_EQ(pool.slabs(), 4u);
    // Freed from the first on: the last slab emptied is the current one,
    // which starts over; the three before it are kept.
    for (void* b : first) rt::SlabPool::deallocate(b);
    EXPECT_EQ(pool.live(), 0u);
    EXPECT_EQ(pool.slabs(), 4u);
    EXPECT_EQ(pool.kept(), 3u);

    // The next run lies in the same memory and takes no new slab: the
    // current slab first, then the kept ones, the last emptied first.
    std::vector<void*> second = run(50);
    EXPECT_EQ(pool.slabs(), 4u);
    EXPECT_EQ(pool.kept(), 0u);
    EXPECT_EQ(second[0], first[3 * kPerSlab]);
    EXPECT_EQ(second[kPerSlab], first[2 * kPerSlab]);
    EXPECT_EQ(second[3 * kPerSlab], first[0]);
    for (void* b : second) rt::SlabPool::deallocate(b);

    // A bound short of two slabs' bytes keeps one of the three.
    const std::size_t oneAndAHalf = pool.slabBytes() * 3 / 2;
    pool.keepAtMost(oneAndAHalf);
    EXPECT_EQ(pool.kept(), 1u);
    EXPECT_EQ(pool.slabs(), 2u);
    pool.keepAtMost(0);
    EXPECT_EQ(pool.kept(), 0u);
    EXPECT_EQ(pool.slabs(), 1u);
    // Fewer slabs kept than emptied: the rest go back as they empty.
    pool.keepAtMost(oneAndAHalf);
    std::vector<void*> third = run(100);
    for (void* b : third) rt::SlabPool::deallocate(b);
    EXPECT_EQ(pool.kept(), 1u);
    EXPECT_EQ(pool.slabs(), 2u);
}

TEST(SlabPool, LargerRequestsAndOtherThreadsGoToTheAllocator) {
    rt::SlabPool pool(kSize, 4);
    void* large = pool.allocate(kSize * 3);
    std::memset(large, 7, kSize * 3);
    EXPECT_EQ(pool.slabs(), 0u);
    EXPECT_EQ(pool.live(), 0u);
    rt::SlabPool::deallocate(large);

    void* fromThread = nullptr;
    std::thread([&] {
        fromThread = pool.allocate(kSize);
        fill(fromThread, 3);
        EXPECT_EQ(pool.slabs(), 0u);
        rt::SlabPool::deallocate(fromThread);
    }).join();
    rt::SlabPool::deallocate(nullptr);
}

namespace SlabPoolTest {
struct Base {
    RT_SLAB_ALLOCATION(Base, 16)
    virtual ~Base() = default;
    int value = 1;
};
struct Bigger : Base {
    char more[256] = {};
};
} // namespace SlabPoolTest

TEST(SlabPool, AClassAndItsLargerSubclassesAreMadeAndFreedThroughIt) {
    const std::size_t before = Base::slabPool().live();
    Base* a = new Base;
    Base* b = new Bigger;
    EXPECT_EQ(Base::slabPool().live(), before + (rt::SlabPool::pooling() ? 1 : 0));
    delete b;
    delete a;
    EXPECT_EQ(Base::slabPool().live(), before);
}
