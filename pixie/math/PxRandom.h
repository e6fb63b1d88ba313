#pragma once
// The engine's deterministic random generator (PxG.random serves every
// random choice of the engine and the game).
//
// A Lehmer generator with multiplier 48271 modulo 2^31 - 1, stepped on
// doubles: the state is an integer held exactly in a double, so the same
// seed and the same calls give the same values on every run. Every formula
// keeps a fixed order of operations; r below is one step / 2147483647,
// strictly between 0 and 1.
//
// int/float/bool are C++ keywords: those methods are int_, float_, bool_
// here and "int", "float", "bool" by name.
#include "runtime/Reflect.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class PxRandom : public rt::Object {
    PX_CLASS(PxRandom, rt::Object)
public:
    static constexpr double MULTIPLIER = 48271.0;
    static constexpr int32_t MODULUS = 2147483647;

    // Clamps a seed into [1, 2147483646].
    static int32_t rangeBound(int32_t value) { return value < 1 ? 1 : value > 2147483646 ? 2147483646 : value; }

    // Without a seed, starts from a non-reproducible one.
    PxRandom();
    explicit PxRandom(int32_t initialSeed);
    // By name: a null seed means none.
    explicit PxRandom(const rt::Dynamic& initialSeed);
    explicit PxRandom(rt::EmptyInit e) : rt::Object(e) {}

    int32_t resetInitialSeed();

    // In [min, max] (reversed bounds accepted); redraws while the result is
    // excluded. min == max returns min without a draw. Throws when the
    // excludes leave no value to draw. An empty excludes list is no list.
    int32_t int_(int32_t min = 0, int32_t max = 2147483647, std::span<const int32_t> excludes = {});
    // Strictly between min and max (min when equal), redrawn while equal to
    // an excluded value; throws when the excludes leave no value.
    double float_(double min = 0, double max = 1, std::span<const double> excludes = {});
    // Box-Muller; the second of each pair is cached and costs no draw.
    double floatNormal(double mean = 0, double stdDev = 1);
    // One draw, whatever the chance (percent).
    bool bool_(double chance = 50);
    int sign(double chance = 50) { return bool_(chance) ? 1 : -1; }
    // An index drawn by weight; 0 when none qualifies.
    int weightedPick(std::span<const double> weights);

    // An element of objects between startIndex and endIndex, drawn by
    // weight (all 1 when weights is null); null for an empty list.
    template <class T>
    T* getObject(std::span<T> objects, const std::vector<double>* weights = nullptr, int startIndex = 0,
                 std::optional<int> endIndex = std::nullopt) {
        int index = pickObjectIndex(static_cast<int>(objects.size()), weights, startIndex, endIndex);
        return index >= 0 && index < static_cast<int>(objects.size()) ? &objects[static_cast<size_t>(index)] : nullptr;
    }
    template <class T>
    T* getObject(std::vector<T>& objects, const std::vector<double>* weights = nullptr, int startIndex = 0,
                 std::optional<int> endIndex = std::nullopt) {
        return getObject(std::span<T>(objects), weights, startIndex, endIndex);
    }

    // A colour 0xAARRGGBB with each channel drawn between min's and max's
    // (red, green, blue, then alpha unless given); greyScale copies red.
    uint32_t color(std::optional<uint32_t> min = std::nullopt, std::optional<uint32_t> max = std::nullopt,
                   std::optional<int> alpha = std::nullopt, bool greyScale = false);

    // One step of the generator: the new state.
    double generate() {
        // The product stays below 2^47, so integer arithmetic gives exactly
        // the floating remainder, several times faster. A state written by
        // name that is not such an integer takes the floating path.
        double s = internalSeed;
        if (s >= 0 && s < 2147483648.0) {
            auto i = static_cast<uint64_t>(s);
            if (static_cast<double>(i) == s)
                return internalSeed = static_cast<double>(i * 48271u % static_cast<uint64_t>(MODULUS));
        }
        return internalSeed = std::fmod(internalSeed * MULTIPLIER, static_cast<double>(MODULUS));
    }

    int32_t set_initialSeed(int32_t seed);
    int32_t get_currentSeed() const;
    int32_t set_currentSeed(int32_t seed);

    // The forms reached by name: null arguments take the defaults, lists
    // are dynamic arrays.
    int32_t intByName(const rt::Dynamic& min, const rt::Dynamic& max, const rt::Dynamic& excludes);
    double floatByName(const rt::Dynamic& min, const rt::Dynamic& max, const rt::Dynamic& excludes);
    int weightedPickByName(const rt::Dynamic& weights);
    rt::Dynamic getObjectByName(const rt::Ref<rt::Array>& objects, const rt::Dynamic& weights, int startIndex,
                                const rt::Dynamic& endIndex);
    uint32_t colorByName(const rt::Dynamic& min, const rt::Dynamic& max, const rt::Dynamic& alpha, bool greyScale);

    // The weight slice of the last getObject (empty before the first).
    static std::vector<double> _arrayFloatHelper;

    int32_t initialSeed = 1;
    bool _hasFloatNormalSpare = false;
    double _floatNormalRand1 = 0;
    double _floatNormalRand2 = 0;
    double _twoPI = 3.141592653589793 * 2;
    double _floatNormalRho = 0;
    double internalSeed = 1;

private:
    double nextFraction() { return generate() / MODULUS; }
    // Steps 2 to 6 of the pick; returns the chosen index into objects, or -1.
    int pickObjectIndex(int length, const std::vector<double>* weights, int startIndex, std::optional<int> endIndex);
};
