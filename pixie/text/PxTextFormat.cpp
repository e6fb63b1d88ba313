/*
 * Pairs a platform text format, which carries colour, bold and italic, with a border colour and a
 * leading kept on the object itself.
 */
#include "pixie/text/PxTextFormat.h"

#include "platform/text/TextFormat.h"
#include "runtime/Callback.h"

PxTextFormat::PxTextFormat(std::optional<uint32_t> fontColor, std::optional<bool> bold, std::optional<bool> italic,
                           std::optional<uint32_t> newBorderColor)
    : borderColor(newBorderColor.value_or(0)),
      format(rt::make<platform::TextFormat>(std::nullopt, std::nullopt, fontColor, bold, italic)) {}

PxTextFormat::~PxTextFormat() = default;

int32_t PxTextFormat::set_leading(int32_t value) {
    // Scripts can replace or clear `format`, so the value is stored below even when there is no
    // platform format to take it.
    if (format) format->leading = value;
    return leading = value;
}

PX_REGISTER(PxTextFormat, "pixie.text.PxTextFormat") {
    using F = PxTextFormat;
    rt::Dynamic none;
    r.property("leading", &F::leading, &F::get_leading, &F::set_leading);
    r.field("borderColor", &F::borderColor);
    r.field("format", &F::format);
    r.constructor<std::optional<uint32_t>, std::optional<bool>, std::optional<bool>, std::optional<uint32_t>>(
        {none, none, none, none});
}
