/*
 * Draws random integers, fractions, normal values, weighted picks and colours from one seeded
 * sequence. Setting a seed stores a bounded value in internalSeed, and the drawing methods then
 * take their numbers from generate or nextFraction, so the order and number of draws decide what a
 * given seed yields. Picks and colours are built on float_ and int_. The ByName methods turn
 * script values into C++ ones, fill in defaults for null and call the same methods.
 */
#include "pixie/math/PxRandom.h"

#include "runtime/Callback.h"
#include "runtime/Num.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

// Scratch list of weights, static and so shared by all generators. pickObjectIndex clears and
// refills it on each pick from a list that is not empty.
std::vector<double> PxRandom::_arrayFloatHelper;

namespace {
// _arrayFloatHelper reads null until the first getObject fills it (even with
// an empty slice).
bool s_arrayFloatHelperFilled = false;
} // namespace

namespace {

bool contains(std::span<const int32_t> list, int32_t v) { return std::find(list.begin(), list.end(), v) != list.end(); }
// Compares with ==, so an excluded 0.0 also excludes -0.0, and an excluded NaN matches nothing.
bool contains(std::span<const double> list, double v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Excludes that cover every value the bounds can give would redraw forever:
// refuse them before the first draw.
void checkIntExcludes(int64_t lo, int64_t hi, std::span<const int32_t> excludes) {
    // The bounds are inclusive, and 64 bits keep hi - lo + 1 from overflowing.
    int64_t span = hi - lo + 1;
    if (static_cast<int64_t>(excludes.size()) < span) return; // too few to cover the range
    // Reached only when the list is at least as long as the range, which also bounds this loop.
    // For 1 to 3, the list {1, 1, 2} is long enough but lacks 3, so the check passes; {1, 2, 3}
    // throws.
    for (int64_t v = lo; v <= hi; ++v)
        if (!contains(excludes, static_cast<int32_t>(v))) return;
    throw rt::Error("PxRandom.int: every value from " + std::to_string(lo) + " to " + std::to_string(hi) +
                    " is excluded");
}

// Doubles in their numeric order as unsigned integers (for counting the
// doubles between two bounds).
uint64_t orderedBits(double v) {
    // The raw bits of negative doubles grow as the value falls, so they are inverted; the others
    // get the top bit set to sort above them. Thus -1 gives 0x400FFFFFFFFFFFFF and 1 gives
    // 0xBFF0000000000000. Neighbouring doubles differ by 1, with -0.0 and 0.0 counted as two.
    uint64_t bits = std::bit_cast<uint64_t>(v);
    return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

void checkFloatExcludes(double min, double range, double max, std::span<const double> excludes) {
    auto fail = [&] {
        throw rt::Error("PxRandom.float: every value between " + rt::numberToString(min) + " and " +
                        rt::numberToString(max) + " is excluded");
    };
    if (!std::isfinite(range) || !std::isfinite(min)) {
        // Every draw gives the same infinity (or NaN, which nothing equals).
        if (contains(excludes, 0.5 * range + min)) fail();
        return;
    }
    // Results lie within one step of the bounds either way.
    double lo = std::nextafter(min, -std::numeric_limits<double>::infinity());
    double hi = std::nextafter(max, std::numeric_limits<double>::infinity());
    uint64_t count = orderedBits(hi) - orderedBits(lo) + 1;
    // The extra 1 allows for the two zeros, which take two places in the count but are matched by
    // a single exclude. Past this test the walk below is short, at most one step more than the
    // list has entries.
    if (count > excludes.size() + 1) return; // too few to cover them
    for (double v = lo;; v = std::nextafter(v, hi)) {
        if (!contains(excludes, v)) return;
        if (v == hi) break;
    }
    fail();
}

std::vector<int32_t> intList(const rt::Dynamic& v) {
    std::vector<int32_t> out;
    if (rt::Array* a = v.asArray())
        for (const rt::Dynamic& e : a->items) out.push_back(e.asInt());
    return out;
}
std::vector<double> floatList(const rt::Dynamic& v) {
    std::vector<double> out;
    if (rt::Array* a = v.asArray())
        for (const rt::Dynamic& e : a->items) out.push_back(e.asFloat());
    return out;
}

} // namespace

PxRandom::PxRandom() { resetInitialSeed(); }

PxRandom::PxRandom(int32_t seed) { set_initialSeed(seed); }

PxRandom::PxRandom(const rt::Dynamic& seed) {
    // Anything but a number, null included, means a random seed.
    if (seed.isNumber()) set_initialSeed(seed.asInt());
    else resetInitialSeed();
}

int32_t PxRandom::resetInitialSeed() {
    // Created on the first call and kept, so later resets reuse the same device.
    static std::random_device device;
    double u = std::uniform_real_distribution<double>(0.0, 1.0)(device);
    return set_initialSeed(rangeBound(rt::toInt(u * 2147483647)));
}

// Stores the bounded seed that set_currentSeed returns, not the raw argument, so both seeds agree
// afterwards and the sequence restarts.
int32_t PxRandom::set_initialSeed(int32_t seed) { return initialSeed = set_currentSeed(seed); }

int32_t PxRandom::get_currentSeed() const { return rt::toInt(internalSeed); }

int32_t PxRandom::set_currentSeed(int32_t seed) {
    internalSeed = rangeBound(seed);
    return rt::toInt(internalSeed);
}

int32_t PxRandom::int_(int32_t min, int32_t max, std::span<const int32_t> excludes) {
    // The full non-negative range returns the generator's value directly, without scaling a
    // fraction. A script calling int with no arguments lands here.
    if (min == 0 && max == 2147483647 && excludes.empty()) return rt::toInt(generate());
    // Equal bounds cost no draw, so the sequence does not advance, and excludes are not consulted.
    if (min == max) return min;
    int64_t lo = std::min(min, max), hi = std::max(min, max);
    // In 64 bits: the full 32-bit range has 2^32 values.
    double span = static_cast<double>(hi - lo + 1);
    if (!excludes.empty()) checkIntExcludes(lo, hi, excludes);
    int32_t result;
    do {
        // For 1 to 6 the span is 6, so a fraction of 0.5 gives 3 + 1 = 4. It has to be floor, not
        // truncation: for -3 to -1 the same fraction gives -1.5, which must become -2. Each
        // rejected value costs another draw.
        result = rt::toInt(std::floor(nextFraction() * span + static_cast<double>(lo)));
    } while (!excludes.empty() && contains(excludes, result));
    return result;
}

double PxRandom::float_(double min, double max, std::span<const double> excludes) {
    if (min == 0 && max == 1 && excludes.empty()) return nextFraction();
    if (min == max) return min;
    if (min > max) {
        // Exchanges the bounds through their sum: for 5 and 2, s is 7, max becomes 5 and min
        // becomes 2.
        double s = min + max;
        max = s - max;
        min = s - max;
    }
    double range = max - min;
    if (!excludes.empty()) checkFloatExcludes(min, range, max, excludes);
    double result;
    do {
        result = nextFraction() * range + min;
    } while (!excludes.empty() && contains(excludes, result));
    return result;
}

double PxRandom::floatNormal(double mean, double stdDev) {
    // Every second call uses up the half kept by the call before and draws nothing. The stored
    // values are unscaled, so the spare follows the mean and stdDev of the current call, not those
    // of the call that made it.
    if (_hasFloatNormalSpare) {
        _hasFloatNormalSpare = false;
        return (stdDev * _floatNormalRho) * _floatNormalRand2 + mean;
    }
    _hasFloatNormalSpare = true;
    double theta = nextFraction() * _twoPI;
    // The Box-Muller transform: one fraction gives the angle, the other the radius, and cosine and
    // sine give two independent normal values. Taking 1 - u keeps a fraction of 0 away from
    // log(0).
    double rho = std::sqrt(-2 * std::log(1 - nextFraction()));
    _floatNormalRho = rho;
    _floatNormalRand1 = std::cos(theta);
    _floatNormalRand2 = std::sin(theta);
    return (stdDev * rho) * _floatNormalRand1 + mean;
}

// chance is a percentage. The strict comparison makes a chance of 0 false even when the fraction
// is 0.
bool PxRandom::bool_(double chance) { return chance > nextFraction() * 100; }

int PxRandom::weightedPick(std::span<const double> weights) {
    double total = 0;
    for (double w : weights) total += w;
    // Walks the weights, taking each off t until one exceeds what is left. With {1, 3} and t = 2,
    // the first is not greater, t drops to 1, and 3 > 1 picks index 1. A weight of 0 is never
    // picked by this test. If no weight matches, as with an empty list, the result is index 0.
    double t = float_(0, total);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] > t) return static_cast<int>(i);
        t -= weights[i];
    }
    return 0;
}

