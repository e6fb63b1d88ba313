#pragma once
// The look of a span of a text sprite: font colour, bold and italic (any of
// them may be left unset, so the span keeps the text's own), and the colour
// the span takes in border passes.
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>

namespace platform {
class TextFormat;
}

class PxTextFormat : public rt::Object {
    PX_CLASS(PxTextFormat, rt::Object)
public:
    explicit PxTextFormat(std::optional<uint32_t> fontColor = std::nullopt, std::optional<bool> bold = std::nullopt,
                          std::optional<bool> italic = std::nullopt, std::optional<uint32_t> borderColor = std::nullopt);
    ~PxTextFormat() override;

    // Reads back the value last set; the platform format carries it too.
    int32_t leading = 0;
    // 0 (transparent black) when not given: such a span's border is black.
    uint32_t borderColor = 0;
    rt::Ref<platform::TextFormat> format;

    int32_t get_leading() const { return leading; }
    int32_t set_leading(int32_t value);
};
