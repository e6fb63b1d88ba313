#pragma once
// How a drawn picture combines with what lies below it.
#include <string_view>

namespace platform {

enum class BlendMode {
    NORMAL,
    ADD,
    ALPHA,
    DARKEN,
    DIFFERENCE,
    ERASE,
    HARDLIGHT,
    INVERT,
    LAYER,
    LIGHTEN,
    MULTIPLY,
    OVERLAY,
    SCREEN,
    SHADER,
    SUBTRACT,
};

// "normal", "add", "multiply", ...; unknown names give NORMAL.
BlendMode blendModeFromString(std::string_view name);
const char* blendModeName(BlendMode mode);

} // namespace platform
