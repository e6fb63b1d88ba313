#pragma once
// How much memory the program holds, for the frame-rate and memory counter.
#include <cstdint>

namespace platform {

// Bytes handed out by the allocator and not yet returned (0 when the
// allocator cannot tell, as under the sanitizers).
int64_t totalMemory();

} // namespace platform
