/*
 * Exercises the array helpers twice, first as direct C++ calls on std::vector and PxArray, then by
 * name through the runtime's reflection on script arrays, and ends with the sort comparisons. In
 * the by-name half, arr builds a script array and call passes it to the class's static method.
 * Several helpers change their array in place, so later expectations depend on what earlier calls
 * left behind.
 */
#include "pixie/util/PxArrayUtil.h"
#include "pixie/util/PxSort.h"

#include <gtest/gtest.h>

#include <cmath>

using rt::Dynamic;

namespace {
// The class is looked up once and kept in the static. Args receives a pointer and a count, and the
// list's backing storage lives until the full call expression in the test ends.
Dynamic call(const char* name, std::initializer_list<Dynamic> args) {
    static const rt::ClassInfo* cls = rt::findClass("pixie.util.PxArrayUtil");
    return rt::callMethod(Dynamic::fromClass(cls), name, rt::Args(args.begin(), args.size()));
}
Dynamic arr(std::initializer_list<Dynamic> v) { return rt::newArray(v); }
} // namespace

TEST(PxArrayUtil, TypedHelpers) {
    // setLength only shortens: 7 exceeds the current 5 and -1 is negative, so both leave the
    // vector alone, while 3 cuts it.
    std::vector<int> v{1, 2, 3, 4, 5};
    PxArrayUtil::setLength(v, 7);
    EXPECT_EQ(v.size(), 5u);
    PxArrayUtil::setLength(v, -1);
    EXPECT_EQ(v.size(), 5u);
    PxArrayUtil::setLength(v, 3);
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));

    // Removal fills the gap with the last element instead of shifting, so order is not kept: 'b'
    // at index 1 is overwritten by 'd', then the tail is popped.
    std::vector<char> abcd{'a', 'b', 'c', 'd'};
    PxArrayUtil::fastSplice(abcd, 'b');
    EXPECT_EQ(abcd, (std::vector<char>{'a', 'd', 'c'}));
    PxArrayUtil::fastSplice(abcd, 'z');
    EXPECT_EQ(abcd.size(), 3u);
    std::vector<char> abc{'a', 'b', 'c'};
    PxArrayUtil::swapAndPop(abc, 0);
    EXPECT_EQ(abc, (std::vector<char>{'c', 'b'}));
    PxArrayUtil::swapAndPop(abc, -1); // outside: nothing
    EXPECT_EQ(abc.size(), 2u);

    std::vector<std::vector<int>> rows{{1, 2}, {}, {3}};
    EXPECT_EQ(PxArrayUtil::flatten2DArray(rows), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PxArrayUtil::last(std::vector<int>{}), 0);
    EXPECT_TRUE(PxArrayUtil::contains(v, 2));

    // A null array counts as containing nothing, and safePush creates one for it, so callers must
    // use the returned reference.
    rt::Ref<PxArray<rt::Object>> none;
    auto o = rt::make<rt::Object>();
    EXPECT_FALSE(PxArrayUtil::safeContains(none, o.get()));
    auto pushed = PxArrayUtil::safePush(none, o);
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(PxArrayUtil::safeContains(pushed, o.get()));
    EXPECT_TRUE(PxArrayUtil::equals(none, rt::Ref<PxArray<rt::Object>>()));
    EXPECT_FALSE(PxArrayUtil::equals(none, pushed));
}

