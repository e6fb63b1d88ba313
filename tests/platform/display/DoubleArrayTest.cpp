#include "platform/display/DoubleArray.h"

#include <gtest/gtest.h>

#include <vector>

using platform::DoubleArray;

// Writers fill what extend() hands them across many growths; the numbers
// written before a growth must survive it, and clear() keeps the storage.
TEST(DoubleArray, ExtendKeepsEarlierNumbersAcrossGrowthAndClearKeepsStorage) {
    DoubleArray a;
    std::vector<double> written;
    for (int q = 0; q < 1000; ++q) {
        double* at = a.extend(3);
        for (int k = 0; k < 3; ++k) written.push_back(at[k] = q * 3 + k);
    }
    EXPECT_EQ(a, written);
    const size_t capacity = a.capacity();
    const double* storage = a.data();
    a.clear();
    EXPECT_TRUE(a.empty());
    a.extend(2)[1] = 7;
    EXPECT_EQ(a.capacity(), capacity);
    EXPECT_EQ(a.data(), storage) << "a cleared array refills its own storage";
    EXPECT_EQ(a[1], 7);
}

// Copies own their numbers, moves and swaps pass the storage itself.
TEST(DoubleArray, CopiesAreIndependentMovesAndSwapsPassStorage) {
    DoubleArray a{1, 2, 3};
    DoubleArray copy = a;
    copy[0] = 9;
    EXPECT_EQ(a, (std::vector<double>{1, 2, 3}));
    a = copy;
    EXPECT_EQ(a, (std::vector<double>{9, 2, 3}));
    a = a;
    EXPECT_EQ(a, (std::vector<double>{9, 2, 3})) << "self-assignment";

    const double* storage = a.data();
    DoubleArray moved = std::move(a);
    EXPECT_EQ(moved.data(), storage);
    DoubleArray other{4};
    std::swap(moved, other);
    EXPECT_EQ(other.data(), storage);
    EXPECT_EQ(moved, (std::vector<double>{4}));
    EXPECT_EQ(static_cast<std::vector<double>>(other), (std::vector<double>{9, 2, 3}));
}

// Inserting at any place, also numbers taken from the array itself while it
// must grow or shift them.
TEST(DoubleArray, InsertPlacesNumbersAlsoFromItsOwnStorage) {
    struct Case {
        const char* name;
        size_t reserve;
        size_t at;
        size_t from, to; // a range of the array's own numbers; from == to: {7, 8}
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"front", 8, 0, 0, 0, {7, 8, 1, 2, 3}},
        {"middle", 8, 1, 0, 0, {1, 7, 8, 2, 3}},
        {"end", 8, 3, 0, 0, {1, 2, 3, 7, 8}},
        {"own numbers, shifted by the insert", 8, 0, 1, 3, {2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        DoubleArray a{1, 2, 3};
        a.reserve(c.reserve);
        if (c.from == c.to) a.insert(a.begin() + c.at, {7, 8});
        else a.insert(a.begin() + c.at, a.begin() + c.from, a.begin() + c.to);
        EXPECT_EQ(a, c.expected) << c.name;
    }
    // Full to its capacity: the insert moves the numbers it copies.
    DoubleArray full;
    std::vector<double> expected;
    while (full.size() < 3 || full.size() < full.capacity()) {
        full.push_back(static_cast<double>(full.size()));
        expected.push_back(static_cast<double>(expected.size()));
    }
    full.insert(full.begin() + 1, full.begin(), full.begin() + 3);
    expected.insert(expected.begin() + 1, {0, 1, 2});
    EXPECT_EQ(full, expected) << "own numbers while growing";
}
