#pragma once
// Pixel checks of whole 1280 × 720 frames read back from the stage: what
// was left black, and what a group of pieces drew (the frame drawn with
// and without them), as bounding boxes.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

namespace picturetest {

struct Box {
    int left = 1280, top = 720, right = -1, bottom = -1;
    int count = 0;
    void add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        ++count;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << b.count << " pixels from (" << b.left << ", " << b.top << ") to (" << b.right << ", " << b.bottom
              << ")";
}

// The pixels nothing was drawn on (the stage's and cameras' black).
inline Box black(const std::vector<uint32_t>& px) {
    Box box;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            if ((px[size_t(y) * 1280 + x] & 0xFFFFFF) == 0) box.add(x, y);
    return box;
}

// The pixels that differ between two frames.
inline Box difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    Box box;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            if ((a[size_t(y) * 1280 + x] & 0xFFFFFF) != (b[size_t(y) * 1280 + x] & 0xFFFFFF)) box.add(x, y);
    return box;
}

} // namespace picturetest
