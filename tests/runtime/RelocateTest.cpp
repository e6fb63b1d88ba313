#include "runtime/Relocate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace RelocateTest {

struct Case {
    const char* name;
    std::size_t at, count;
    std::vector<int> left; // the tags of what stays, in order
};

} // namespace RelocateTest

using namespace RelocateTest;

// Whatever is erased is let go of exactly once, what stays keeps its count
// and order, and a range past the end is cut to it.
TEST(Relocate, ErasingLetsGoOfTheTakenAndKeepsTheRestInOrder) {
    const std::vector<Case> cases = {
        {"front", 0, 2, {2, 3, 4, 5}},  {"middle", 2, 1, {0, 1, 3, 4, 5}}, {"end", 5, 1, {0, 1, 2, 3, 4}},
        {"past the end", 4, 9, {0, 1, 2, 3}}, {"nothing", 3, 0, {0, 1, 2, 3, 4, 5}}, {"beyond", 6, 1, {0, 1, 2, 3, 4, 5}},
        {"all", 0, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<rt::Ref<rt::Anon>> objects;
        std::vector<rt::Ref<rt::Anon>> handles;
        std::vector<rt::Dynamic> values;
        for (int i = 0; i < 6; ++i) {
            objects.push_back(rt::make<rt::Anon>());
            objects.back()->set("tag", i);
            handles.push_back(objects.back());
            values.emplace_back(objects.back().get());
        }
        rt::eraseRelocating(handles, c.at, c.count);
        rt::eraseRelocating(values, c.at, c.count);
        ASSERT_EQ(handles.size(), c.left.size());
        ASSERT_EQ(values.size(), c.left.size());
        for (std::size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_EQ(handles[i]->get("tag").asInt(), c.left[i]);
            EXPECT_EQ(values[i].asObject(), handles[i].get());
        }
        // Our own reference, and one each from the lists for what stayed.
        for (int i = 0; i < 6; ++i) {
            const bool stays = std::find(c.left.begin(), c.left.end(), i) != c.left.end();
            EXPECT_EQ(objects[static_cast<std::size_t>(i)]->refCount(), stays ? 3 : 1) << "object " << i;
        }
    }
}

// Room made at the front: the new entries are empty, the old ones follow in
// order with their counts unchanged, whether the list had room or grew.
TEST(Relocate, OpeningTheFrontKeepsEveryEntryAndItsCount) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{40}}) {
        for (const bool roomy : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + (roomy ? " with room" : " growing"));
            std::vector<rt::Ref<rt::Anon>> objects;
            std::vector<rt::Ref<rt::Anon>> handles;
            if (roomy) handles.reserve(64);
            for (int i = 0; i < 5; ++i) {
                objects.push_back(rt::make<rt::Anon>());
                objects.back()->set("tag", i);
                handles.push_back(objects.back());
            }
            rt::openFrontRelocating(handles, count);
            ASSERT_EQ(handles.size(), 5 + count);
            for (std::size_t i = 0; i < count; ++i) EXPECT_FALSE(handles[i]) << i;
            for (std::size_t i = 0; i < 5; ++i) {
                EXPECT_EQ(handles[count + i].get(), objects[i].get());
                EXPECT_EQ(objects[i]->refCount(), 2) << "object " << i;
            }
        }
    }
}
