#include "platform/system/Memory.h"

#include <malloc.h>

namespace platform {

int64_t totalMemory() {
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks) + int64_t(info.hblkhd);
}

} // namespace platform
