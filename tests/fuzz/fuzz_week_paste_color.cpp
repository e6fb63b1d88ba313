// A colour pasted into the week editor comes from the clipboard: whatever
// the text, the paste gives nothing or three components within 0 to 255,
// with no overflow on the way (run under UBSan).
#include "source/editors/WeekEditorState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto colour = WeekEditorState::pasteColor(text))
        for (int32_t v : *colour)
            if (v < 0 || v > 255) std::abort();
    return 0;
}
