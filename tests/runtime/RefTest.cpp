/*
 * Checks that handles count owners on the object itself, even when its class declares an unrelated
 * release().
 */
#include "runtime/Object.h"

#include <gtest/gtest.h>

namespace {

// An object with a release() of its own, as a pressable input has.
struct Releasable : rt::Object {
    explicit Releasable(bool* freed) : freed(freed) {}
    // Writes through the caller's pointer, so the flag must outlive the object.
    ~Releasable() override { *freed = true; }
    void release() { ++releases; }
    bool* freed;
    int releases = 0;
};

TEST(Ref, HandlesCountThroughTheObjectNotAMemberOfTheSameName) {
    bool freed = false;
    Releasable* raw = nullptr;
    {
        rt::Ref<Releasable> a = rt::make<Releasable>(&freed);
        raw = a.get();
        {
            rt::Ref<Releasable> b = a;
            rt::Ref<Releasable> c;
            c = b;
            c.reset();
        }
        EXPECT_EQ(raw->releases, 0);
        // Only a still holds the object; b and c are gone.
        EXPECT_EQ(raw->refCount(), 1);
    }
    EXPECT_TRUE(freed);
}

} // namespace
