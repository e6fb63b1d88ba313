/*
 * Pins the edge behaviour of the number helpers: narrowing, remainder, rounding, clamping,
 * printing and reading from text. Failure is reported differently by each kind of helper, and
 * callers depend on which: an integer remainder by zero throws rt::Error, parseInt returns false,
 * and parseFloat returns NaN. The tests share no state and can run in any order.
 */
#include "runtime/Num.h"

#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

struct ToIntCase {
    double in;
    int32_t out;
};

// The fraction is dropped first, then the result is taken modulo 2^32 as a signed value: 1e10 less
// 2 * 4294967296 leaves 1410065408. NaN and values outside the 64-bit range give INT32_MIN, which
// in-range input such as 2147483648.0 can give too, so the result alone does not reveal bad input.
TEST(Num, FloatToIntTruncatesAndKeepsLow32Bits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ToIntCase cases[] = {
        {1e10, 1410065408},
        {-1e10, -1410065408},
        {nan, INT32_MIN},
        {2.9, 2},
        {-2.9, -2},
        {-0.0, 0},
        {2147483647.0, INT32_MAX},
        {2147483648.0, INT32_MIN},       // one past the top wraps
        {-2147483649.0, INT32_MAX},      // one below the bottom wraps
        {4294967296.0, 0},               // 2^32
        {4294967297.9, 1},
        {-4294967295.5, 1},
        {9007199254740993.0, 0},         // 2^53 + 1 rounds to 2^53, whose low 32 bits are 0
        {9223372036854775808.0, INT32_MIN}, // 2^63: past the 64-bit range
        {-9.2233720368547758e18, 0},     // -2^63 exactly still fits: low bits 0
        {1e300, INT32_MIN},
        {inf, INT32_MIN},
        {-inf, INT32_MIN},
        {std::numeric_limits<double>::denorm_min(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::toInt(c.in), c.out) << c.in;
}

TEST(Num, IntRemainderKeepsDividendSignAndRefusesZero) {
    EXPECT_EQ(rt::imod(-7, 3), -1);
    EXPECT_EQ(rt::imod(7, -3), 1);
    EXPECT_EQ(rt::imod(-7, -3), -1);
    // The quotient 2147483648 does not fit in int32_t, so a bare % on these operands is undefined
    // in C++.
    EXPECT_EQ(rt::imod(INT32_MIN, -1), 0); // no overflow trap
    EXPECT_EQ(rt::imod(INT32_MIN, INT32_MAX), -1);
    try {
        rt::imod(7, 0);
        // FAIL returns from the test, so the checks after the try block are skipped when nothing
        // is thrown.
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "Mod by 0 Error.");
    }
    EXPECT_DOUBLE_EQ(rt::fmod(-7.5, 2), -1.5);
    // Unlike imod, a zero divisor gives NaN here and does not throw.
    EXPECT_TRUE(std::isnan(rt::fmod(1, 0)));
}

// Ties go towards positive infinity: -2.5 + 0.5 floors to -2, while -2.6 + 0.5 = -2.1 floors to
// -3.
TEST(Num, HalvesUpIsFloorOfPlusHalf) {
    EXPECT_EQ(rt::roundHalfUp(2.5), 3);
    EXPECT_EQ(rt::roundHalfUp(-2.5), -2); // std::round would give -3
    EXPECT_EQ(rt::roundHalfUp(-2.6), -3);
}

// NaN must come out as 0. It fails every ordering comparison, so a clamp made only of "below 0"
// and "above 1" tests would let it through.
TEST(Num, UnitClampKeepsFactorsWithinZeroAndOne) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> cases[] = {{0.25, 0.25}, {-0.5, 0}, {1.5, 1}, {inf, 1}, {-inf, 0},
                                               {std::nan(""), 0}};
    for (auto [in, out] : cases) EXPECT_EQ(rt::unitClamp(in), out) << in;
}

