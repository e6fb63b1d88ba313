/*
 * Checks the generator draw by draw against an independent integer version of the same sequence.
 * Most exact tests seed both sides alike and step them in turn, so a draw taken on one side and
 * not on the other makes the comparisons after it fail. Other tests read or restore the current
 * seed, which stands for the position in the sequence, to count draws or to replay them. The
 * by-name test repeats part of this through the runtime's class lookup, where arguments and
 * results travel as dynamic values.
 */
#include "pixie/math/PxRandom.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The minimal standard sequence (multiplier 48271, modulus 2^31 - 1) in plain
// integer arithmetic, independent of the generator's doubles.
struct Lehmer {
    // Must start between 1 and 2147483646; from 0 each later state would be 0 too.
    uint64_t state;
    // The state stays below 2^31 and the multiplier below 2^16, so the product is under 2^47 and
    // cannot overflow. The new state is what comes back, so the seed itself is not the first
    // result.
    uint64_t next() { return state = state * 48271 % 2147483647; }
    // lo + floor(state / M * span), exactly in rationals.
    int64_t intIn(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(next() * static_cast<uint64_t>(hi - lo + 1) / 2147483647); }
};

TEST(PxRandom, GenerateIsTheMinimalStandardSequence) {
    PxRandom r(1);
    Lehmer ref{1};
    EXPECT_EQ(r.generate(), 48271);
    // The square of 48271 lies between one and two moduli, so a single subtraction gives the
    // remainder.
    EXPECT_EQ(r.generate(), 48271.0 * 48271 - 2147483647.0); // 2330101441 mod M = 182605794
    // Two steps bring the reference level with the two draws already checked by literal, so the
    // loop compares equal positions.
    ref.next();
    ref.next();
    for (int i = 0; i < 1000; ++i) {
        double v = r.generate();
        ASSERT_EQ(v, static_cast<double>(ref.next()));
        // Zero would be a dead end: multiplied and reduced it gives zero again.
        ASSERT_NE(v, 0);
    }
}

TEST(PxRandom, StateWrittenByNameKeepsTheFloatingRemainder) {
    PxRandom r(1);
    // The product 24135.5 is below the modulus, so the step must return it with its half intact.
    // Truncating the state to an integer would lose it.
    r.internalSeed = 0.5; // not an integer state: the step is still fmod on doubles
    EXPECT_EQ(r.generate(), std::fmod(0.5 * 48271, 2147483647.0));
    r.internalSeed = 1e12;
    EXPECT_EQ(r.generate(), std::fmod(1e12 * 48271, 2147483647.0));
}

TEST(PxRandom, FirstEightIntsMatchTheFormulaForTwoSeeds) {
    // Seed 1, int(0, 9): states 48271, 182605794, 1291394886, 1914720637,
    // 2078669041, 290329761, 1208987221, 1035623904; r * 10 floors to these.
    // Seed 42, int(1, 6): 1 + floor(r * 6).
    struct Case {
        int seed, min, max;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{1, 0, 9, {0, 0, 6, 8, 9, 1, 5, 3}}, Case{42, 1, 6, {1, 4, 2, 3, 4, 6, 4, 5}}}) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        PxRandom r(c.seed);
        Lehmer ref{static_cast<uint64_t>(c.seed)};
        // The literals check the reference as well as the generator, so a mistake common to both
        // cannot pass. For seed 1 the third state is 1291394886, about 0.601 of the modulus, and
        // times 10 that floors to 6.
        for (int expected : c.expected) {
            EXPECT_EQ(ref.intIn(c.min, c.max), expected);
            EXPECT_EQ(r.int_(c.min, c.max), expected);
        }
    }
}

TEST(PxRandom, SeedsAreClampedAndCurrentSeedResumes) {
    struct Case {
        int32_t given, used;
    };
    // Both 0 and the modulus 2147483647 leave remainder zero at the next step, so they are moved
    // to the nearest usable seed; 77 is already in range and stays.
    for (Case c : {Case{0, 1}, Case{-5, 1}, Case{2147483647, 2147483646}, Case{77, 77}}) {
        PxRandom r(c.given);
        EXPECT_EQ(r.initialSeed, c.used);
        EXPECT_EQ(r.get_currentSeed(), c.used);
    }
    PxRandom r(99);
    // One draw first moves the current seed away from the initial one, so the replay starts in
    // mid-sequence.
    r.int_(0, 100);
    int32_t saved = r.get_currentSeed();
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) first.push_back(r.float_(-3, 3));
    r.set_currentSeed(saved);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.float_(-3, 3), first[static_cast<size_t>(i)]);
    // Neither drawing nor setting the current seed changes the initial seed.
    EXPECT_EQ(r.initialSeed, 99);
}