int PxRandom::pickObjectIndex(int length, const std::vector<double>* weights, int startIndex,
                              std::optional<int> endIndex) {
    // Must come first: with length 0 the clamps below would get an upper bound of -1.
    if (length == 0) return -1;
    int weightCount = weights ? static_cast<int>(weights->size()) : length;
    int start = std::clamp(startIndex, 0, length - 1);
    int end = std::clamp(endIndex.value_or(length - 1), 0, length - 1);
    // Reversed bounds are accepted: with length 5, start 3 and end 1 cover indices 1 to 3.
    if (end < start) std::swap(start, end);
    // Objects without a weight cannot be picked, so 3 weights for 5 objects end the range at index
    // 2.
    if (end > weightCount - 1) end = weightCount - 1;
    _arrayFloatHelper.clear();
    s_arrayFloatHelperFilled = true;
    for (int i = start; i <= end; ++i) _arrayFloatHelper.push_back(weights ? (*weights)[static_cast<size_t>(i)] : 1.0);
    // The pick is relative to the copied slice, so start turns it back into an index into the
    // whole list.
    return start + weightedPick(_arrayFloatHelper);
}

uint32_t PxRandom::color(std::optional<uint32_t> min, std::optional<uint32_t> max, std::optional<int> alpha,
                         bool greyScale) {
    auto channel = [](std::optional<uint32_t> c, int shift, int fallback) {
        // Takes one byte out of the packed colour: 0x102030 shifted by 8 gives 0x20, or 32.
        // Without a colour the fallback opens the channel to its full range.
        return c ? static_cast<int32_t>((*c >> shift) & 0xFF) : fallback;
    };
    int32_t red = int_(channel(min, 16, 0), channel(max, 16, 255));
    // Grey reuses the red value, so it follows the red bounds alone and makes no draw for green or
    // blue.
    int32_t green = greyScale ? red : int_(channel(min, 8, 0), channel(max, 8, 255));
    int32_t blue = greyScale ? red : int_(channel(min, 0, 0), channel(max, 0, 255));
    int32_t a = alpha ? *alpha : int_(channel(min, 24, 0), channel(max, 24, 255));
    // Matters for a caller's alpha, which may lie outside a byte: 300 becomes 255. Unclamped, its
    // extra or sign bits would spoil the packed value.
    auto clamp = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(a) << 24 | clamp(red) << 16 | clamp(green) << 8 | clamp(blue);
}

