/*
 * Checks the helpers that release objects, lists and bitmaps and answer null, so a caller can
 * release and clear a field in one assignment. A small element class writes every release into
 * gEvents, and the tests compare that log with the exact calls expected. The log is shared by the
 * whole file, so a test clears it before the steps it wants to observe.
 */
#include "pixie/util/PxDestroyUtil.h"
#include "platform/bitmap/BitmapData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using rt::Dynamic;

namespace {
std::vector<std::string> gEvents;

class Releasable : public rt::Object, public IPxPooled {
public:
    explicit Releasable(std::string n = "") : name(std::move(n)) {}
    std::string name;
    // Seen from the element: the list it sits in while being released.
    std::vector<rt::Ref<Releasable>>* owner = nullptr;
    // Records the size of the owning list at the moment of release, which tells whether the list
    // was emptied before or after its elements were released.
    void destroy() override {
        gEvents.push_back("destroy " + name + (owner ? " of " + std::to_string(owner->size()) : ""));
    }
    void put() override { gEvents.push_back("put " + name); }
};
} // namespace

TEST(PxDestroyUtil, NullInNullOut) {
    rt::Ref<Releasable> none;
    EXPECT_EQ(PxDestroyUtil::destroy(none), nullptr);
    EXPECT_EQ(PxDestroyUtil::put(none), nullptr);
    EXPECT_EQ(PxDestroyUtil::destroyArray(rt::Ref<PxArray<Releasable>>()), nullptr);
    EXPECT_EQ(PxDestroyUtil::dispose(nullptr), nullptr);
    EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(nullptr, 1, 1), nullptr);
    EXPECT_EQ(PxDestroyUtil::removeChild(nullptr, nullptr), nullptr);

    gEvents.clear();
    rt::Ref<Releasable> field = rt::make<Releasable>("f");
    field = PxDestroyUtil::destroy(field); // release and clear in one statement
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"destroy f"}));
}

TEST(PxDestroyUtil, ArraysReleaseInOrderThenEmpty) {
    gEvents.clear();
    // The null in the middle has to be skipped without a call, yet it still counts towards the
    // size of 3 seen by both elements.
    std::vector<rt::Ref<Releasable>> list{rt::make<Releasable>("a"), nullptr, rt::make<Releasable>("b")};
    for (auto& e : list)
        if (e) e->owner = &list;
    PxDestroyUtil::destroyArray(list);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"destroy a of 3", "destroy b of 3"}));
    EXPECT_TRUE(list.empty());

    gEvents.clear();
    // Here the array is held through a shared handle; the caller's own array is emptied, not a
    // copy.
    auto shared = rt::Ref<PxArray<Releasable>>(new PxArray<Releasable>{rt::make<Releasable>("p"), rt::make<Releasable>("q")});
    PxDestroyUtil::putArray(shared);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"put p", "put q"}));
    EXPECT_EQ(shared->length(), 0);
}

TEST(PxDestroyUtil, BitmapsAreDisposedOnlyWhenTheSizeDiffers) {
    auto bmp = rt::make<platform::BitmapData>(10, 10);
    EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(bmp, 10, 10), bmp);
    EXPECT_FALSE(bmp->disposed());
    // One differing side is enough to dispose the bitmap.
    EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(bmp, 10, 11), nullptr);
    EXPECT_TRUE(bmp->disposed());
}

TEST(PxDestroyUtil, ReachableByName) {
    gEvents.clear();
    Dynamic cls = Dynamic::fromClass(rt::findClass("pixie.util.PxDestroyUtil"));
    Dynamic one[] = {Dynamic(rt::make<Releasable>("n"))};
    EXPECT_TRUE(rt::callMethod(cls, "destroy", one).isNull());
    EXPECT_TRUE(rt::callMethod(cls, "put", one).isNull());
    // The list mixes an object with a null and a plain number; neither of those may cause a call
    // or an error. The object was already released above, so its name appears a second time at the
    // end of the log.
    Dynamic list = rt::newArray({one[0], Dynamic(), Dynamic(4)});
    Dynamic listArg[] = {list};
    EXPECT_TRUE(rt::callMethod(cls, "destroyArray", listArg).isNull());
    EXPECT_EQ(list.asArray()->length(), 0);
    Dynamic nothing[] = {Dynamic()};
    EXPECT_TRUE(rt::callMethod(cls, "dispose", nothing).isNull());
    EXPECT_EQ(gEvents, (std::vector<std::string>{"destroy n", "put n", "destroy n"}));
}
