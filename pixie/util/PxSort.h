#pragma once
// Sort orders and comparison functions: a comparison takes the order first,
// then the two values, and answers below 0 to put the first one first.
// Sorting with them is stable (rt::stableSort).
#include "runtime/Reflect.h"

#include <cstdint>

class PxSort : public rt::Object {
    PX_CLASS(PxSort, rt::Object)
public:
    static constexpr int32_t ASCENDING = -1;
    static constexpr int32_t DESCENDING = 1;

    // order when first < second, -order when first > second, else 0 (NaN
    // compares equal to everything).
    static int32_t byValues(int32_t order, double first, double second) noexcept {
        if (first < second) return order;
        if (first > second) return -order;
        return 0;
    }

    // By the objects' y. By name it reads the property "y" of any object.
    // Groups hand their holes to the comparison too: a null object reads as
    // y 0, as it does by name.
    template <class T>
    static int32_t byY(int32_t order, const T* first, const T* second) noexcept {
        return byValues(order, first ? static_cast<double>(first->y) : 0.0,
                        second ? static_cast<double>(second->y) : 0.0);
    }
};