namespace {
std::optional<uint32_t> optColor(const rt::Dynamic& v) {
    // Colours with a high alpha are negative as 32-bit integers; the cast keeps their bits, so -1
    // becomes 0xFFFFFFFF.
    if (v.isNumber()) return static_cast<uint32_t>(v.asInt());
    return std::nullopt;
}
// Copies that can be registered by address; writing to them leaves the class constants alone.
double s_multiplier = PxRandom::MULTIPLIER;
int32_t s_modulus = PxRandom::MODULUS;
} // namespace

int32_t PxRandom::intByName(const rt::Dynamic& min, const rt::Dynamic& max, const rt::Dynamic& excludes) {
    std::vector<int32_t> ex = intList(excludes);
    return int_(min.isNull() ? 0 : min.asInt(), max.isNull() ? 2147483647 : max.asInt(), ex);
}

double PxRandom::floatByName(const rt::Dynamic& min, const rt::Dynamic& max, const rt::Dynamic& excludes) {
    std::vector<double> ex = floatList(excludes);
    return float_(min.isNull() ? 0.0 : min.asFloat(), max.isNull() ? 1.0 : max.asFloat(), ex);
}

int PxRandom::weightedPickByName(const rt::Dynamic& weights) {
    std::vector<double> w = floatList(weights);
    return weightedPick(w);
}