// Text carries at most 15 significant digits, which hides the error in 0.1 + 0.2. Fifteen whole
// digits still print plainly, and 1e15 is the first power of ten to switch to an exponent.
// Negative zero loses its sign.
TEST(Num, NumberText) {
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.3"},
        {2.0, "2"},
        {-2.0, "-2"},
        {1e21, "1e+21"},
        {1e15, "1e+15"},
        {999999999999999.0, "999999999999999"},
        {-0.5, "-0.5"},
        {1.0 / 3, "0.333333333333333"},
        {-0.0, "0"},
        {0.0001, "0.0001"},
        {1.5e-7, "1.5e-07"},
        {123456.789, "123456.789"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(rt::numberToString(in), out) << out;
    // The magnitude 2147483648 has no int32_t form, so negating before printing would overflow.
    EXPECT_EQ(rt::intToString(INT32_MIN), "-2147483648");
}

TEST(Num, ParseInt) {
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {" 12abc", 12},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"+5", 5},
        {"\t\n-42", -42},
        {"007", 7},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" + 5", std::nullopt}, // the sign must touch the digits
        {"1.9", 1},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
    };
    for (const auto& [in, out] : cases) {
        // No row expects 12345, so a parse that reports success without storing a value is caught.
        int32_t v = 12345;
        bool ok = rt::parseInt(in, v);
        EXPECT_EQ(ok, out.has_value()) << '"' << in << '"';
        // Reading an empty optional is undefined, so the value is compared only when both sides
        // have one; a disagreement was already reported above.
        if (ok && out) {
            EXPECT_EQ(v, *out) << '"' << in << '"';
        }
    }
}

TEST(Num, ParseFloatReadsLongestPrefix) {
    const std::pair<const char*, double> cases[] = {
        {"3.5e2x", 350},
        {".5", 0.5},
        {"-.5e", -0.5},
        {"  +2.", 2},
        {"1e-2", 0.01},
        {"1E+2 rest", 100},
        {"12abc", 12},
        {"0x10", 0}, // decimal only: the "x" ends the number
    };
    // This comparison tolerates a few units in the last place; the check of "0.1" at the end is
    // exact.
    for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(rt::parseFloat(in), out) << '"' << in << '"';
    // None of these has a mantissa digit, and the words that numberToString prints for NaN and
    // infinity get no special reading: "Infinity" comes back as NaN.
    for (const char* none : {"abc", "", ".", "-", "e5", "-.e1", "NaN", "Infinity"})
        EXPECT_TRUE(std::isnan(rt::parseFloat(none))) << '"' << none << '"';
    // Exactly what the text says, without the rounding of a decimal printout.
    EXPECT_EQ(rt::parseFloat("0.1"), 0.1);
}

TEST(Num, ParseFloatBeyondTheDoubleRangeSaturates) {
    // Too large gives an infinity, too small a zero, each with the text's
    // sign; the prefix rule still applies around them.
    const std::string manyDigits = "1" + std::string(400, '0');
    // This is -1e-401 spelled out, so the value underflows without any exponent in the text.
    const std::string tinyFraction = "-0." + std::string(400, '0') + "1";
    const std::pair<std::string, double> cases[] = {
        {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL},
        {"+1.8e308", HUGE_VAL},
        {"0.0001e99999999999999999999 tail", HUGE_VAL},
        {manyDigits, HUGE_VAL},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"12.5e-99999999999999999999", 0.0},
        {tinyFraction, -0.0},
        {"4.9e-324", 4.9e-324}, // the smallest denormal still reads as itself
        {"0e999", 0.0},
    };
    for (const auto& [in, out] : cases) {
        const double got = rt::parseFloat(in);
        EXPECT_EQ(got, out) << '"' << in << '"';
        // -0.0 == 0.0 holds, so the equality check cannot see a lost sign on a zero.
        EXPECT_EQ(std::signbit(got), std::signbit(out)) << '"' << in << '"';
    }
}

} // namespace
