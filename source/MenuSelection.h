#pragma once
// The menus' selection step. Below 0 the selection goes to the last index,
// at or past the count to 0. A jump of several rows (SHIFT moves three)
// lands on an end, not on the remainder as PxMath::wrap would, so a long
// jump never skips the first or the last row. With no rows: -1 from below,
// 0 otherwise.
#include <cstdint>

inline int32_t wrapSelection(int32_t index, int32_t count) {
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    return index;
}