TEST(PxRandom, DrawCounts) {
    PxRandom r(1);
    // Counts the draws of a call by starting a probe at the same state and stepping it until it
    // reaches the state the call left behind. The limit of 10 ends the search when that state is
    // not met, and the count then fails the expectation.
    auto draws = [&](auto&& call) {
        PxRandom probe(r.get_currentSeed());
        int32_t before = r.get_currentSeed();
        call();
        int n = 0;
        while (probe.get_currentSeed() != r.get_currentSeed() && n < 10) {
            probe.generate();
            ++n;
        }
        return r.get_currentSeed() == before ? 0 : n;
    };
    // Equal bounds leave nothing to choose, so the bound comes back and the sequence does not
    // move.
    EXPECT_EQ(draws([&] { EXPECT_EQ(r.int_(5, 5), 5); }), 0);
    EXPECT_EQ(draws([&] { EXPECT_EQ(r.float_(2.5, 2.5), 2.5); }), 0);
    // Chances of 0 and 100 have a certain outcome, because the fraction lies strictly between 0
    // and 1, yet each still costs a draw. Skipping it would shift later results for the same seed.
    EXPECT_EQ(draws([&] { EXPECT_FALSE(r.bool_(0)); }), 1);
    EXPECT_EQ(draws([&] { EXPECT_TRUE(r.bool_(100)); }), 1);
    // The order of this check and the next matters: this call draws for a pair of values and
    // leaves the second, which the next call uses up.
    EXPECT_EQ(draws([&] { r.floatNormal(); }), 2);
    EXPECT_EQ(draws([&] { r.floatNormal(); }), 0); // the cached spare
    std::vector<double> zeros = {0, 0};
    // With a total weight of zero there is nothing to draw against, and index 0 is the answer.
    EXPECT_EQ(draws([&] { EXPECT_EQ(r.weightedPick(zeros), 0); }), 0);
    std::vector<int> none;
    EXPECT_EQ(draws([&] { EXPECT_EQ(r.getObject(none), nullptr); }), 0);
    std::vector<int> five = {10, 11, 12, 13, 14};
    std::vector<double> pair = {1, 1};
    EXPECT_EQ(draws([&] { EXPECT_EQ(*r.getObject(five, &pair, 3), 13); }), 0);
    EXPECT_EQ(draws([&] { r.color(); }), 4);
    EXPECT_EQ(draws([&] { EXPECT_EQ(r.color(std::nullopt, std::nullopt, 255) >> 24, 255u); }), 3);
    // The last argument makes the three colour channels share one value, so they take one draw
    // together and alpha takes the other.
    EXPECT_EQ(draws([&] {
                  uint32_t c = r.color(std::nullopt, std::nullopt, std::nullopt, true);
                  EXPECT_EQ((c >> 16) & 0xFF, c & 0xFF);
                  EXPECT_EQ((c >> 8) & 0xFF, c & 0xFF);
              }),
              2);
}

TEST(PxRandom, BoundsAndReversedBounds) {
    PxRandom a(5), b(5);
    // Equal seeds make this stricter than a range check: swapped bounds must give the same value
    // and use the same number of draws on every turn.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(a.int_(9, 0), b.int_(0, 9));
    PxRandom r(3);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.int_(0, 9);
        sawMin |= v == 0;
        sawMax |= v == 9;
        // Without bounds the result keeps clear of both 0 and 2147483647, the two values the state
        // itself cannot take.
        int full = r.int_();
        ASSERT_GT(full, 0);
        ASSERT_LT(full, 2147483647);
        double f = r.float_();
        ASSERT_GT(f, 0);
        ASSERT_LT(f, 1);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
    PxRandom first(1);
    // The fraction is the state over the modulus itself, not over the modulus less one.
    EXPECT_EQ(first.float_(), 48271.0 / 2147483647.0);
}

TEST(PxRandom, WholeIntRangeHasNoOverflow) {
    PxRandom r(8);
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        // The lowest int is written as a subtraction because 2147483648 does not fit an int
        // literal. The span holds 2^32 values, so computing it in 32 bits would overflow.
        int32_t v = r.int_(-2147483647 - 1, 2147483647);
        negative |= v < -1000000;
        positive |= v > 1000000;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
    // With excludes, (0, MAX) is a 2^31-value range, not a negative one.
    std::vector<int32_t> ex = {1};
    for (int i = 0; i < 100; ++i) EXPECT_GE(r.int_(0, 2147483647, ex), 0);
}

