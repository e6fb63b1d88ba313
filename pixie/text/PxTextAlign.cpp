/*
 * Turns alignment texts into the platform's alignment values and back, for C++ callers and scripts
 * alike. Texts must match exactly, so "Center" with a capital falls through to left, as a missing
 * text does.
 */
#include "pixie/text/PxTextAlign.h"

using platform::TextFormatAlign;

TextFormatAlign PxTextAlign::toOpenFL(const std::optional<std::string>& align) {
    if (!align) return TextFormatAlign::LEFT;
    if (*align == CENTER) return TextFormatAlign::CENTER;
    if (*align == RIGHT) return TextFormatAlign::RIGHT;
    if (*align == JUSTIFY) return TextFormatAlign::JUSTIFY;
    return TextFormatAlign::LEFT;
}

std::string PxTextAlign::fromOpenFL(std::optional<TextFormatAlign> align) {
    switch (align.value_or(TextFormatAlign::LEFT)) {
    case TextFormatAlign::CENTER: return CENTER;
    case TextFormatAlign::RIGHT: return RIGHT;
    case TextFormatAlign::JUSTIFY: return JUSTIFY;
    default: return LEFT;
    }
}

PX_REGISTER(PxTextAlign, "pixie.text.PxTextAlign") {
    using A = PxTextAlign;
    r.staticOnly();
    r.staticProperty("LEFT", +[] { return A::LEFT; });
    r.staticProperty("CENTER", +[] { return A::CENTER; });
    r.staticProperty("RIGHT", +[] { return A::RIGHT; });
    r.staticProperty("JUSTIFY", +[] { return A::JUSTIFY; });
    // Scripts see the enum as a plain integer. On the way back, null or a number that matches no
    // case gives "left".
    r.staticMethod("toOpenFL", +[](const std::optional<std::string>& a) { return static_cast<int32_t>(A::toOpenFL(a)); });
    r.staticMethod("fromOpenFL", +[](const std::optional<int32_t>& a) {
        return A::fromOpenFL(a ? std::optional(static_cast<TextFormatAlign>(*a)) : std::nullopt);
    });
}
