#pragma once
// How much memory the program holds, for the frame-rate and memory counter,
// and how the heap is laid out for the engine.
#include <cstdint>

namespace platform {

// Bytes handed out by the allocator and not yet returned (0 when the
// allocator cannot tell, as under the sanitizers).
int64_t totalMemory();

// Backs the main thread's heap with large (2 MB) pages where the system
// allows it. A frame visits thousands of small heap objects (every sprite
// and its helpers); on 4 KB pages each of them costs an address translation
// of its own, which then dominates the frame. Reserves address space for the
// heap up front (committed only as it is used) and stops the allocator from
// handing the top of the heap back to the system. Call once, early, from the
// main thread; does nothing where large pages are not offered.
void preferLargePages();

} // namespace platform
