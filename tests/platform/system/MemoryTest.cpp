/*
 * Asks for large pages, checks the kernel's report on the heap, then checks that ordinary
 * allocations still work.
 */
#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The THPeligible line of the heap's entry in /proc/self/smaps, or -1.
int heapLargePageEligibility() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inHeap = false;
    while (std::getline(smaps, line)) {
        // Attribute lines follow their mapping's header, so the first match after the heap header
        // is the heap's own.
        if (line.find(" [heap]") != std::string::npos) inHeap = true;
        else if (inHeap && line.rfind("THPeligible:", 0) == 0) return std::stoi(line.substr(12));
    }
    return -1;
}

bool systemOffersLargePages() {
    std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    // The kernel brackets the active mode; an unreadable file counts as no support, which skips
    // the eligibility check.
    return std::getline(enabled, modes) && modes.find("[never]") == std::string::npos;
}

TEST(Memory, TheHeapPrefersLargePagesAndStillServesAllocations) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps no heap of its own";
#endif
    platform::preferLargePages();
    platform::preferLargePages(); // a second call changes nothing
    if (systemOffersLargePages()) { EXPECT_EQ(heapLargePageEligibility(), 1); }

    std::vector<std::unique_ptr<int[]>> blocks;
    for (int i = 0; i < 1000; ++i) blocks.emplace_back(new int[64 + i % 64]{i});
    // Blocks hold 64 to 127 ints, so 64 each is a floor: 256,000 bytes with four-byte ints.
    EXPECT_GT(platform::totalMemory(), 64 * 1000 * int64_t(sizeof(int)));
    EXPECT_EQ(blocks[999][0], 999);
}

} // namespace
