/*
 * Overlays one text format on another through a single per-attribute helper, and compares two
 * formats field by field.
 */
#include "platform/text/TextFormat.h"

namespace platform {

namespace {
// Size 14 over 12 stores 14 and answers true; 12 over 12, or an unset source, answers false.
template <class T>
bool take(std::optional<T>& to, const std::optional<T>& from) {
    if (!from || to == from) return false;
    to = from;
    return true;
}
} // namespace

bool TextFormat::merge(const TextFormat& from) {
    bool layout = false;
    // `|=` evaluates its right side even when layout is already true; a short-circuiting `||`
    // would skip later copies.
    layout |= take(font, from.font);
    layout |= take(size, from.size);
    layout |= take(bold, from.bold);
    layout |= take(italic, from.italic);
    layout |= take(align, from.align);
    layout |= take(leading, from.leading);
    take(color, from.color);
    take(underline, from.underline);
    take(url, from.url);
    take(target, from.target);
    return layout;
}

// An unset bold differs from a bold set to false.
bool TextFormat::sameAs(const TextFormat& o) const {
    return font == o.font && size == o.size && color == o.color && bold == o.bold && italic == o.italic &&
           underline == o.underline && url == o.url && target == o.target && align == o.align &&
           leading == o.leading;
}

} // namespace platform