TEST(PxArrayUtil, ByNameOnScriptArrays) {
    Dynamic five = arr({1, 2, 3, 4, 5});
    // The cut happens in the script array itself, so the next call, whose -1 is ignored, still
    // sees three elements.
    EXPECT_EQ(call("setLength", {five, 3}).toString(), "[1,2,3]");
    EXPECT_EQ(call("setLength_Int", {five, -1}).toString(), "[1,2,3]");
    EXPECT_EQ(call("fastSplice", {arr({"a", "b", "c", "d"}), "b"}).toString(), "[a,d,c]");
    EXPECT_EQ(call("swapAndPop", {arr({"a", "b", "c"}), 0}).toString(), "[c,b]");
    EXPECT_EQ(call("swapAndPop", {arr({"a", "b"}), 5}).toString(), "[a,b]");
    EXPECT_TRUE(call("clearArray", {Dynamic()}).isNull());

    // With true, clearing descends into nested arrays, so inner is emptied through its own
    // reference too.
    Dynamic inner = arr({1, 2});
    Dynamic outer = arr({inner, 3});
    call("clearArray", {outer, true});
    EXPECT_EQ(outer.asArray()->length(), 0);
    EXPECT_EQ(inner.asArray()->length(), 0);
    Dynamic kept = arr({1});
    call("clearArray", {arr({kept}), false});
    EXPECT_EQ(kept.asArray()->length(), 1); // not recursive: inner arrays stay

    EXPECT_EQ(call("flatten2DArray_Int", {arr({arr({1, 2}), arr({3})})}).toString(), "[1,2,3]");

    // Null equals only null, not an empty array; order and length count, and 1.0 matches 1.
    struct Case {
        Dynamic a, b;
        bool equal;
    } cases[] = {
        {Dynamic(), Dynamic(), true},
        {arr({}), Dynamic(), false},
        {arr({1, 2}), arr({1, 2}), true},
        {arr({1, 2}), arr({2, 1}), false},
        {arr({1, 2}), arr({1.0, 2}), true},
        {arr({"x"}), arr({"x"}), true},
        {arr({1}), arr({1, 1}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(call("equals", {c.a, c.b}), Dynamic(c.equal)) << c.a.toString() << " " << c.b.toString();

    EXPECT_TRUE(call("last", {arr({})}).isNull());
    EXPECT_EQ(call("last", {arr({1, 9})}), Dynamic(9));
    EXPECT_EQ(call("contains", {arr({1, "b"}), "b"}), Dynamic(true));
    EXPECT_EQ(call("safeContains", {Dynamic(), 1}), Dynamic(false));
    EXPECT_EQ(call("safePush", {Dynamic(), "x"}).toString(), "[x]");
    // An existing array is extended in place and returned, hence the identity check.
    Dynamic same = arr({1});
    EXPECT_EQ(call("safePush", {same, 2}).asArray(), same.asArray());
}

TEST(PxSort, OrdersAndComparisons) {
    // The order constant itself is returned when the first value is smaller, and its negation when
    // it is larger. NaN is neither, so it gives 0 like a tie.
    EXPECT_EQ(PxSort::byValues(PxSort::ASCENDING, 1, 2), -1);
    EXPECT_EQ(PxSort::byValues(PxSort::DESCENDING, 1, 2), 1);
    EXPECT_EQ(PxSort::byValues(PxSort::ASCENDING, 2, 2), 0);
    EXPECT_EQ(PxSort::byValues(PxSort::ASCENDING, 2, 1), 1);
    EXPECT_EQ(PxSort::byValues(PxSort::ASCENDING, std::nan(""), 1), 0);

    // Group holes reach comparisons as null: they read as y 0.
    struct Y {
        double y;
    } minus{-1}, plus{1};
    EXPECT_EQ(PxSort::byY<Y>(PxSort::ASCENDING, nullptr, &plus), -1);
    EXPECT_EQ(PxSort::byY<Y>(PxSort::ASCENDING, nullptr, &minus), 1);
    EXPECT_EQ(PxSort::byY<Y>(PxSort::ASCENDING, nullptr, nullptr), 0);

    Dynamic cls = Dynamic::fromClass(rt::findClass("pixie.util.PxSort"));
    EXPECT_EQ(rt::getProperty(cls, "ASCENDING"), Dynamic(-1));
    EXPECT_EQ(rt::getProperty(cls, "DESCENDING"), Dynamic(1));
    // An integer and a fractional y compare as numbers: 5 is below 7.5, giving -1.
    Dynamic a = rt::newAnon({{"y", 5}});
    Dynamic b = rt::newAnon({{"y", 7.5}});
    Dynamic args[] = {Dynamic(PxSort::ASCENDING), a, b};
    EXPECT_EQ(rt::callMethod(cls, "byY", args), Dynamic(-1));
}
