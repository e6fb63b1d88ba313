#pragma once
// The format of a run of text. Every attribute may be unset: applying a
// format changes only the attributes it sets and leaves the text's current
// values for the others.
#include "runtime/Object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

enum class TextFormatAlign { LEFT, CENTER, RIGHT, JUSTIFY, START, END };

class TextFormat : public rt::Object {
public:
    TextFormat() = default;
    TextFormat(std::optional<std::string> font, std::optional<double> size = std::nullopt,
               std::optional<uint32_t> color = std::nullopt, std::optional<bool> bold = std::nullopt,
               std::optional<bool> italic = std::nullopt)
        : font(std::move(font)), size(size), color(color), bold(bold), italic(italic) {}

    std::optional<std::string> font; // family name, font asset id or font file
    std::optional<double> size;      // pixels
    std::optional<uint32_t> color;   // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> url;
    std::optional<std::string> target;
    std::optional<TextFormatAlign> align;
    std::optional<double> leading; // extra pixels between lines

    // Copies every attribute `from` sets; true when one that moves glyphs
    // (not the colour, underline or link) changed.
    bool merge(const TextFormat& from);
    // The same attributes, set or unset alike.
    bool sameAs(const TextFormat& other) const;
};

} // namespace platform
