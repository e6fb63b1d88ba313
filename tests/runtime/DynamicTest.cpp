/*
 * Pins down how dynamic values behave: when two are equal, how they print and convert, how arrays,
 * anonymous objects and maps keep their contents, and when the objects they hold are freed.
 * Equality comes first because the rest leans on it: map keys are matched by it, and most later
 * checks compare Dynamics. The container tests mix inserts, overwrites and removals, then check
 * order and lookups together, since a change to the storage can break one and leave the other
 * right. The lifetime tests watch destruction through weak references, a log and a live count, and
 * also move values between threads.
 */
#include "runtime/Dynamic.h"

#include "runtime/Enum.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using rt::Dynamic;

namespace {

// Built on the first call and shared from then on, so that every enum value in these tests comes
// from the same description.
const rt::EnumInfo& toneEnum() {
    static const rt::EnumInfo info("test.dyn.Tone", {{"Plain", 0}, {"Pitch", 1}, {"Chord", 2}}, true);
    return info;
}

// Makes a Pitch holding one payload value. The Dynamic parameter lets callers pass an int or a
// float, which the equality test uses.
Dynamic pitch(Dynamic v) {
    Dynamic args[] = {v};
    return Dynamic(toneEnum().createByName("Pitch", args));
}

TEST(DynamicEquality, NumbersCompareAcrossIntAndFloat) {
    EXPECT_EQ(Dynamic(2), Dynamic(2.0));
    EXPECT_NE(Dynamic(2), Dynamic(2.5));
    EXPECT_TRUE(Dynamic(2).isInt());
    EXPECT_TRUE(Dynamic(2.0).isFloat()); // distinct kinds even when equal
    // NaN is unequal even to itself, as in IEEE arithmetic, so it can't be looked for with ==.
    EXPECT_NE(Dynamic(std::nan("")), Dynamic(std::nan("")));
    EXPECT_EQ(Dynamic(0.0), Dynamic(-0.0));
}

TEST(DynamicEquality, NullEqualsOnlyNull) {
    // Values that look empty or false, each of them still distinct from null. Both operand orders
    // are tried because either side may be the null one.
    const Dynamic others[] = {Dynamic(0), Dynamic(0.0), Dynamic(false), Dynamic(""), rt::newArray(), rt::newAnon()};
    for (const Dynamic& o : others) {
        EXPECT_NE(Dynamic(), o) << o.toString();
        EXPECT_NE(o, Dynamic()) << o.toString();
    }
    EXPECT_EQ(Dynamic(), Dynamic(nullptr));
    // A null C string becomes null, not a string value.
    EXPECT_EQ(Dynamic(static_cast<const char*>(nullptr)), Dynamic());
    EXPECT_NE(Dynamic(true), Dynamic(1)); // no truthiness between kinds
}

TEST(DynamicEquality, StringsByTextContainersByIdentity) {
    // The right side is put together at run time, so the two texts don't share storage and must be
    // compared by content.
    EXPECT_EQ(Dynamic("abc"), Dynamic(std::string("ab") + "c"));
    EXPECT_NE(Dynamic("abc"), Dynamic("abd"));
    EXPECT_NE(Dynamic("1"), Dynamic(1));
    Dynamic a = rt::newArray({1, 2});
    Dynamic b = rt::newArray({1, 2});
    EXPECT_NE(a, b);
    Dynamic alias = a;
    // An alias refers to the same array and is equal to it, while a and b hold the same items in
    // two arrays and are not.
    EXPECT_EQ(a, alias);
    EXPECT_NE(rt::newAnon({{"x", 1}}), rt::newAnon({{"x", 1}}));
}

TEST(DynamicEquality, EnumsByConstructorAndPayload) {
    Dynamic plain1(toneEnum().createByIndex(0));
    Dynamic plain2(toneEnum().createByName("Plain"));
    EXPECT_EQ(plain1, plain2);
    // Payloads follow the rules for plain values, so an int 3 and a float 3.0 make equal enums.
    EXPECT_EQ(pitch(3), pitch(3.0));
    EXPECT_NE(pitch(3), pitch(4));
    EXPECT_NE(pitch(3), plain1);
    EXPECT_EQ(pitch(3).hash(), pitch(3).hash());
    EXPECT_THROW(toneEnum().createByName("Nope"), rt::Error);
    // Index 1 is Pitch, which needs a payload. Creation fails rather than leaving the payload
    // null.
    EXPECT_THROW(toneEnum().createByIndex(1), rt::Error); // payload missing
}

TEST(DynamicEquality, FunctionsByIdentity) {
    auto f = rt::makeFunction([](rt::Args) { return Dynamic(1); });
    auto g = rt::makeFunction([](rt::Args) { return Dynamic(1); });
    EXPECT_EQ(Dynamic(f), Dynamic(f));
    EXPECT_NE(Dynamic(f), Dynamic(g)); // same behaviour, different function
    EXPECT_EQ((*f)(), Dynamic(1));
}

TEST(DynamicText, Forms) {
    Dynamic nested = rt::newArray({1, 2.5, "s", Dynamic(), rt::newArray({true})});
    // Pairs of a value and its exact text. Floats are rounded for printing: 0.1 + 0.2 is slightly
    // above 0.3 as a double but prints as 0.3, and 2.0 prints like an int. Strings stand without
    // quotes even inside containers, and enums and classes show their short name without the
    // package.
    const std::pair<Dynamic, std::string> cases[] = {
        {Dynamic(), "null"},
        {Dynamic(true), "true"},
        {Dynamic(-7), "-7"},
        {Dynamic(2.0), "2"},
        {Dynamic(0.1 + 0.2), "0.3"},
        {Dynamic("text"), "text"},
        {nested, "[1,2.5,s,null,[true]]"},
        {rt::newArray(), "[]"},
        {rt::newAnon(), "{}"},
        {rt::newAnon({{"a", 1}, {"b", "x"}}), "{ a : 1, b : x }"},
        {Dynamic(toneEnum().createByName("Plain")), "Tone.Plain"},
        {pitch(2), "Tone.Pitch(2)"},
        {Dynamic::fromClass(&rt::Anon::staticClass()), "Anon"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value.toString(), text);
    auto m = rt::make<rt::Map>();
    m->set(Dynamic("a"), Dynamic(1));
    m->set(Dynamic("b"), rt::newArray({2}));
    // Maps print with => and no inner padding, unlike anonymous objects, and their entries come in
    // insertion order.
    EXPECT_EQ(Dynamic(m).toString(), "{a => 1, b => [2]}");
}

TEST(DynamicReads, LenientConversions) {
    EXPECT_EQ(Dynamic(7.9).asInt(), 7);
    // Too large for an int, so it wraps modulo 2^32: 10000000000 - 2 * 4294967296 = 1410065408.
    EXPECT_EQ(Dynamic(1e10).asInt(), 1410065408);
    EXPECT_EQ(Dynamic(3).asFloat(), 3.0);
    // Text is not parsed as a number. Reading it as a float gives NaN, whereas null read as an int
    // gives 0.
    EXPECT_TRUE(std::isnan(Dynamic("3").asFloat()));
    EXPECT_EQ(Dynamic().asInt(), 0);
    EXPECT_EQ(Dynamic(5).asString(), "");
    // The wrong kind gives a null pointer and no error, so callers must test the result before
    // using it.
    EXPECT_EQ(Dynamic(5).asArray(), nullptr);
    EXPECT_EQ(Dynamic(2.5).asNumber(-1), 2.5);
    // The argument is the fallback for values that are not numbers; the line above shows that a
    // real number ignores it.
    EXPECT_EQ(Dynamic("x").asNumber(-1), -1);
}

TEST(DynamicArray, SharedAndGrowing) {
    Dynamic a = rt::newArray({1});
    Dynamic b = a; // same array
    b.asArray()->push(2);
    EXPECT_EQ(a.asArray()->length(), 2);
    // Reads outside the array give null at either end and leave the length alone.
    EXPECT_TRUE(a.asArray()->get(5).isNull());
    EXPECT_TRUE(a.asArray()->get(-1).isNull());
    EXPECT_TRUE(a.at(9).isNull());
    // Read in place: the item itself, and one null for every read past the end.
    EXPECT_EQ(&a.asArray()->at(1), &a.asArray()->items[1]);
    EXPECT_TRUE(a.asArray()->at(2).isNull());
    // Writing past the end grows the array. With length 2, setting index 4 fills 2 and 3 with null
    // and makes the length 5.
    a.asArray()->set(4, Dynamic("e"));
    EXPECT_EQ(a.toString(), "[1,2,null,null,e]");
    a.asArray()->set(-1, Dynamic(0)); // ignored
    EXPECT_EQ(a.asArray()->length(), 5);
    EXPECT_EQ(a.asArray()->pop(), Dynamic("e"));
    auto copy = a.asArray()->copy();
    copy->push(9);
    // The pop took the length from 5 to 4, and the push went to the copy alone.
    EXPECT_EQ(a.asArray()->length(), 4);
    // Popping an empty array gives null rather than an error.
    EXPECT_EQ(rt::make<rt::Array>()->pop(), Dynamic());
}

TEST(DynamicAnon, AbsentDiffersFromNullAndOrderIsKept) {
    auto o = rt::make<rt::Anon>();
    o->set("z", Dynamic(1));
    o->set("a", Dynamic());
    o->set("m", Dynamic(3));
    EXPECT_TRUE(o->has("a"));
    EXPECT_FALSE(o->has("q"));
    EXPECT_TRUE(o->get("a").isNull());
    EXPECT_TRUE(o->get("q").isNull()); // absent reads null too
    // get() gives null both for a stored null and for an absent field; getPtr() and has() tell
    // them apart.
    EXPECT_NE(o->getPtr("a"), nullptr);
    EXPECT_EQ(o->getPtr("q"), nullptr);
    o->set("z", Dynamic(5)); // overwriting keeps the place
    EXPECT_EQ(o->keys(), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_TRUE(o->remove("a"));
    // The result says whether a field was there to remove, so a second removal gives false.
    EXPECT_FALSE(o->remove("a"));
    EXPECT_EQ(o->keys(), (std::vector<std::string>{"z", "m"}));
    o->set("a", Dynamic(0)); // back at the end
    EXPECT_EQ(o->keys(), (std::vector<std::string>{"z", "m", "a"}));
    EXPECT_EQ(Dynamic(o).field("z"), Dynamic(5));
}

// Large objects switch to a hashed index; it must stay right through inserts,
// overwrites and removals.
TEST(DynamicAnon, ManyFieldsThroughIndexedLookup) {
    auto o = rt::make<rt::Anon>();
    for (int i = 0; i < 100; ++i) o->set("k" + std::to_string(i), Dynamic(i));
    // Every third field is overwritten with its negative before the even ones go. Of the 50 odd
    // fields left, 33 therefore reads -33 and 35 still reads 35.
    for (int i = 0; i < 100; i += 3) o->set("k" + std::to_string(i), Dynamic(-i));
    for (int i = 0; i < 100; i += 2) ASSERT_TRUE(o->remove("k" + std::to_string(i)));
    EXPECT_EQ(o->size(), 50u);
    for (int i = 0; i < 100; ++i) {
        std::string k = "k" + std::to_string(i);
        if (i % 2 == 0) {
            EXPECT_FALSE(o->has(k)) << k;
        } else {
            EXPECT_EQ(o->get(k), Dynamic(i % 3 == 0 ? -i : i)) << k;
        }
    }
    EXPECT_EQ(o->keys().front(), "k1");
    EXPECT_EQ(o->keys().back(), "k99");
    auto c = o->copy();
    c->set("new", Dynamic(1));
    // The copy has its own fields: adding to it leaves the source as it was.
    EXPECT_FALSE(o->has("new"));
    EXPECT_EQ(c->get("k99"), Dynamic(-99));
    // Removing down below the index threshold still finds everything.
    for (int i = 1; i < 95; i += 2) o->remove("k" + std::to_string(i));
    // The loop removed the 47 odd fields from 1 to 93, leaving three. 99 is a multiple of 3 and
    // keeps its negative value; 97 was never overwritten.
    EXPECT_EQ(o->keys(), (std::vector<std::string>{"k95", "k97", "k99"}));
    EXPECT_EQ(o->get("k97"), Dynamic(97));
    EXPECT_EQ(o->get("k99"), Dynamic(-99));
}

TEST(DynamicMap, KeysOfEachKind) {
    auto m = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    m->set(Dynamic(1), Dynamic("one"));
    m->set(Dynamic(1.0), Dynamic("uno")); // the same key
    EXPECT_EQ(m->size(), 1u);
    EXPECT_EQ(m->get(Dynamic(1)), Dynamic("uno"));
    // Keys that compare equal must also land in the same place, so -0.0 and 0 have to hash alike
    // although their bits differ.
    m->set(Dynamic(-0.0), Dynamic("zero")); // equal to 0, so the same key
    EXPECT_EQ(m->get(Dynamic(0)), Dynamic("zero"));
    m->set(Dynamic(0), Dynamic("nil"));
    // Five writes but two keys, 1 and 0, because each float key matched its int.
    EXPECT_EQ(m->size(), 2u);
    // A string never matches a number key, just as the two are unequal as values.
    EXPECT_FALSE(m->exists(Dynamic("1")));

    auto s = rt::make<rt::Map>();
    s->set(Dynamic("k"), Dynamic(1));
    EXPECT_TRUE(s->exists(Dynamic(std::string("k"))));
    EXPECT_TRUE(s->get(Dynamic("missing")).isNull());

    auto o = rt::make<rt::Map>(rt::Map::KeyKind::Object);
    Dynamic k1 = rt::newAnon(), k2 = rt::newAnon();
    o->set(k1, Dynamic(1));
    o->set(k2, Dynamic(2));
    EXPECT_EQ(o->get(k1), Dynamic(1));
    EXPECT_EQ(o->get(k2), Dynamic(2));
    // A new empty object looks just like k1 and k2 but is neither of them, so it is not found.
    EXPECT_FALSE(o->exists(rt::newAnon())); // objects by identity
}

TEST(DynamicMap, InsertionOrderThroughRemovalsAndGrowth) {
    auto m = rt::make<rt::Map>();
    for (int i = 0; i < 200; ++i) m->set(Dynamic("k" + std::to_string(i)), Dynamic(i));
    // Removes 150 of the 200 entries and leaves the multiples of 4, so that what follows works on
    // a map with many gaps in its order.
    for (int i = 0; i < 200; ++i)
        if (i % 4 != 0) {
            ASSERT_TRUE(m->remove(Dynamic("k" + std::to_string(i))));
        }
    EXPECT_FALSE(m->remove(Dynamic("k1")));
    m->set(Dynamic("k1"), Dynamic(-1)); // re-added: goes last
    m->set(Dynamic("k0"), Dynamic(-0.5)); // overwritten: stays first
    std::vector<Dynamic> keys = m->keys();
    // The 50 survivors plus the re-added k1. Overwriting k0 adds nothing.
    ASSERT_EQ(keys.size(), 51u);
    EXPECT_EQ(keys.front(), Dynamic("k0"));
    EXPECT_EQ(keys[1], Dynamic("k4"));
    EXPECT_EQ(keys.back(), Dynamic("k1"));
    for (int i = 0; i < 200; ++i) {
        bool live = i % 4 == 0 || i == 1;
        EXPECT_EQ(m->exists(Dynamic("k" + std::to_string(i))), live) << i;
    }
    int visited = 0;
    // The callback returns whether to go on. It gives false on the third entry, which ends the
    // walk there.
    m->forEach([&](const Dynamic&, const Dynamic&) { return ++visited < 3; });
    EXPECT_EQ(visited, 3);
    // Copied before the clear, so its 51 entries must outlive the emptying of the source. The
    // cleared map must take new entries again.
    auto c = m->copy();
    m->clear();
    EXPECT_EQ(m->size(), 0u);
    EXPECT_FALSE(m->exists(Dynamic("k0")));
    EXPECT_EQ(c->size(), 51u);
    m->set(Dynamic("after"), Dynamic(1));
    EXPECT_EQ(m->get(Dynamic("after")), Dynamic(1));
}

// Room made ahead, with removed entries still waiting and with fewer
// entries asked for than there are: the order and every lookup stand, and
// keys added after it (Int and Float of one number being one key) find
// their place.
TEST(DynamicMap, RoomMadeAheadKeepsOrderAndLookups) {
    auto m = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    for (int i = 0; i < 40; ++i) m->set(Dynamic(i), Dynamic(i * 10));
    // Removes the 14 multiples of 3 from 0 to 39, leaving 26 entries. Rooms of 0 and 10 are thus
    // below the current size and must drop nothing, while 1000 is well above it.
    for (int i = 0; i < 40; i += 3) m->remove(Dynamic(i));
    const std::vector<Dynamic> before = m->keys();
    for (size_t room : {size_t(0), size_t(10), size_t(1000)}) {
        m->reserve(room);
        EXPECT_EQ(m->keys(), before) << room;
        for (int i = 0; i < 40; ++i) EXPECT_EQ(m->exists(Dynamic(i)), i % 3 != 0) << i;
    }
    for (int i = 40; i < 900; ++i) m->set(Dynamic(i), Dynamic(i * 10));
    m->set(Dynamic(41.0), Dynamic(-1));
    // 26 + 860 = 886. Writing to 41.0 found the int key 41 and replaced its value, so it adds no
    // entry and 899 stays last.
    EXPECT_EQ(m->size(), before.size() + 860);
    EXPECT_EQ(m->get(Dynamic(41)), Dynamic(-1));
    EXPECT_EQ(m->get(Dynamic(899)), Dynamic(8990));
    EXPECT_EQ(m->keys().front(), before.front());
    EXPECT_EQ(m->keys().back(), Dynamic(899));
}

// Notes when it goes, in a log its test keeps.
class GoneInOrder : public rt::Object {
public:
    GoneInOrder(int id, std::vector<int>& log) : id_(id), log_(log) {}
    ~GoneInOrder() override { log_.push_back(id_); }

private:
    int id_;
    // Held by reference, so the log must outlive the object. The tests declare it ahead of
    // everything that writes to it.
    std::vector<int>& log_;
};

// An array let go lets go of its items first to last, rows among them with
// theirs, and of none still held elsewhere; short and long arrays alike.
TEST(DynamicLifetime, AnArrayLetGoFreesItsItemsInOrder) {
    for (int count : {3, 5, 9, 40}) {
        SCOPED_TRACE(count);
        std::vector<int> log;
        // Held outside the array as well, so freeing the array must not destroy it. Its id of -1
        // can't be mistaken for an item's index.
        auto kept = rt::make<GoneInOrder>(-1, log);
        {
            // The sole reference to the array, so the end of the block frees it. Items 1, 4, 7 and
            // so on sit inside a nested row, and item 2 is the object kept outside.
            auto list = rt::make<rt::Array>();
            for (int i = 0; i < count; ++i) {
                if (i % 3 == 1) list->push(rt::newArray({Dynamic(1.5), Dynamic(rt::make<GoneInOrder>(i, log))}));
                else if (i == 2) list->push(Dynamic(kept));
                else list->push(Dynamic(rt::make<GoneInOrder>(i, log)));
            }
        }
        std::vector<int> expected;
        for (int i = 0; i < count; ++i)
            if (i != 2) expected.push_back(i);
        // For a count of 5 the log reads 0, 1, 3, 4: nested items go in their row's turn, and the
        // kept object has not gone yet.
        EXPECT_EQ(log, expected);
        kept = nullptr;
        EXPECT_EQ(log.back(), -1);
    }
}

TEST(DynamicLifetime, ValuesHoldTheirObjects) {
    auto arr = rt::make<rt::Array>();
    rt::Weak<rt::Array> weak(arr);
    {
        Dynamic d(arr);
        arr = nullptr;
        // d now holds the array alone, after arr was cleared.
        EXPECT_TRUE(weak.get());
        Dynamic moved = std::move(d);
        // A moved-from value is null, not just unspecified, so it can be read and assigned again.
        EXPECT_TRUE(d.isNull());
        d = moved;
        moved = Dynamic(1);
        // d took a second reference before `moved` was overwritten, and that one keeps the array
        // alive until the block ends.
        EXPECT_TRUE(weak.get());
    }
    EXPECT_FALSE(weak.get());
}

} // namespace

TEST(DynamicLifetime, ValuesMadeOnOneThreadAndDroppedOnAnother) {
    // Small value objects are recycled per thread; a block freed by another
    // thread than the one that made it must still come back whole.
    auto build = [](int seed) {
        // Each row holds a number, a string and an object, so that one build makes blocks of
        // several kinds in quantity.
        auto outer = rt::make<rt::Array>();
        for (int i = 0; i < 2000; ++i)
            outer->push(rt::newArray({Dynamic(seed + i), Dynamic(std::to_string(i) + " and some longer text"),
                                      rt::newAnon({{"k", Dynamic(i)}})}));
        return Dynamic(outer);
    };
    Dynamic fromWorker;
    // Joining at once means the threads take turns and never touch a value together. What is
    // tested is the passing of ownership, not concurrent use.
    std::thread([&] { fromWorker = build(1); }).join();
    Dynamic fromMain = build(5);
    std::thread([&] { fromMain = Dynamic(); }).join(); // freed on the worker, which then exits
    fromWorker = Dynamic();                             // freed here
    Dynamic again = build(9);                           // made from recycled blocks
    ASSERT_EQ(again.asArray()->length(), 2000);
    // Samples rows 0, 499, 998, 1497 and 1996. Each must hold its own number, text and object; in
    // row 499 the number is 9 + 499 = 508. Blocks damaged in reuse would show up as wrong
    // contents.
    for (int i = 0; i < 2000; i += 499) {
        Dynamic row = again.at(static_cast<size_t>(i));
        EXPECT_EQ(row.at(0), Dynamic(9 + i));
        EXPECT_EQ(row.at(1), Dynamic(std::to_string(i) + " and some longer text"));
        EXPECT_EQ(row.at(2).field("k"), Dynamic(i));
    }
}

namespace {
// A class whose own `release` means something else (a key being let go).
struct Pressable : rt::Object {
    // The number of instances in existence, shared by the whole class. It shows destruction
    // without touching an object that may be gone.
    static int alive;
    int released = 0;
    Pressable() { ++alive; }
    ~Pressable() override { --alive; }
    // A reference that dropped its count by calling `release` on the pointee's own type would land
    // here: the counter would rise and the object would not be freed.
    void release() { ++released; }
};
int Pressable::alive = 0;
} // namespace

TEST(Ref, CountsAnObjectWhoseClassHasItsOwnRelease) {
    {
        rt::Ref<Pressable> a = rt::make<Pressable>();
        rt::Ref<Pressable> b = a;
        b = nullptr;
        // One of two references is gone. The class's own `release` was not called, and the object
        // lives on through a.
        EXPECT_EQ(a->released, 0);
        EXPECT_EQ(Pressable::alive, 1);
    }
    EXPECT_EQ(Pressable::alive, 0);
}