TEST(PxRandom, ExcludesAreRedrawnAndAFullCoverIsRefused) {
    PxRandom r(11);
    std::vector<int32_t> ex = {1, 2};
    for (int i = 0; i < 100; ++i) {
        int v = r.int_(0, 3, ex);
        EXPECT_TRUE(v == 0 || v == 3) << v;
    }
    // The list is unordered and repeats 2, but it covers all four values, so no redraw could ever
    // succeed.
    std::vector<int32_t> all = {3, 0, 1, 2, 2};
    int32_t before = r.get_currentSeed();
    // Caught by hand rather than with EXPECT_THROW because the text, which names the bounds, is
    // checked too.
    try {
        r.int_(0, 3, all);
        FAIL() << "expected an error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "PxRandom.int: every value from 0 to 3 is excluded");
    }
    EXPECT_EQ(r.get_currentSeed(), before); // refused before any draw
    std::vector<int32_t> self = {5};
    EXPECT_EQ(r.int_(5, 5, self), 5); // equal bounds return the bound, as always

    // Between 1 and the next double only those two (and their neighbours) can come out.
    double next = std::nextafter(1.0, 2.0);
    std::vector<double> floats = {std::nextafter(1.0, 0.0), 1.0, next, std::nextafter(next, 2.0)};
    EXPECT_THROW(r.float_(1.0, next, floats), rt::Error);
    std::vector<double> infinite = {INFINITY};
    // A positive fraction of an infinite range is infinite, so the one possible result is
    // excluded.
    EXPECT_THROW(r.float_(0, INFINITY, infinite), rt::Error);
    std::vector<double> some = {0.5};
    double f = r.float_(0, 1, some);
    EXPECT_NE(f, 0.5);
}

TEST(PxRandom, WeightedPicks) {
    PxRandom r(21);
    std::vector<double> w = {1, 3};
    int ones = 0;
    // Adding up the indices counts the picks of index 1, whose share should be 3 / (1 + 3) = 0.75.
    // The tolerance of 0.03 is over four standard errors for 4000 picks.
    for (int i = 0; i < 4000; ++i) ones += r.weightedPick(w);
    EXPECT_NEAR(ones / 4000.0, 0.75, 0.03);
    std::vector<std::string> names = {"a", "b", "c"};
    std::vector<double> onlyLast = {0, 0, 1};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(*r.getObject(names, &onlyLast), "c");
    EXPECT_EQ(*r.getObject(names, nullptr, 2, 2), "c");
    // The helper is static and keeps the weights of the latest pick. The call just above had one
    // candidate and no weights given, so a single 1 is left, not the 0, 0, 1 of the loop.
    EXPECT_EQ(PxRandom::_arrayFloatHelper, std::vector<double>{1});
}

TEST(PxRandom, ByNameUnderItsRegisteredNames) {
    const rt::ClassInfo* cls = rt::findClass("pixie.math.PxRandom");
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->find("int"), nullptr);
    rt::Dynamic seed[] = {rt::Dynamic(1)};
    rt::Ref<rt::Object> r = cls->create(seed);
    ASSERT_TRUE(r);
    rt::Dynamic bounds[] = {rt::Dynamic(0), rt::Dynamic(9)};
    std::vector<int> got;
    for (int i = 0; i < 3; ++i) got.push_back(rt::callMethod(r.get(), "int", bounds).asInt());
    // The same first three values as the direct test expects for seed 1 and bounds 0 to 9.
    EXPECT_EQ(got, (std::vector<int>{0, 0, 6}));
    rt::Dynamic saved = rt::getProperty(r.get(), "currentSeed");
    rt::Dynamic a = rt::callMethod(r.get(), "float");
    rt::setProperty(r.get(), "currentSeed", saved);
    EXPECT_EQ(rt::callMethod(r.get(), "float"), a);
    rt::Dynamic noChance[] = {rt::Dynamic(0)};
    EXPECT_EQ(rt::callMethod(r.get(), "bool", noChance), rt::Dynamic(false));

    rt::Dynamic list = rt::newArray({rt::Dynamic("x"), rt::Dynamic("y")});
    // The registered names differ by element type, but each must accept this list of strings and
    // return null for an empty one.
    for (const char* name : {"getObject_Array_String", "getObject_pixie_group_PxTypedGroup_T",
                             "getObject_pixie_system_PxSound"}) {
        SCOPED_TRACE(name);
        rt::Dynamic args[] = {list};
        rt::Dynamic picked = rt::callMethod(r.get(), name, args);
        EXPECT_TRUE(picked == rt::Dynamic("x") || picked == rt::Dynamic("y"));
        rt::Dynamic empty[] = {rt::newArray()};
        EXPECT_TRUE(rt::callMethod(r.get(), name, empty).isNull());
    }
    rt::Dynamic clamp[] = {rt::Dynamic(0)};
    // The method is static, so it is called on the class value; a bound of 0 is raised to 1, as a
    // seed is.
    EXPECT_EQ(rt::callMethod(rt::Dynamic::fromClass(cls), "rangeBound", clamp), rt::Dynamic(1));
    rt::Dynamic excluded[] = {rt::Dynamic(0), rt::Dynamic(1), rt::newArray({rt::Dynamic(0), rt::Dynamic(1)})};
    EXPECT_THROW(rt::callMethod(r.get(), "int", excluded), rt::Error);
}