rt::Dynamic PxRandom::getObjectByName(const rt::Ref<rt::Array>& objects, const rt::Dynamic& weights, int startIndex,
                                      const rt::Dynamic& endIndex) {
    if (!objects) return rt::Dynamic();
    std::vector<double> w = floatList(weights);
    std::optional<int> end;
    if (endIndex.isNumber()) end = endIndex.asInt();
    // Passing null for anything but an array keeps "no weights", where all objects count equally,
    // apart from an empty weight list.
    rt::Dynamic* picked = getObject(objects->items, weights.isArray() ? &w : nullptr, startIndex, end);
    return picked ? *picked : rt::Dynamic();
}

uint32_t PxRandom::colorByName(const rt::Dynamic& min, const rt::Dynamic& max, const rt::Dynamic& alpha,
                               bool greyScale) {
    std::optional<int> a;
    if (alpha.isNumber()) a = alpha.asInt();
    return color(optColor(min), optColor(max), a, greyScale);
}

PX_REGISTER(PxRandom, "pixie.math.PxRandom") {
    using R = PxRandom;
    const rt::Dynamic dNull, d0(0), d1(1), d50(50), dFalse(false);
    // Writes go through set_initialSeed, so assigning this by name also resets the current seed.
    r.property("initialSeed", &R::initialSeed, nullptr, &R::set_initialSeed);
    r.method("resetInitialSeed", &R::resetInitialSeed);
    r.method("int", &R::intByName, {dNull, dNull, dNull});
    r.method("float", &R::floatByName, {dNull, dNull, dNull});
    r.method("floatNormal", &R::floatNormal, {d0, d1});
    r.method("bool", &R::bool_, {d50});
    r.method("sign", &R::sign, {d50});
    r.method("weightedPick", &R::weightedPickByName);
    // One untyped body serves all three names, as it takes and returns dynamic values.
    for (const char* name : {"getObject_Array_String", "getObject_pixie_group_PxTypedGroup_T",
                             "getObject_pixie_system_PxSound"})
        r.method(name, &R::getObjectByName, {dNull, d0, dNull});
    r.method("color", &R::colorByName, {dNull, dNull, dNull, dFalse});
    r.method("generate", &R::generate);
    r.field("_hasFloatNormalSpare", &R::_hasFloatNormalSpare);
    r.field("_floatNormalRand1", &R::_floatNormalRand1);
    r.field("_floatNormalRand2", &R::_floatNormalRand2);
    r.field("_twoPI", &R::_twoPI);
    r.field("_floatNormalRho", &R::_floatNormalRho);
    r.field("internalSeed", &R::internalSeed);
    r.property("currentSeed", &R::get_currentSeed, &R::set_currentSeed);
    r.staticMethod("rangeBound", &R::rangeBound);
    r.staticProperty("_arrayFloatHelper", +[]() {
        if (!s_arrayFloatHelperFilled) return rt::Dynamic();
        // Each read builds a new array, so a script changing it does not touch the scratch list.
        auto arr = rt::make<rt::Array>();
        for (double w : R::_arrayFloatHelper) arr->push(rt::Dynamic(w));
        return rt::Dynamic(arr);
    });
    r.staticField("MULTIPLIER", &s_multiplier);
    r.staticField("MODULUS", &s_modulus);
    r.constructor<rt::Dynamic>({dNull});
}