// The fraction r of the next step, from the independent integer sequence.
double nextR(Lehmer& ref) { return static_cast<double>(ref.next()) / 2147483647.0; }

TEST(PxRandom, FloatFormulasHoldBitForBit) {
    PxRandom r(7);
    Lehmer ref{7};
    // Plain bounds: r * (max - min) + min.
    double got = r.float_(-3, 5);
    EXPECT_EQ(got, nextR(ref) * (5.0 - -3.0) + -3.0);
    // Reversed bounds are exchanged by three floating steps: with 3 and 1e-17
    // the sum swallows the small bound, so the range is 3 and min is 0.
    double s = 3.0 + 1e-17, hi = s - 1e-17, lo = s - hi;
    // Stops the test if doubles do not round as the expected value assumes: the sum is 3, so hi is
    // 3 and lo is 0.
    ASSERT_EQ(lo, 0.0);
    got = r.float_(3.0, 1e-17);
    EXPECT_EQ(got, nextR(ref) * (hi - lo) + lo);
    // Box-Muller: theta from the first draw, rho from the second; the spare
    // takes the mean and deviation of its own call.
    double r1 = nextR(ref), r2 = nextR(ref);
    double theta = r1 * (3.141592653589793 * 2);
    // The second fraction is below 1, so the logarithm's argument stays above zero and rho is
    // finite.
    double rho = std::sqrt(-2 * std::log(1 - r2));
    // The grouping is part of the check: multiplying in another order could change the last bit
    // and fail the exact comparison.
    EXPECT_EQ(r.floatNormal(10, 2), (2 * rho) * std::cos(theta) + 10);
    EXPECT_EQ(r.floatNormal(-1, 3), (3 * rho) * std::sin(theta) + -1);
    // bool is the strict test chance > r * 100.
    PxRandom a(7), b(7);
    a.float_(); // keep both one draw behind the probe
    b.float_();
    PxRandom probe(a.get_currentSeed());
    // The probe draws the very fraction that a and b will draw next, so edge is the exact tipping
    // point: equal to it is false, one double above it is true.
    double edge = probe.float_() * 100;
    EXPECT_FALSE(a.bool_(edge));
    EXPECT_TRUE(b.bool_(std::nextafter(edge, 1000.0)));
}

TEST(PxRandom, ColorDrawsRedGreenBlueThenAlphaWithinEachChannel) {
    // Channel bounds: alpha 0x10..0x20, red 0x20..0x30, green 0x30..0x40,
    // blue 0x40..0x50.
    PxRandom r(123);
    Lehmer ref{123};
    uint32_t c = r.color(0x10203040u, 0x20304050u);
    // Initialisers run from left to right, so this order is the expected draw order and must not
    // be rearranged.
    int64_t red = ref.intIn(0x20, 0x30), green = ref.intIn(0x30, 0x40), blue = ref.intIn(0x40, 0x50),
            alpha = ref.intIn(0x10, 0x20);
    EXPECT_EQ(c, static_cast<uint32_t>(alpha << 24 | red << 16 | green << 8 | blue));
    // A given alpha is used as given (clamped), and costs no draw.
    c = r.color(std::nullopt, std::nullopt, 300);
    red = ref.intIn(0, 255), green = ref.intIn(0, 255), blue = ref.intIn(0, 255);
    EXPECT_EQ(c, static_cast<uint32_t>(0xFFu << 24 | red << 16 | green << 8 | blue));
    // An extra draw for the fixed alpha would leave the generator one step ahead here.
    EXPECT_EQ(r.generate(), static_cast<double>(ref.next()));
}

TEST(PxRandom, WeightSliceReadsNullOnlyBeforeTheFirstPick) {
    PxRandom r(3);
    std::vector<int> five = {10, 11, 12, 13, 14};
    std::vector<double> none;
    // No weights past the start: the slice is empty and the start is picked.
    EXPECT_EQ(*r.getObject(five, &none, 3), 13);
    const rt::ClassInfo* cls = rt::findClass("pixie.math.PxRandom");
    ASSERT_NE(cls, nullptr);
    // Must follow a pick, since the static holds the latest slice. An empty slice reads as an
    // array of length 0, not as null.
    rt::Dynamic slice = rt::getStatic(*cls, "_arrayFloatHelper");
    ASSERT_TRUE(slice.isArray());
    EXPECT_EQ(slice.asArray()->length(), 0);
}

} // namespace
